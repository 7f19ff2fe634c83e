/*
 * Tests the workshop generator on one demo database. initTestCase fills it with three weeks of
 * generated history and records each progress step in steps_. The first test checks counts,
 * invariants and the number counter, then shows that a second run is refused and that a fresh
 * database given the same size gets an identical fingerprint. The second test breaks each
 * invariant in turn inside a transaction that is rolled back. It then checks that CheckInvariants
 * names exactly that rule with a count of one, and that every declared rule had such a case.
 */
#include "data/objects/issues.h"
#include "generator/invariants.h"
#include "generator/workshop.h"
#include "platform/core/error.h"
#include "support/dbcount.h"
#include "support/testdb.h"

#include <QtTest>

using namespace pm;
using test::count;

namespace {

// Three weeks of history on top of the demo master data, the same every run.
const WorkshopSize kWeeks{0.06, 7, QDate(2026, 3, 10)};

// What a generated workshop comes to, in one line, to compare two runs.
QString fingerprint(Db& db)
{
    // Row counts, the order-number range and weighted sums in one string. Sums are rounded to four
    // places so two runs compare as text.
    QStringList parts;
    for (const char* sql : {"select count(*) from SC_RWD", "select count(*) from SC_RWDSUB", "select count(*) from SC_LLD",
                            "select count(*) from SC_RKD", "select count(*) from SC_DZ", "select count(*) from dbjlsub",
                            "select count(*) from WH_LL", "select count(*) from GX_GXJG", "select min(RWDH) || max(RWDH) from SC_RWD",
                            "select round(sum(SUB_LLSL * SUB_WPID), 4) from SC_LLD", "select round(sum(sub_jqgz), 4) from SC_RKD",
                            "select round(sum(sub_wpsl * sub_wpid * sub_fg), 4) from dbjlsub"})
        parts << db.scalar(QString::fromLatin1(sql)).toString();
    return parts.join(u'|');
}

} // namespace

// Both tests share one generated database in t_. The breaking test leaves it unchanged only
// because every case is rolled back.
class TstGenerator : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> t_;
    // One entry per progress callback of the generator, in the order reported.
    QStringList steps_;

private slots:
    // One generated workshop serves every test; the ones that break it roll back.
    void initTestCase()
    {
        t_ = std::make_unique<test::TestDb>(true);
        // The callback keeps only the step name and ignores the two numeric arguments.
        GenerateWorkshop(t_->db(), kWeeks, [&](const QString& step, qint64, double) { steps_ << step; });
    }

    void weeksOfHistoryKeepEveryInvariant()
    {
        Db& db = t_->db();
        QVERIFY(steps_.size() > 10);
        QVERIFY(CheckInvariants(db).isEmpty());

        // Every kind of document is there, in the shape the screens expect.
        for (const char* table : {"SC_RWD", "SC_RWDSUB", "SC_LLD", "SC_RKD", "WH_LL", "dbjl", "dbjlsub", "SC_JHJGD", "GX_GXJG"})
            QVERIFY2(count(db, QStringLiteral("select count(*) from ") + QString::fromLatin1(table)) > 0, table);
        // Each issue and each intake has exactly one reconciliation row, so SC_DZ counts the sum
        // of both tables.
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_DZ")),
                 count(db, QStringLiteral("select count(*) from SC_LLD")) + count(db, QStringLiteral("select count(*) from SC_RKD")));
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjl where DJRQ is null")), 0);
        // Order dates must lie in the 30 days up to lastDay: from lastDay-30 inclusive to the day
        // after lastDay exclusive.
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWD where XDRQ < ? or XDRQ >= ?"),
                       {kWeeks.lastDay.addDays(-30), kWeeks.lastDay.addDays(1)}),
                 0);
        QVERIFY(count(db, QStringLiteral("select count(*) from sys_yj where djzt = 1")) >= 1);
        // At least one row with djzt 1, and exactly one with djzt 0.
        QCOMPARE(count(db, QStringLiteral("select count(*) from sys_yj where djzt = 0")), 1);
        QVERIFY(count(db, QStringLiteral("select count(*) from SC_RKD where sub_gzsh = 1")) > 0);
        // The demo's 11 rows plus the 1000 generated ones. The process table below likewise holds
        // 8 demo rows plus 40.
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WPINFO")), 11 + 1000);
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_GXINFO")), 8 + 40);
        // The demo rows are untouched, and the counters carry on after the generated numbers.
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_RYINFO where ryxm = ?"), {QStringLiteral("张建国")}), 1);
        // The RWDH counter equals the highest order number after its two-character prefix, so the
        // next number continues the series.
        QCOMPARE(db.scalar(QStringLiteral("select js_hm from xt_js where js_tb = 'RWDH'")).toString(),
                 db.scalar(QStringLiteral("select max(substr(RWDH, 3)) from SC_RWD")).toString());

        // A second run is refused and changes nothing; the same seed gives the same workshop.
        const QString before = fingerprint(db);
        // The refused run must throw, and the unchanged fingerprint shows that it wrote nothing
        // before throwing.
        QVERIFY_THROWS_EXCEPTION(Error, GenerateWorkshop(db, kWeeks));
        QCOMPARE(fingerprint(db), before);
        // A different connection name keeps this second database apart from the shared one, which
        // is still open. Equal fingerprints show that generation depends only on kWeeks and the
        // seed data.
        test::TestDb again(true, QStringLiteral("again"));
        GenerateWorkshop(again.db(), kWeeks);
        QCOMPARE(fingerprint(again.db()), before);
    }

    // QtTest calls cleanupTestCase after every test function, wherever it is declared, so the next
    // test still has the database.
    void cleanupTestCase() { t_.reset(); }

    // Each rule broken on purpose, one at a time, is found and counted; every rule has a case.
    void checkFindsEachBrokenInvariant()
    {
        Db& db = t_->db();
        // The two kinds are bound where a statement has a placeholder, so the SC_DZ cases hit
        // issue or intake rows on purpose.
        const QString issue = TSC_DZ::IssueKind, intake = TSC_DZ::IntakeKind;
        // Picks the first intake on a line with SUB_WHF 0 and a nonzero wage, so that raising its
        // wage breaks the wage rule and nothing else.
        const QString inHouseIntake = QStringLiteral(
            "(select min(r.ID) from SC_RKD r join SC_RWDSUB s on s.ID = r.SUB_FID where s.SUB_WHF = 0 and r.sub_jqgz > 0)");
        const struct {
            const char* name;
            QStringList statements;
            QVariantList binds;
        } cases[] = {
            {"工序行的领料数等于其领料之和", {QStringLiteral("update SC_RWDSUB set SUB_TLSL = SUB_TLSL + 1 where ID = 1")}, {}},
            {"工序行的入库数等于其入库之和", {QStringLiteral("update SC_RWDSUB set SUB_PFSL = SUB_PFSL + 1 where ID = 1")}, {}},
            {"任务单的完工数与投料数等于末道与首道工序之和", {QStringLiteral("update SC_RWD set sjtlsl = sjtlsl + 1 where ID = 1")}, {}},
            {"工序行、领料和入库带着任务单的单号与物品", {QStringLiteral("update SC_LLD set SUB_RWDH = SUB_RWDH || 'X' where ID = 1")}, {}},
            {"每笔领料恰有一行对账记录", {QStringLiteral("delete from SC_DZ where dz_lx = ? and dz_fid = 1")}, {issue}},
            {"每笔入库恰有一行对账记录", {QStringLiteral("update SC_DZ set dz_zpsl = dz_zpsl + 1 where dz_lx = ? and dz_fid = 1")}, {intake}},
            {"每行对账记录都有它的领料或入库",
             {QStringLiteral("insert into SC_DZ (DZ_ZID, dz_fid, dz_lx, dz_zpsl) values (1, 999999, ?, 1)")}, {intake}},
            {"计件工资等于单价乘合格数", {QStringLiteral("update SC_RKD set sub_jqgz = sub_jqgz + 1 where ID = ") + inHouseIntake}, {}},
            {"库存（物品、仓库、批号）不为负",
             {QStringLiteral("update dbjlsub set sub_wpsl = sub_wpsl * 10 where autoid = (select min(autoid) from dbjlsub where sub_fg = -1)")},
             {}},
            {"库存余额表等于明细之和",
             {QStringLiteral("insert into ck_balance (kc_wpid, kc_ckid, kc_scph, kc_sl, kc_je) values (999999, 1, '', 1, 0)")}, {}},
            {"物品库存表等于明细之和",
             {QStringLiteral("insert into ck_stock (kc_wpid, kc_ckid, kc_sl, kc_je, kc_cksl) values (999999, 1, 0, 0, 1)")}, {}},
            {"出入库单都有明细", {QStringLiteral("delete from dbjlsub where sub_id = (select min(ID) from dbjl where DJLX in (21, 23))")}, {}},
            {"任务单号不重复",
             {QStringLiteral("drop index ux_rwd_rwdh"), QStringLiteral("insert into SC_RWD (ID, RWDH) select max(ID) + 1, min(RWDH) from SC_RWD")},
             {}},
            {"出入库单号不重复",
             {QStringLiteral("drop index ux_dbjl_djbh"), QStringLiteral("update dbjl set djbh = (select djbh from dbjl where ID = 2) where ID = 1")},
             {}},
            {"外协发料单号不重复",
             {QStringLiteral("drop index ux_whll_djbh"), QStringLiteral("update WH_LL set DJBH = (select DJBH from WH_LL where ID = 2) where ID = 1")},
             {}},
            {"加工卡号不重复",
             {QStringLiteral("drop index ux_gxjg_jgno"), QStringLiteral("update GX_GXJG set JG_NO = (select JG_NO from GX_GXJG where ID = 2) where ID = 1")},
             {}},
        };
        // Names of the rules the cases actually hit, checked against the declared list at the end.
        QSet<QString> covered;
        for (const auto& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            // Each breakage lives only inside this transaction, so the cases do not pile up. Every
            // case sees the clean workshop.
            Transaction tx(db);
            for (const QString& s : c.statements)
                db.execCount(s, s.contains(u'?') ? c.binds : QVariantList());
            const auto failed = CheckInvariants(db);
            tx.rollback();
            // Exactly one rule fails, the intended one, with exactly one offending row.
            QCOMPARE(failed.size(), 1);
            QCOMPARE(failed[0].name, name);
            QCOMPARE(failed[0].count, qint64(1));
            covered.insert(name);
        }
        // A rule added to WorkshopInvariants without a case here fails this check.
        for (const Invariant& inv : WorkshopInvariants())
            QVERIFY2(covered.contains(inv.name), qPrintable(inv.name));
        // After all the rollbacks the shared workshop is clean again.
        QVERIFY(CheckInvariants(db).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstGenerator)
#include "tst_generator.moc"
