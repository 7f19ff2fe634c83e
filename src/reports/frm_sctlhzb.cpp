/*
 * Builds the production feed summary window: a date range, search and close, and one grid of items
 * with the issued quantity summed per item. The query sums the requisition lines joined to their
 * task-sheet line, keeps only lines whose sequence number is 1, and then attaches item details
 * ordered by item number.
 */
#include "frm_sctlhzb.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_sctlhzb::Tfrm_sctlhzb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_sctlhzb"_s);
    setWindowTitle(u"生产投料汇总表"_s);
    setMaximizedOnOpen(true);

    addDateRange(u"投料日期："_s, u"投料结束日期："_s);
    addButton(ReportAction::Search);
    addButton(ReportAction::Close);

    setNames(u"dt_sctlhzb"_s);
    setColumns({Col(u"wp_no"_s, u"物品编号"_s), Col(u"wp_mc"_s, u"品名"_s, 120), Col(u"wp_xh"_s, u"图号"_s),
                Col(u"wp_gg"_s, u"型号规格"_s, 100), Col(u"sub_llsl"_s, u"领料数量"_s).format(u"0.##"_s).sum(),
                Col(u"wp_jldw"_s, u"计量单位"_s, 60)});

    setQuery([this] {
        // Material enters production at the first process; later processes pass pieces on.
        QueryBuilder q = builder(u"select a.sub_wpid, a.sub_llsl, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw from ("
                                 "select l.SUB_WPID as sub_wpid, sum(coalesce(l.SUB_LLSL, 0)) as sub_llsl from SC_LLD l "
                                 "join SC_RWDSUB s on s.ID = l.SUB_FID and s.sub_jgxh = 1 where 1=1"_s);
        // The range narrows the issue date inside the inner sum, so only issues in the range add
        // up; the item join comes after the grouping.
        q.addDateRange(u"l.SUB_FLRQ"_s, from(), to());
        q.add(u" group by l.SUB_WPID) a left join JC_WPINFO b on a.sub_wpid = b.ID order by b.wp_no, a.sub_wpid"_s);
        return q;
    });
}

} // namespace pm
