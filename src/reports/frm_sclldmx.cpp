/*
 * Lists the issues of SC_LLD in a date range with part and process names, for one worker or, with
 * 相似, for every worker whose name contains the text. It opens on its own or from 生产领料单's 明细, which
 * fills the worker and 相似 before showing it.
 */
#include "frm_sclldmx.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_sclldmx::Tfrm_sclldmx(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_sclldmx"_s);
    setWindowTitle(u"生产领料明细"_s);
    setMaximizedOnOpen(true);

    addDateRange(u"领料日期："_s, u"至"_s);
    addText(u"edt_czy"_s, u"操作工："_s);
    addCheck(u"chk_xs"_s, u"相似"_s);
    addButton(ReportAction::Search, u"查   找"_s);
    addButton(ReportAction::Lookup, u"单据调阅"_s);
    addButton(ReportAction::Print);
    addButton(ReportAction::Export);
    addButton(ReportAction::Close);

    setNames(u"dt_sclldmx"_s);
    setColumns({Col(u"SUB_FLRQ"_s, u"领料日期"_s).format(u"yyyy-MM-dd"_s), Col(u"SUB_CZY"_s, u"操作员"_s),
                Col(u"gxmc"_s, u"工序名称"_s, 100), Col(u"wp_no"_s, u"部件编号"_s), Col(u"wp_mc"_s, u"部件名称"_s, 120),
                Col(u"wp_xh"_s, u"图号"_s), Col(u"wp_gg"_s, u"材料及规格"_s, 100),
                Col(u"SUB_LLSL"_s, u"领料数量"_s).format(u"0.##"_s), Col(u"SUB_RWDH"_s, u"生产任务单"_s, 110),
                Col(u"SUB_BZ"_s, u"备注"_s, 120)});
    setLookup([](const QVariantMap& row) { ViewTaskSheet(row.value(u"sub_zid"_s)); });

    setQuery([this] {
        QueryBuilder q = builder(u"select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, c.gxmc from SC_LLD a "
                                 "left join JC_WPINFO b on a.SUB_WPID = b.ID left join JC_GXINFO c on a.SUB_GXBH = c.GXBH where 1=1"_s);
        // The worker text and 相似 both go to addMatch; the date range applies to the issue date.
        q.addMatch(u"a.SUB_CZY"_s, text(u"edt_czy"_s), checked(u"chk_xs"_s));
        q.addDateRange(u"a.SUB_FLRQ"_s, from(), to());
        // Rows run by issue date, then by id, so issues of one day keep their entry order.
        q.add(u" order by a.SUB_FLRQ, a.ID"_s);
        return q;
    });
}

} // namespace pm
