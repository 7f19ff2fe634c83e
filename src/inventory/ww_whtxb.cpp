/*
 * Lists the outsourced issue lines, still open, whose note is due by a chosen day. The constructor
 * sets up one date filter, the columns and a query joining lines to their notes and items, which
 * the search button runs.
 */
#include "ww_whtxb.h"

#include "data/objects/outsourcing.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_whtxb::Tfrm_whtxb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_whtxb"_s);
    setWindowTitle(u"交货提醒"_s);
    setMaximizedOnOpen(true);

    addDate(u"dtp_jhrq"_s, u"交货日期："_s);   // the server's date
    addButton(ReportAction::Search);
    addButton(ReportAction::Close);

    setNames(u"dt_whtx"_s);
    setColumns({Col(u"djbh"_s, u"委外单号"_s, 100), Col(u"dwmc"_s, u"单位名称"_s, 100), Col(u"SUB_FLRQ"_s, u"发料日期"_s),
                Col(u"jhrq"_s, u"交货日期"_s), Col(u"wp_no"_s, u"物品编号"_s), Col(u"wp_mc"_s, u"物品名称"_s, 120),
                Col(u"wp_xh"_s, u"型号"_s), Col(u"wp_gg"_s, u"规格"_s), Col(u"wp_jldw"_s, u"计量单位"_s, 60),
                Col(u"SUB_LLSL"_s, u"领料数量"_s).format(u"0.##"_s), Col(u"sub_rksl"_s, u"入库数量"_s).format(u"0.##"_s),
                Col(u"ql"_s, u"缺量"_s).format(u"0.##"_s), Col(u"SUB_BZ"_s, u"备注"_s, 120),
                Col(u"SUB_RWDH"_s, u"生产任务单号"_s, 100)});

    // Adding one day turns the chosen day into an exclusive upper bound, so a delivery time late
    // on that day still passes. ql is issued minus returned, with nulls read as 0 and rounded to 4
    // places: issued 10 and returned 7.5 give 2.5.
    setQuery([this] {
        // A delivery date may carry a time of day: due on the day means before the next one.
        return builder(u"select a.*, round(coalesce(a.SUB_LLSL,0)-coalesce(a.sub_rksl,0),4) as ql, "
                       "b.djbh, b.jhrq, b.dwmc, c.wp_no, c.wp_mc, c.wp_xh, c.wp_gg, c.wp_jldw "
                       "from SC_LLD a join WH_LL b on a.wh_fid=b.ID left join JC_WPINFO c on a.SUB_WPID=c.ID "
                       "where "_s + OpenOutsourcedLines(u"a."_s))
            .addCondition(u"b.jhrq < ?"_s, {date(u"dtp_jhrq"_s).addDays(1)})
            .add(u" order by b.jhrq, b.djbh, a.ID"_s);
    });
}

} // namespace pm
