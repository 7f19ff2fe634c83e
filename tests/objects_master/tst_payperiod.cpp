/*
 * Checks pay-period wage processing and the audits around it. fixture builds processes, routes,
 * items, quotas, unit fees, people, sheet lines and the kIntakes rows, each intake listing the
 * wage figures and audit mark it must end with. Processing a March period is expected to price
 * only the intakes dated inside it, mark them and the period audited, and drop quotas of items
 * without a real route. Reversing clears the marks but keeps the amounts. Further slots cover
 * overlapping periods, two clients working at once through RunTwoClients, per-line coefficient
 * audits, and the field catalogue and account-movement objects.
 */
#include "data/objects/accounts.h"
#include "data/objects/dblink.h"
#include "data/objects/payperiod.h"
#include "data/objects/tablefields.h"
#include "data/objects/wages.h"
#include "fixture.h"
#include "support/testdb.h"
#include "support/twoclients.h"

#include <QtTest>

using namespace pm;
using namespace pm::test;

namespace {

// One intake before processing and the unit wage, wage and audit mark it must end with.
struct Intake {
    const char* what;
    int line;      // 1 in-house piece, 2 in-house time, 3 outsourced
    int item;      // 1 on a real route, 2 without route, 3 on the route "无"
    const char* process;
    const char* who;
    QDateTime at;
    // pieces, hours and weight are the quantities. manual is a hand-entered unit wage that
    // replaces the quota, for example manual 2 × 40 pieces = 80. unitBefore and wageBefore are
    // what the row holds before processing.
    double pieces, hours, weight, manual, unitBefore, wageBefore;
    // Expected unit wage and wage after processing; the next field is the expected audit mark.
    double unit, wage;
    int audited;
};

QDateTime day(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// Worked rows: 40 pieces × quota 1.5 = 60; 7.5 hours × hourly 12 = 90; by weight 12.5 × fee 4 =
// 50; by piece 10 × fee 3 = 30. A unit without a fee, or an item without a real route, keeps its
// unit wage and gets wage 0. The 31 March 15:30 row counts, so the end date covers the whole day.
// Rows on 1 April or 29 February keep 9/9 and stay unaudited.
const Intake kIntakes[] = {
    {"piece at quota", 1, 1, "PC", "张三", day(2024, 3, 10), 40, 0, 0, 0, 0, 0, 1.5, 60, 1},
    {"piece, manual wage", 1, 1, "PC", "张三", day(2024, 3, 10), 40, 0, 0, 2, 0, 0, 2, 80, 1},
    {"piece, item without route", 1, 2, "PC", "张三", day(2024, 3, 10), 40, 0, 0, 0, 5, 200, 5, 0, 1},
    {"piece, item on route 无", 1, 3, "PC", "张三", day(2024, 3, 10), 40, 0, 0, 0, 7, 280, 7, 0, 1},
    {"time at hourly wage", 2, 1, "PT", "张三", day(2024, 3, 12), 0, 7.5, 0, 0, 0, 0, 12, 90, 1},
    {"time, manual wage", 2, 1, "PT", "张三", day(2024, 3, 12), 0, 7.5, 0, 10, 0, 0, 10, 75, 1},
    {"outsourced by weight", 3, 1, "PO", "镀锌厂", day(2024, 3, 15), 10, 0, 12.5, 0, 0, 0, 4, 50, 1},
    {"outsourced by weight, manual", 3, 1, "PO", "镀锌厂", day(2024, 3, 15), 10, 0, 12.5, 5, 0, 0, 5, 62.5, 1},
    {"outsourced by piece", 3, 1, "PO", "热处理厂", day(2024, 3, 15), 10, 0, 12.5, 0, 0, 0, 3, 30, 1},
    {"outsourced without fee", 3, 1, "PO", "外协三厂", day(2024, 3, 15), 10, 0, 12.5, 0, 2, 20, 2, 0, 1},
    {"first day", 1, 1, "PC", "张三", day(2024, 3, 1), 2, 0, 0, 0, 0, 0, 1.5, 3, 1},
    {"last day, with a time", 1, 1, "PC", "张三", day(2024, 3, 31, 15, 30), 4, 0, 0, 0, 0, 0, 1.5, 6, 1},
    {"day after", 1, 1, "PC", "张三", day(2024, 4, 1), 40, 0, 0, 0, 9, 9, 9, 9, 0},
    {"day before", 1, 1, "PC", "张三", day(2024, 2, 29, 23, 59), 40, 0, 0, 0, 9, 9, 9, 9, 0},
};

void fixture(Db& db)
{
    addProcess(db, QStringLiteral("PC"), q("车"), q("车工"));
    addProcess(db, QStringLiteral("PT"), q("装配"), q("钳工"), 12);
    addProcess(db, QStringLiteral("PO"), q("镀锌"), q("外协"), 0, true);
    addRoute(db, 1, q("齿轮泵"));
    addRoute(db, 9, q("无"));
    addItem(db, 1, QStringLiteral("00001"), QStringLiteral("00000"), 1);
    addItem(db, 2, QStringLiteral("00002"), QStringLiteral("00000"), 0);
    addItem(db, 3, QStringLiteral("00003"), QStringLiteral("00000"), 9);
    addQuota(db, 1, QStringLiteral("PC"), 1.5);
    const int outsourced = addQuota(db, 1, QStringLiteral("PO"), 0.8);
    const int noRoute = addQuota(db, 2, QStringLiteral("PC"), 5);
    addQuota(db, 3, QStringLiteral("PC"), 7);
    addPerson(db, QStringLiteral("E01"), q("张三"), false);
    addPerson(db, QStringLiteral("W01"), q("镀锌厂"), true);
    addPerson(db, QStringLiteral("W02"), q("热处理厂"), true);
    addPerson(db, QStringLiteral("W03"), q("外协三厂"), true);
    // Unit W01 is charged by weight on PO and W02 by piece. W03 gets no fee, which gives the
    // "without fee" intake.
    addSubQuota(db, outsourced, QStringLiteral("W01"), 4, true);
    addSubQuota(db, outsourced, QStringLiteral("W02"), 3, false);
    addSubQuota(db, noRoute, QStringLiteral("W01"), 9, false);   // goes with its quota
    addLine(db, 1, QStringLiteral("PC"), 0, false);
    addLine(db, 2, QStringLiteral("PT"), 1, false);
    addLine(db, 3, QStringLiteral("PO"), 0, true);
    // Intake IDs are the table index plus 1, which processAndReverse relies on to match each row
    // with its expectation.
    int id = 0;
    for (const Intake& in : kIntakes)
        db.execCount(QStringLiteral("insert into SC_RKD(ID, SUB_FID, SUB_WPID, SUB_GXBH, SUB_CZY, SUB_RKRQ, SUB_ZPSL, sub_ljsj, sub_zl, "
                                    "sub_lrgz, sub_jqdj, sub_jqgz, sub_gzsh) values(?,?,?,?,?,?,?,?,?,?,?,?,0)"),
                     {++id, in.line, in.item, q(in.process), q(in.who), in.at, in.pieces, in.hours, in.weight, in.manual,
                      in.unitBefore, in.wageBefore});
}

// A 1–31 March 2024 period, saved open; returns its autoid.
int newPeriod(Db& db)
{
    Tsys_yj p(db);
    p.setqsrq(QDate(2024, 3, 1));
    p.setjsrq(QDate(2024, 3, 31));
    p.Save();
    return p.autoid();
}

// Returns the message the command showed, or an empty string if it succeeded, since the callback
// is the only thing that sets it.
QString refusal(Db& db, const std::function<void()>& body)
{
    QString shown;
    RunCommand(db, body, [&](const QString& e) { shown = e; });
    return shown;
}

} // namespace

class TstPayPeriod : public QObject {
    Q_OBJECT
private slots:
    void processAndReverse()
    {
        TestDb t;
        Db& db = t.db();
        fixture(db);
        const int period = newPeriod(db);
        QVERIFY(RunCommand(db, [&] {
            Tsys_yj p(db);
            p.LoadById(period);
            p.ProcessWages();
        }, [](const QString& e) { QFAIL(qPrintable(e)); }));
        QCOMPARE(count(db, QStringLiteral("select djzt from sys_yj where autoid=?"), {period}), 1);

        int id = 0;
        for (const Intake& in : kIntakes) {
            QSqlQuery r = db.exec(QStringLiteral("select sub_jqdj, sub_jqgz, sub_gzsh from SC_RKD where ID=?"), {++id});
            QVERIFY(r.next());
            const QString got = QStringLiteral("%1 %2 %3").arg(toNumber(r.value(0))).arg(toNumber(r.value(1))).arg(r.value(2).toInt());
            const QString want = QStringLiteral("%1 %2 %3").arg(in.unit).arg(in.wage).arg(in.audited);
            QVERIFY2(got == want, qPrintable(QStringLiteral("%1: %2, expected %3").arg(QString::fromUtf8(in.what), got, want)));
        }
        // Items without a real route lost their quotas and the fees on them; the others stay.
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_GXDEINFO where WPID in (2,3)")), 0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_GXDEINFO where WPID=1")), 2);
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WHDEINFO")), 2);
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WHDEINFO where sub_fid not in (select AUTOID from JC_GXDEINFO)")), 0);

        // An audited period is neither processed again nor saved.
        QCOMPARE(refusal(db, [&] { Tsys_yj p(db); p.LoadById(period); p.ProcessWages(); }),
                 q("错误:此单已经审核了,故不能再次审核"));
        QCOMPARE(refusal(db, [&] { Tsys_yj p(db); p.LoadById(period); p.setjsrq(QDate(2024, 4, 30)); p.Save(); }),
                 q("错误:此期间已经审核了,不能保存"));
        QCOMPARE(refusal(db, [&] { Tsys_yj p(db); p.LoadById(period); p.setdjzt(0); p.Save(); }),
                 q("错误:此期间已经审核了,不能保存"));

        // Rounded sums of all wages and unit wages, so reversal can be shown to leave the computed
        // amounts as they were.
        const auto wages = [&] {
            return db.scalar(QStringLiteral("select round(sum(sub_jqgz), 4) || '/' || round(sum(sub_jqdj), 4) from SC_RKD")).toString();
        };
        const QString computed = wages();
        QVERIFY(RunCommand(db, [&] { Tsys_yj p(db); p.LoadById(period); p.ReverseWages(); }, {}));
        QCOMPARE(count(db, QStringLiteral("select djzt from sys_yj where autoid=?"), {period}), 0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RKD where sub_gzsh<>0")), 0);
        QCOMPARE(wages(), computed);
        QCOMPARE(refusal(db, [&] { Tsys_yj p(db); p.LoadById(period); p.ReverseWages(); }),
                 q("错误:此单已经取消审核了,故不能再次取消审核"));

        // Open again: editable and processed afresh.
        QVERIFY(RunCommand(db, [&] { Tsys_yj p(db); p.LoadById(period); p.setjsrq(QDate(2024, 4, 1)); p.Save(); }, {}));
        QVERIFY(RunCommand(db, [&] { Tsys_yj p(db); p.LoadById(period); p.ProcessWages(); }, {}));
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RKD where sub_gzsh=1")), int(std::size(kIntakes)) - 1);
    }

    // Dropping JC_RYINFO makes processing fail part-way through. The checks expect everything back
    // as fixture left it: 9 intakes still at wage 0, 4 quotas and 3 fees.
    void failedProcessingLeavesNothing()
    {
        TestDb t;
        Db& db = t.db();
        fixture(db);
        const int period = newPeriod(db);
        // The wage statement fails after the period row was written and the quotas without
        // route were removed: the rollback restores all of them.
        db.execCount(QStringLiteral("drop table JC_RYINFO"));
        QVERIFY(!RunCommand(db, [&] { Tsys_yj p(db); p.LoadById(period); p.ProcessWages(); }, {}));
        QCOMPARE(count(db, QStringLiteral("select djzt from sys_yj where autoid=?"), {period}), 0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RKD where sub_gzsh=1")), 0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RKD where sub_jqgz=0")), 9);
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_GXDEINFO")), 4);
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WHDEINFO")), 3);
    }

    // No intake is processed by two periods: a period overlapping an audited one is neither
    // stored nor processed; periods that overlap already stay readable and reversible.
    void overlappingPeriods()
    {
        TestDb t;
        Db& db = t.db();
        // An id of 0 stores a new period; a non-zero id edits that period. The new period's id is
        // returned.
        const int march = StorePayPeriod(db, 0, QDate(2024, 3, 1), QDate(2024, 3, 31));
        const int open = StorePayPeriod(db, 0, QDate(2024, 3, 20), QDate(2024, 4, 10));   // both open: allowed
        ProcessPayPeriod(db, march);
        // The refusal names the audited period's dates, then says whether saving or processing was
        // refused.
        const QString named = q("错误:此期间与已审核的期间 2024-03-01 至 2024-03-31 重叠,");
        const struct {
            const char* what;
            std::function<void()> command;
            QString refusal;
        } cases[] = {
            {"new, overlapping the last day", [&] { StorePayPeriod(db, 0, QDate(2024, 3, 31), QDate(2024, 4, 30)); }, named + q("不能保存")},
            {"new, around it", [&] { StorePayPeriod(db, 0, QDate(2024, 2, 1), QDate(2024, 4, 30)); }, named + q("不能保存")},
            {"open one edited", [&] { StorePayPeriod(db, open, QDate(2024, 3, 25), QDate(2024, 4, 5)); }, named + q("不能保存")},
            {"open one processed", [&] { ProcessPayPeriod(db, open); }, named + q("不能审核")},
            {"audited one edited", [&] { StorePayPeriod(db, march, QDate(2024, 3, 1), QDate(2024, 3, 30)); }, q("错误:此期间已经审核了,不能保存")},
            {"processed twice", [&] { ProcessPayPeriod(db, march); }, q("错误:此单已经审核了,故不能再次审核")},
            {"open one reversed", [&] { ReversePayPeriod(db, open); }, q("错误:此单已经取消审核了,故不能再次取消审核")},
            {"next month", [&] { StorePayPeriod(db, 0, QDate(2024, 4, 1), QDate(2024, 4, 30)); }, QString()},
            {"open one moved clear", [&] { StorePayPeriod(db, open, QDate(2024, 4, 11), QDate(2024, 4, 20)); }, QString()},
        };
        for (const auto& c : cases)
            QVERIFY2(refusal(db, c.command) == c.refusal, c.what);
        // March, the open period and next month: the refused commands stored nothing.
        QCOMPARE(count(db, QStringLiteral("select count(*) from sys_yj")), 3);

        // Overlapping audited periods from before stay readable and can be reversed and deleted.
        db.execCount(QStringLiteral("insert into sys_yj(qsrq, jsrq, djzt) values(?,?,1)"), {QDate(2024, 3, 15), QDate(2024, 3, 16)});
        QCOMPARE(count(db, QStringLiteral("select count(*) from sys_yj where djzt=1")), 2);
        ReversePayPeriod(db, march);
        DeletePayPeriod(db, march);
        // Four rows minus the deleted March period leaves 3.
        QCOMPARE(count(db, QStringLiteral("select count(*) from sys_yj")), 3);
    }

    // While one client processes March, another processing an overlapping open period waits
    // for it and is refused, on either database.
    void twoClientsProcessOverlappingPeriods()
    {
        TestDb t;
        Db& db = t.db();
        fixture(db);
        // The second period starts on 31 March, so it overlaps the first by one day.
        const int periods[2] = {StorePayPeriod(db, 0, QDate(2024, 3, 1), QDate(2024, 3, 31)),
                                StorePayPeriod(db, 0, QDate(2024, 3, 31), QDate(2024, 4, 30))};
        const auto clients = RunTwoClients(t.settings(), [&](Db& own, int n) { ProcessPayPeriod(own, periods[n]); });
        QVERIFY2(clients[0].committed, qPrintable(clients[0].error));
        QVERIFY(!clients[1].committed);
        QCOMPARE(clients[1].error, q("错误:此期间与已审核的期间 2024-03-01 至 2024-03-31 重叠,不能审核"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from sys_yj where djzt=1")), 1);
    }

    // Each marked line is its own command; the message counts the changed ones and names
    // every refusal with its sheet and reason.
    void coefficientAuditReportsEachLine()
    {
        TestDb t;
        Db& db = t.db();
        addProcess(db, QStringLiteral("PC"), q("车"));
        for (int id : {1, 2, 3})
            db.execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH, SUB_RWDH, sub_jqbl, sub_xssh) values(?,1,'PC',?,1,?)"),
                         {id, QStringLiteral("RW00%1").arg(id), id == 2 ? 1 : 0});
        const CoefficientAudit approved = AuditCoefficients(db, {1, 2, 3, 9}, true);
        QCOMPARE(approved.changed, 2);
        QCOMPARE(approved.refusals, (QStringList{q("RW002 车：错误:已经审核!!!"), q("ID 9 ：错误:记录不存在或已被删除")}));
        QCOMPARE(approved.message(true), q("审核了 2 行。\n以下 2 行未更改：\nRW002 车：错误:已经审核!!!\nID 9 ：错误:记录不存在或已被删除"));
        // The pre-audited line plus the two just audited makes 3.
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWDSUB where sub_xssh=1")), 3);

        db.execCount(QStringLiteral("update SC_RWDSUB set sub_xssh=0 where ID=3"));
        const CoefficientAudit reversed = AuditCoefficients(db, {1, 2, 3}, false);
        QCOMPARE(reversed.changed, 2);
        QCOMPARE(reversed.refusals, QStringList{q("RW003 车：错误:已经取消审核!!!")});
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWDSUB where sub_xssh=1")), 0);
    }

    // Two clients audit the same line at once: the second waits, sees it audited and says so.
    void twoClientsAuditOneLine()
    {
        TestDb t;
        Db& db = t.db();
        addProcess(db, QStringLiteral("PC"), q("车"));
        db.execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH, SUB_RWDH, sub_jqbl, sub_xssh) values(1,1,'PC','RW001',1,0)"));
        CoefficientAudit seen[2];
        // Both clients try the same line; the results must show one change and one refusal.
        RunTwoClients(t.settings(), [&](Db& own, int n) { seen[n] = AuditCoefficients(own, {1}, true); });
        QCOMPARE(seen[0].changed, 1);
        QCOMPARE(seen[1].changed, 0);
        QCOMPARE(seen[1].refusals, QStringList{q("RW001 车：错误:已经审核!!!")});
    }

    void catalogueAndAccountMovement()
    {
        TestDb t;
        Db& db = t.db();
        // The finder's list for a table must match the catalogue's row count for it, and an
        // unknown table gives an empty list.
        Txt_tablefields finder(db);
        const auto dw = finder.ListForTable(QStringLiteral("JC_DWINFO"));
        QCOMPARE(int(dw.size()), count(db, QStringLiteral("select count(*) from xt_tablefields where tbname=?"), {QStringLiteral("JC_DWINFO")}));
        QVERIFY(!dw.empty());
        const auto one = finder.ListByQuery(QStringLiteral("select * from xt_tablefields where autoid=?"), {dw.front()->autoid()});
        QCOMPARE(int(one.size()), 1);
        QVERIFY(one.front()->Found);
        QCOMPARE(one.front()->tbfields(), dw.front()->tbfields());
        QVERIFY(!one.front()->zyfields().isEmpty());
        QVERIFY(finder.ListForTable(QStringLiteral("没有的表")).empty());
        // Saving a catalogue row loaded by the query is expected to be refused.
        QVERIFY(!RunCommand(db, [&] { one.front()->Save(); }, {}));

        TZW_ZKJL m(db);
        m.setzkid(2);
        m.setdjrq(QDate(2024, 3, 5));
        m.setjsje(120.5);
        m.setdjlx(13);
        m.setdjid(7);
        m.setdjbh(QStringLiteral("RK20240305001"));
        m.Save();
        TZW_ZKJL back(db);
        back.LoadById(m.autoid());
        QVERIFY(back.Found);
        QCOMPARE(back.djrq(), QDate(2024, 3, 5));
        QCOMPARE(back.jsje(), 120.5);
        // A field never set reads back as 0 for the amount and as empty for the note.
        QCOMPARE(back.zjje(), 0.0);
        QVERIFY(back.zy().isEmpty());
        back.Delete();
        QCOMPARE(count(db, QStringLiteral("select count(*) from ZW_ZKJL")), 0);
    }
};

QTEST_GUILESS_MAIN(TstPayPeriod)
#include "tst_payperiod.moc"
