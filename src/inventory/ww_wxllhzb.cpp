/*
 * Totals issues and returns per outside unit and item over a date range. One subquery sums issued
 * quantities from SC_LLD by issue date, another sums returned quantities from SC_RKD by stock-in
 * date, and the two are left joined on unit and item, with item details added last.
 */
#include "ww_wxllhzb.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_wxllhzb::Tfrm_wxllhzb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_wxllhzb"_s);
    setWindowTitle(u"外协加工汇总表"_s);

    addDateRange(u"开始日期："_s, u"结束日期："_s);
    addButton(ReportAction::Search);
    addButton(ReportAction::Close);
    addButton(ReportAction::Export);

    setNames(u"dt_wxllhz"_s);
    setColumns({Col(u"wp_no"_s, u"物品编号"_s), Col(u"wp_xh"_s, u"图号"_s), Col(u"wp_mc"_s, u"品名"_s, 120),
                Col(u"wp_gg"_s, u"型号规格"_s), Col(u"sub_czy"_s, u"操作员"_s, 100), Col(u"wp_jldw"_s, u"计量单位"_s, 60),
                Col(u"sub_llsl"_s, u"领料数量"_s).format(u"0.##"_s), Col(u"sub_rksl"_s, u"入库数量"_s).format(u"0.##"_s),
                Col(u"ye"_s, u"结余"_s).format(u"0.##"_s)});

    setQuery([this] {
        // Issued by issue date, returned by stock-in date; a unit that only returned is left out.
        const QString units = u" and SUB_CZY in (select ryxm from JC_RYINFO where iswxdwf=1)"_s;
        // When a unit and item have no return in the range, bb.sub_rksl is null, so ye is null
        // too, because the subtraction meets a null.
        QueryBuilder q = builder(u"select aa.sub_czy, aa.sub_wpid, aa.sub_llsl, bb.sub_rksl, "
                                 "round(aa.sub_llsl-bb.sub_rksl,4) as ye, c.wp_no, c.wp_mc, c.wp_xh, c.wp_gg, c.wp_jldw from "
                                 "(select SUB_CZY as sub_czy, SUB_WPID as sub_wpid, sum(coalesce(SUB_LLSL,0)) as sub_llsl "
                                 "from SC_LLD where 1=1"_s);
        // The same from/to pair bounds both subqueries, each on its own date column.
        q.addDateRange(u"SUB_FLRQ"_s, from(), to());
        // units limits both sides to the operator names flagged iswxdwf=1 in JC_RYINFO. sub_rksl
        // adds four quantity columns, each null read as 0: 8, 1, 0 and null give 9.
        q.add(units + u" group by SUB_CZY, SUB_WPID) aa left join "
                      "(select SUB_CZY as sub_czy, SUB_WPID as sub_wpid, sum(coalesce(SUB_ZPSL,0)+coalesce(SUB_HYPSL,0)"
                      "+coalesce(SUB_PFSL,0)+coalesce(sub_cztksl,0)) as sub_rksl from SC_RKD where 1=1"_s);
        q.addDateRange(u"SUB_RKRQ"_s, from(), to());
        q.add(units + u" group by SUB_CZY, SUB_WPID) bb on aa.sub_czy=bb.sub_czy and aa.sub_wpid=bb.sub_wpid "
                      "left join JC_WPINFO c on aa.sub_wpid=c.ID order by aa.sub_czy, c.wp_no, aa.sub_wpid"_s);
        return q;
    });
}

} // namespace pm
