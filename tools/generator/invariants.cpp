/*
 * Holds the workshop's consistency rules as named SQL statements that each count offending rows,
 * and runs them against a database. Two helpers build the repeated kinds, duplicate document
 * numbers and one ledger row per document, from table and column names; the other rules are
 * written out in the list. Quantity comparisons round the difference to four decimals, so gaps
 * below that count as agreement, and coalesce turns missing sums into zero. CheckInvariants walks
 * the list in its order and keeps only the rules whose count is not zero.
 */
#include "invariants.h"

#include "data/objects/issues.h"

namespace pm {

namespace {

// Numbers that appear more than once in a document-number column (empty ones do not count).
Invariant uniqueNumbers(const QString& name, const QString& table, const QString& column)
{
    // The statement counts distinct duplicated values, not rows: a number used three times adds 1.
    // Table and column are spliced into the text with arg, so they must be plain identifiers; the
    // statement takes no binds.
    return {name, QStringLiteral("select count(*) from (select %2 from %1 where %2 is not null and %2 <> '' "
                                 "group by %2 having count(*) > 1) x")
                      .arg(table, column),
            {}};
}

// Issues or intakes whose ledger rows are not exactly one carrying the same quantity.
Invariant oneLedgerRow(const QString& name, const QString& table, const QString& quantity, const QString& ledgerQuantity,
                       const QString& kind)
{
    // The left join keeps documents with no ledger row at all, whose count coalesces to 0 and so
    // fails the <> 1 test. Ledger rows are grouped by dz_fid within the bound kind only, so an
    // issue and an intake sharing an ID do not mix. A document with one ledger row still fails
    // when the quantities differ, e.g. 40 issued against a ledger row of 39.5.
    return {name, QStringLiteral("select count(*) from %1 a left join (select dz_fid, count(*) as n, sum(%3) as q "
                                 "from SC_DZ where dz_lx = ? group by dz_fid) d on d.dz_fid = a.ID "
                                 "where coalesce(d.n, 0) <> 1 or round(coalesce(a.%2, 0) - coalesce(d.q, 0), 4) <> 0")
                      .arg(table, quantity, ledgerQuantity),
            {kind}};
}

} // namespace

// Built once, on the first call, and shared by every later caller; its order is the order in which
// CheckInvariants reports failures.
const QList<Invariant>& WorkshopInvariants()
{
    // Quantity rules compare process lines with the sums of their issues and intakes, and sheets
    // with the intakes of their end step (sub_endgx = 1) and the issues of step 1 (sub_jgxh = 1).
    // The piece-wage rule only looks at in-house lines (SUB_WHF = 0) with settlement mode 0 or
    // null, and skips intakes whose wage rounds to zero. Stock rules sum sub_fg times sub_wpsl, a
    // null batch counting as an empty one; the balance and stock tables must cancel their detail
    // exactly, which is why the detail enters each union negated.
    static const QList<Invariant> list{
        {QStringLiteral("工序行的领料数等于其领料之和"),
         QStringLiteral("select count(*) from SC_RWDSUB s left join (select SUB_FID, sum(SUB_LLSL) as q from SC_LLD "
                        "group by SUB_FID) i on i.SUB_FID = s.ID where round(coalesce(s.SUB_TLSL, 0) - coalesce(i.q, 0), 4) <> 0"), {}},
        {QStringLiteral("工序行的入库数等于其入库之和"),
         QStringLiteral("select count(*) from SC_RWDSUB s left join (select SUB_FID, sum(SUB_ZPSL) as z, sum(SUB_HYPSL) as h, "
                        "sum(SUB_PFSL) as p, sum(sub_cztksl) as c from SC_RKD group by SUB_FID) r on r.SUB_FID = s.ID "
                        "where round(coalesce(s.SUB_ZPSL, 0) - coalesce(r.z, 0), 4) <> 0 "
                        "or round(coalesce(s.SUB_HYPSL, 0) - coalesce(r.h, 0), 4) <> 0 "
                        "or round(coalesce(s.SUB_PFSL, 0) - coalesce(r.p, 0), 4) <> 0 "
                        "or round(coalesce(s.sub_cztksl, 0) - coalesce(r.c, 0), 4) <> 0"), {}},
        {QStringLiteral("任务单的完工数与投料数等于末道与首道工序之和"),
         QStringLiteral("select count(*) from SC_RWD w "
                        "left join (select s.SUB_FID as sid, sum(r.SUB_ZPSL) as z from SC_RKD r join SC_RWDSUB s on s.ID = r.SUB_FID "
                        "where s.sub_endgx = 1 group by s.SUB_FID) a on a.sid = w.ID "
                        "left join (select s.SUB_FID as sid, sum(l.SUB_LLSL) as q from SC_LLD l join SC_RWDSUB s on s.ID = l.SUB_FID "
                        "where s.sub_jgxh = 1 group by s.SUB_FID) b on b.sid = w.ID "
                        "where round(coalesce(w.SJWGSL, 0) - coalesce(a.z, 0), 4) <> 0 "
                        "or round(coalesce(w.sjtlsl, 0) - coalesce(b.q, 0), 4) <> 0"), {}},
        {QStringLiteral("工序行、领料和入库带着任务单的单号与物品"),
         QStringLiteral("select (select count(*) from SC_RWDSUB s join SC_RWD w on w.ID = s.SUB_FID "
                        "where coalesce(s.SUB_RWDH, '') <> coalesce(w.RWDH, '') or coalesce(s.sub_wpid, 0) <> coalesce(w.WPID, 0)) "
                        "+ (select count(*) from SC_LLD l join SC_RWD w on w.ID = l.SUB_ZID "
                        "where coalesce(l.SUB_RWDH, '') <> coalesce(w.RWDH, '') or coalesce(l.SUB_WPID, 0) <> coalesce(w.WPID, 0)) "
                        "+ (select count(*) from SC_RKD r join SC_RWD w on w.ID = r.SUB_ZID "
                        "where coalesce(r.SUB_RWDH, '') <> coalesce(w.RWDH, '') or coalesce(r.SUB_WPID, 0) <> coalesce(w.WPID, 0))"), {}},
        oneLedgerRow(QStringLiteral("每笔领料恰有一行对账记录"), QStringLiteral("SC_LLD"), QStringLiteral("SUB_LLSL"),
                     QStringLiteral("dz_llsl"), TSC_DZ::IssueKind),
        oneLedgerRow(QStringLiteral("每笔入库恰有一行对账记录"), QStringLiteral("SC_RKD"), QStringLiteral("SUB_ZPSL"),
                     QStringLiteral("dz_zpsl"), TSC_DZ::IntakeKind),
        {QStringLiteral("每行对账记录都有它的领料或入库"),
         QStringLiteral("select count(*) from SC_DZ d where (d.dz_lx = ? and not exists (select 1 from SC_LLD i where i.ID = d.dz_fid)) "
                        "or (d.dz_lx = ? and not exists (select 1 from SC_RKD r where r.ID = d.dz_fid))"),
         {TSC_DZ::IssueKind, TSC_DZ::IntakeKind}},
        {QStringLiteral("计件工资等于单价乘合格数"),
         QStringLiteral("select count(*) from SC_RKD r join SC_RWDSUB s on s.ID = r.SUB_FID "
                        "where s.SUB_WHF = 0 and coalesce(s.SUB_JSFS, 0) = 0 and round(coalesce(r.sub_jqgz, 0), 4) <> 0 "
                        "and round(r.sub_jqgz - coalesce(r.sub_jqdj, 0) * coalesce(r.SUB_ZPSL, 0), 4) <> 0"), {}},
        {QStringLiteral("库存（物品、仓库、批号）不为负"),
         QStringLiteral("select count(*) from (select s.sub_wpid from dbjlsub s join dbjl h on h.ID = s.sub_id "
                        "group by s.sub_wpid, h.ckid, coalesce(s.sub_scph, '') "
                        "having round(sum(coalesce(s.sub_fg, 0) * coalesce(s.sub_wpsl, 0)), 4) < 0) x"), {}},
        {QStringLiteral("库存余额表等于明细之和"),
         QStringLiteral("select count(*) from (select w, c, b from (select kc_wpid as w, kc_ckid as c, kc_scph as b, kc_sl as q, "
                        "kc_je as a from ck_balance union all select s.sub_wpid, h.ckid, coalesce(s.sub_scph, ''), "
                        "-coalesce(s.sub_wpsl * s.sub_fg, 0), -coalesce(s.sub_wpsl * s.sub_fg * s.sub_cbj, 0) "
                        "from dbjlsub s join dbjl h on h.ID = s.sub_id where h.ckid is not null and s.sub_wpid is not null) u "
                        "group by w, c, b having round(sum(q), 4) <> 0 or round(sum(a), 4) <> 0) x"), {}},
        {QStringLiteral("物品库存表等于明细之和"),
         QStringLiteral("select count(*) from (select w, c from (select kc_wpid as w, kc_ckid as c, kc_sl as q, kc_je as a, "
                        "kc_cksl as o from ck_stock union all select s.sub_wpid, h.ckid, -coalesce(s.sub_wpsl * s.sub_fg, 0), "
                        "-coalesce(s.sub_wpsl * s.sub_fg * s.sub_cbj, 0), case when s.sub_fg = -1 then -coalesce(s.sub_wpsl, 0) else 0 end "
                        "from dbjlsub s join dbjl h on h.ID = s.sub_id where h.ckid is not null and s.sub_wpid is not null) u "
                        "group by w, c having round(sum(q), 4) <> 0 or round(sum(a), 4) <> 0 or round(sum(o), 4) <> 0) x"), {}},
        {QStringLiteral("出入库单都有明细"),
         QStringLiteral("select count(*) from dbjl h where not exists (select 1 from dbjlsub s where s.sub_id = h.ID)"), {}},
        uniqueNumbers(QStringLiteral("任务单号不重复"), QStringLiteral("SC_RWD"), QStringLiteral("RWDH")),
        uniqueNumbers(QStringLiteral("出入库单号不重复"), QStringLiteral("dbjl"), QStringLiteral("djbh")),
        uniqueNumbers(QStringLiteral("外协发料单号不重复"), QStringLiteral("WH_LL"), QStringLiteral("DJBH")),
        uniqueNumbers(QStringLiteral("加工卡号不重复"), QStringLiteral("GX_GXJG"), QStringLiteral("JG_NO")),
    };
    return list;
}

QList<InvariantFailure> CheckInvariants(Db& db)
{
    QList<InvariantFailure> failed;
    for (const Invariant& inv : WorkshopInvariants()) {
        // Each statement returns a single count(*), which is never null; the binds fill its
        // placeholders in list order, so the rule on orphaned ledger rows binds the issue kind
        // first and the intake kind second.
        const qint64 n = db.scalar(inv.statement, inv.binds).toLongLong();
        if (n != 0)
            failed.append({inv.name, n});
    }
    return failed;
}

} // namespace pm
