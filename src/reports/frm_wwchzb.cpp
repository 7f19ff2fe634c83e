/*
 * Builds the unfinished summary window: task sheets with state 0 ordered in the date range have
 * their planned, delivered, re-usable, scrap and quality-scrap quantities summed per item. The
 * sums are then joined to item details and sorted by item number.
 */
#include "frm_wwchzb.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_wwchzb::Tfrm_wwchzb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_wwchzb"_s);
    setWindowTitle(u"未完成汇总表"_s);
    setMaximizedOnOpen(true);

    addDateRange(u"开始日期："_s, u"结束日期："_s);
    addButton(ReportAction::Search);
    addButton(ReportAction::Close);

    setNames(u"dt_wg"_s);
    setColumns({Col(u"wp_no"_s, u"物品编号"_s), Col(u"wp_mc"_s, u"品名"_s, 110), Col(u"wp_xh"_s, u"图号"_s, 100),
                Col(u"wp_gg"_s, u"型号规格"_s, 100), Col(u"wp_jldw"_s, u"计量单位"_s, 60),
                Col(u"jlsl"_s, u"计划数量"_s).format(u"0.##"_s), Col(u"sjwgsl"_s, u"完工数量"_s).format(u"0.##"_s),
                Col(u"hypsl"_s, u"回用品"_s).format(u"0.##"_s), Col(u"pfsl"_s, u"报废数量"_s).format(u"0.##"_s),
                Col(u"cztksl"_s, u"质废数量"_s).format(u"0.##"_s)});

    setQuery([this] {
        QueryBuilder q = builder(u"select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw from "
                                 "(select WPID as wpid, sum(JLSL) as jlsl, sum(SJWGSL) as sjwgsl, sum(hypsl) as hypsl, "
                                 "sum(pfsl) as pfsl, sum(cztksl) as cztksl from SC_RWD where ZT=0"_s);
        // The range narrows by the sheet's order date XDRQ before grouping, so each sum covers
        // only sheets ordered in the range.
        q.addDateRange(u"XDRQ"_s, from(), to());
        q.add(u" group by WPID) a left join JC_WPINFO b on a.wpid=b.ID order by b.wp_no, a.wpid"_s);
        return q;
    });
}

} // namespace pm
