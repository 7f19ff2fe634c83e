#include "stockqueries.h"

using namespace Qt::StringLiterals;

namespace pm {

Query StockStatusQuery(const Db& db, const QString& parent, const QVariant& warehouse, bool byBatch)
{
    // The stock is read from the kept figures, those every stock check reads: an item's stock
    // in a warehouse and what was ever issued of it from the item stock (a row a warehouse),
    // a batch's from the balances (a row a batch), so a level of the tree costs its items'
    // kept rows, not their whole history; a line without a batch is in the empty batch, as it
    // is for those checks. Every aggregate reads only the items of the level shown.
    const QString shown = u" in (select ID from JC_WPINFO where WP_SJBM=?)"_s;
    QueryBuilder q(db, u"select a.*, b.zsl, b.zje, "_s + (byBatch ? u"b.sub_scph"_s : u"'' as sub_scph"_s)
                           + u", case when coalesce(i.issued,0) > coalesce(p.planned,0) then b.zsl "
                             "else coalesce(b.zsl,0) - (coalesce(p.planned,0) - coalesce(i.issued,0)) end as kykc "
                             "from JC_WPINFO a left join (select kc_wpid as sub_wpid, "_s
                           + (byBatch ? u"kc_scph as sub_scph, "_s : QString()) + u"sum(kc_sl) as zsl, sum(kc_je) as zje from "_s
                           + (byBatch ? u"ck_balance"_s : u"ck_stock"_s) + u" where kc_wpid"_s);
    q.add(shown, {parent});
    q.addEquals(u"kc_ckid"_s, warehouse);
    q.add(u" group by kc_wpid"_s + (byBatch ? u", kc_scph"_s : QString())
          + u") b on a.ID=b.sub_wpid left join (select kc_wpid, sum(kc_cksl) as issued from ck_stock where kc_wpid"_s);
    q.add(shown + u" group by kc_wpid) i on a.ID=i.kc_wpid left join (select dywpid, sum(coalesce(jltlsl,0)) as planned "
                  "from SC_RWD where dywpid"_s
              + shown + u" group by dywpid) p on a.ID=p.dywpid where a.WP_SJBM=? order by a.WP_CCBM"_s
              + (byBatch ? u", b.sub_scph"_s : QString()),
          {parent, parent, parent});
    return q;
}

Query StockLedgerQuery(const Db& db, int item, const QVariant& warehouse, const QVariant& batch)
{
    QueryBuilder q(db, u"select a.*, case when sub_fg=1 then sub_wpsl end as rksl, case when sub_fg=-1 then sub_wpsl end as cksl, "
                       "sum(sub_wpsl*sub_fg) over (order by autoid rows unbounded preceding) as ysl, "
                       "sum(sub_wpsl*sub_fg*sub_cbj) over (order by autoid rows unbounded preceding) as yye "
                       "from view_crjl a where sub_wpid=?"_s);
    q.binds << item;
    q.addEquals(u"ckid"_s, warehouse);
    q.addEquals(u"coalesce(sub_scph,'')"_s, batch);   // an empty batch also finds lines without one
    q.add(u" order by autoid"_s);
    return q;
}

Query ReceiptsIssuesQuery(const Db& db, const QDate& from, const QDate& to, const QVariant& warehouse)
{
    // One pass over the lines up to the end: each figure is a filtered sum, so a cell with no
    // line in its part of the range stays empty, and a line outside a figure's part costs that
    // figure nothing (on PostgreSQL a third less time than sums over a case). Every line falls
    // in exactly one of the opening, received and issued sums, so the closing figures are
    // worked out from those three instead of summed again (on PostgreSQL 40% less time).
    const auto closing = [](const QString& suffix) {
        const QString o = u"a.sqjys"_s + suffix, r = u"a.bqrks"_s + suffix, i = u"a.bqcks"_s + suffix;
        return u"case when %1 is null and %2 is null and %3 is null then null else coalesce(%1,0)+coalesce(%2,0)-coalesce(%3,0) end"_s
            .arg(o, r, i);
    };
    QueryBuilder q(db,
        u"select e.wp_no, e.wp_mc, e.wp_xh, e.wp_gg, e.wp_jldw, c.CK_MC as ck_mc, a.*, "_s + closing({}) + u" as qmsl, "_s
            + closing(u"1"_s) + u" as qmsl1 from (select ckid, sub_wpid, "
        "sum(sub_wpsl*sub_fg) filter (where djrq < ?) as sqjys, sum(sub_wpsl*sub_fg*sub_cbj) filter (where djrq < ?) as sqjys1, "
        "sum(sub_wpsl) filter (where djrq >= ? and sub_fg=1) as bqrks, sum(sub_wpsl*sub_cbj) filter (where djrq >= ? and sub_fg=1) as bqrks1, "
        "sum(sub_wpsl) filter (where djrq >= ? and sub_fg=-1) as bqcks, sum(sub_wpsl*sub_cbj) filter (where djrq >= ? and sub_fg=-1) as bqcks1 "
        "from view_crjl where djrq < ?"_s);
    q.binds << from << from << from << from << from << from << to.addDays(1);
    q.addEquals(u"ckid"_s, warehouse);
    q.add(u" group by ckid, sub_wpid) a left join jc_wpinfo e on e.ID=a.sub_wpid left join jc_ckinfo c on c.ID=a.ckid "
          "order by a.ckid, e.wp_no, a.sub_wpid"_s);
    return q;
}

Query JournalQuery(const Db& db, const QDate& from, const QDate& to)
{
    QueryBuilder q(db, u"select a.*, b.dw_no, b.dw_mc from dbjl a left join jc_dwinfo b on a.DWID=b.ID where 1=1"_s);
    q.addDateRange(u"a.DJRQ"_s, from, to);
    q.add(u" order by a.DJRQ, a.ID"_s);
    return q;
}

Query UnitRequisitionQuery(const Db& db, const QDate& from, const QDate& to, const QVariant& warehouse)
{
    // The lines are grouped once; each unit's "合计" adds up its item rows.
    QueryBuilder q(db, u"with u as (select dwid, sub_wpid, sum(sub_wpsl) as sub_wpsl, sum(sub_wpsl*sub_cbj) as sub_wpje "
                       "from view_crjl where sub_fg=-1"_s);
    q.addDateRange(u"djrq"_s, from, to);
    q.addEquals(u"ckid"_s, warehouse);
    q.add(u" group by dwid, sub_wpid) "
          "select a.dwid, b.dw_no, b.dw_mc, c.wp_no, c.wp_mc, c.wp_xh, c.wp_gg, c.wp_jldw, '0' as xh, a.sub_wpsl, a.sub_wpje "
          "from u a left join jc_dwinfo b on a.dwid=b.ID left join jc_wpinfo c on a.sub_wpid=c.ID "
          "union all select a.dwid, b.dw_no, b.dw_mc, '合计', '', '', '', '', '1', a.sub_wpsl, a.sub_wpje "
          "from (select dwid, sum(sub_wpsl) as sub_wpsl, sum(sub_wpje) as sub_wpje from u group by dwid) a "
          "left join jc_dwinfo b on a.dwid=b.ID order by 1, 9, 4"_s);
    return q;
}

Query UnitRequisitionLinesQuery(const Db& db, const QDate& from, const QDate& to, const QVariant& warehouse, const QString& unit,
                                bool exact)
{
    QueryBuilder q(db, u"select a.*, b.wp_no, b.wp_mc, b.wp_gg, c.dw_no, c.dw_mc from (select djbh, djrq, sub_wpid, dwid, "
                       "sub_wpsl, sub_wpdj, sub_wpje from view_crjl where sub_fg=-1"_s);
    q.addDateRange(u"djrq"_s, from, to);
    q.addEquals(u"ckid"_s, warehouse);
    q.add(u" and dwid in (select ID from jc_dwinfo where 1=1"_s);
    q.addMatch(u"dw_mc"_s, unit, !exact);
    q.add(u")) a left join jc_wpinfo b on a.sub_wpid=b.ID left join jc_dwinfo c on a.dwid=c.ID order by a.dwid, a.djrq, a.sub_wpid"_s);
    return q;
}

Query RequisitionSummaryQuery(const Db& db, const QDate& from, const QDate& to, const QVariant& warehouse)
{
    QueryBuilder q(db, u"select a.*, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw from (select sub_wpid, sum(sub_wpsl) as sub_wpsl, "
                       "sum(sub_wpje) as sub_wpje from view_crjl where sub_fg=-1"_s);
    q.addEquals(u"ckid"_s, warehouse);
    q.addDateRange(u"djrq"_s, from, to);
    q.add(u" group by sub_wpid) a left join jc_wpinfo b on a.sub_wpid=b.ID order by b.wp_no, a.sub_wpid"_s);
    return q;
}

} // namespace pm
