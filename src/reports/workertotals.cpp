#include "workertotals.h"

using namespace Qt::StringLiterals;

namespace pm {

QueryBuilder WorkerTotalsQuery(const ReportScreen& report, const QString& table, const QString& dateColumn,
                               const QStringList& columns)
{
    QStringList rowSums, totalSums;
    for (const QString& c : columns) {
        rowSums << u"sum(coalesce(%1,0)) as %2"_s.arg(c, c.toLower());
        totalSums << u"sum(%1) as %1"_s.arg(c.toLower());
    }
    // The rows are grouped once; each worker's total adds up that worker's rows.
    QueryBuilder q = report.builder(u"with g as (select SUB_CZY as sub_czy, SUB_WPID as sub_wpid, SUB_GXBH as sub_gxbh, "_s
                                    + rowSums.join(u", "_s) + u" from "_s + table + u" where 1=1"_s);
    q.addDateRange(dateColumn, report.from(), report.to());
    q.add(u" group by SUB_CZY, SUB_WPID, SUB_GXBH) "
          "select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, c.gxmc from (select * from g union all "
          "select sub_czy, 0, '合计', "_s
          + totalSums.join(u", "_s)
          + u" from g group by sub_czy) a left join JC_WPINFO b on a.sub_wpid = b.ID left join JC_GXINFO c on a.sub_gxbh = c.GXBH "
            // Each worker's total row after the worker's rows, whatever the process codes are.
            "order by a.sub_czy, case when a.sub_gxbh = '合计' then 1 else 0 end, a.sub_gxbh, a.sub_wpid"_s);
    return q;
}

} // namespace pm
