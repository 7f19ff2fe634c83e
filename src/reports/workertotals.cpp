#include "workertotals.h"

using namespace Qt::StringLiterals;

namespace pm {

QueryBuilder WorkerTotalsQuery(const ReportScreen& report, const QString& table, const QString& dateColumn,
                               const QString& sums)
{
    const QString rows = sums + u" from "_s + table + u" where 1=1"_s;
    QueryBuilder q = report.builder(u"select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, c.gxmc from ("
                                    "select SUB_CZY as sub_czy, SUB_WPID as sub_wpid, SUB_GXBH as sub_gxbh, "_s + rows);
    q.addDateRange(dateColumn, report.from(), report.to());
    q.add(u" group by SUB_CZY, SUB_WPID, SUB_GXBH union all select SUB_CZY, 0, '合计', "_s + rows);
    q.addDateRange(dateColumn, report.from(), report.to());
    // Each worker's total row after the worker's rows, whatever the process codes are.
    q.add(u" group by SUB_CZY) a left join JC_WPINFO b on a.sub_wpid = b.ID left join JC_GXINFO c on a.sub_gxbh = c.GXBH "
          "order by a.sub_czy, case when a.sub_gxbh = '合计' then 1 else 0 end, a.sub_gxbh, a.sub_wpid"_s);
    return q;
}

} // namespace pm
