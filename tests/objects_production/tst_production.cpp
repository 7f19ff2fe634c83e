/*
 * Drives the production objects against a test database and reads the resulting tables back with
 * SQL. Each test builds the same small workshop with workshop(), then works through sheets
 * (TSC_RWD), their lines (TSC_RWDSUB), issues (TSC_LLD), intakes (TSC_RKD), processing cards,
 * outsourcing notes and stock notes. Every action runs through failureOf. A test treats an empty
 * result as success; otherwise it compares the result with the error prefix plus the expected
 * message. Most checks end with totalsAndLedgerDiffer, so stored totals and ledger rows must agree
 * after each step. The settings decide whether approval happens by hand or automatically, and a
 * few tests run two clients at once to check waiting and commits.
 */
#include "data/objects/cards.h"
#include "data/objects/issues.h"
#include "data/objects/items.h"
#include "data/objects/rates.h"
#include "data/objects/stockdocs.h"
#include "data/objects/tasksheet.h"
#include "prodfixture.h"
#include "support/testdb.h"

#include <QtTest>

using namespace pm;
using namespace pm::test;

namespace {

// The two settings differ only in the second field. kByHand leaves approval to an explicit
// Approve. kAutomatic makes storing a line or allocating an intake approve it once the returns
// match the issues. The third field becomes the sheet's zdy and, on completion, its shy.
const ProductionSettings kByHand{0, 0, QStringLiteral("王主管")};
const ProductionSettings kAutomatic{0, 1, QStringLiteral("王主管")};

// Item 1 on route 1: 车 (C01, quota 2.5, hourly 20), 铣 (X01, 3), 磨 (M01, 1, hourly 20). 热处理 (W01)
// is outsourced with quota 2. Workers 张三 and 李四; outside units 外协厂 (own fee 4 by
// weight), 外协二厂 (own fee 1.5 per piece) and 外协三厂 (no own fee).
void workshop(Db& db)
{
    // The trailing 20 is the hourly rate used for time work: 20 × 8 hours = 160 on a line, and 20
    // × 3 hours = 60 on a card.
    addProcess(db, QStringLiteral("C01"), QStringLiteral("车"), QString(), 20);
    addProcess(db, QStringLiteral("X01"), QStringLiteral("铣"));
    addProcess(db, QStringLiteral("M01"), QStringLiteral("磨"), QString(), 20);
    // The trailing true marks W01 as outsourced, which is what gives its line the w suffix in
    // linesFollowTheRoute.
    addProcess(db, QStringLiteral("W01"), QStringLiteral("热处理"), QString(), 0, true);
    addRoute(db, 1, QStringLiteral("轴"));
    // The fifth argument is the sequence number that orders the sheet's lines, and the highest one
    // becomes the last process.
    addStep(db, 1, 1, QStringLiteral("C01"), 1, 2.5);
    addStep(db, 2, 1, QStringLiteral("X01"), 2, 3);
    addStep(db, 3, 1, QStringLiteral("M01"), 3, 1);
    // Item 1 is tied to route 1. Item 2 has none, so completingWithoutRouteCreatesRoute can make
    // one for it.
    addItem(db, 1, QStringLiteral("00001"), QStringLiteral("00000"), 1);
    addItem(db, 2, QStringLiteral("00002"), QStringLiteral("00000"));
    addQuota(db, 1, QStringLiteral("C01"), 2.5);
    addQuota(db, 1, QStringLiteral("X01"), 3);
    addQuota(db, 1, QStringLiteral("M01"), 1);
    // The id of the outsourced quota row is kept so that the outside units' own fees below hang
    // off it.
    const int heat = addQuota(db, 1, QStringLiteral("W01"), 2);
    addPerson(db, QStringLiteral("P01"), QStringLiteral("张三"), false);
    addPerson(db, QStringLiteral("P02"), QStringLiteral("李四"), false);
    addPerson(db, QStringLiteral("U01"), QStringLiteral("外协厂"), true);
    addPerson(db, QStringLiteral("U02"), QStringLiteral("外协二厂"), true);
    addPerson(db, QStringLiteral("U03"), QStringLiteral("外协三厂"), true);
    // The trailing flag picks charging by weight (true) or per piece (false). In provisionalWages
    // the first gives 4 × weight 2.5 = 10 and the second 1.5 × 4 pieces = 6, with its weight of 9
    // ignored.
    addSubQuota(db, heat, QStringLiteral("U01"), 4, true);
    addSubQuota(db, heat, QStringLiteral("U02"), 1.5, false);
}

// A new sheet for the item, stored with its lines from the route in one command.
QString newSheet(Db& db, const ProductionSettings& st, int item, int route, const QString& number, int* id = nullptr,
                 int* lines = nullptr)
{
    return failureOf(db, [&] {
        TSC_RWD s(db, st);
        s.setRWDH(number);
        s.setXDRQ(kDay);
        s.setWPID(item);
        s.setGYLXID(route);
        // Planned quantity 10 over ten days from kDay. In refusals a zero quantity or an empty
        // date is refused.
        s.setJLSL(10);
        s.setJLKSRQ(kDay);
        s.setJLJSRQ(kDay.addDays(9));
        s.setwgzt(0);
        s.setzdy(st.operatorName);
        s.Save();
        // Returns the number of lines made: 3 for route 1, and 0 when the sheet already has lines.
        const int made = s.GenerateLinesFromRoute();
        // The out-parameters are written only after Save and GenerateLinesFromRoute both return,
        // so on failure they keep the caller's values.
        if (id) *id = s.ID();
        if (lines) *lines = made;
    });
}

int lineAt(Db& db, int sheet, int seq)
{
    // Finds a line by its sequence number within the sheet, which is how tests reach generated
    // lines without knowing their ids.
    return db.scalar(QStringLiteral("select ID from SC_RWDSUB where SUB_FID=? and sub_jgxh=?"), {sheet, seq}).toInt();
}

QString linesOf(Db& db, int sheet)
{
    QStringList out;
    // Builds one token per line in sequence order: the number, the process code, * for the last
    // process, ? unless sub_jqbl is 1 and SUB_JSFS is 0, and w when SUB_WHF is set. A last M01
    // line at sequence 3 with sub_jqbl 1 and SUB_JSFS 0 reads 3M01*.
    QSqlQuery q = db.exec(QStringLiteral("select sub_jgxh, SUB_GXBH, sub_endgx, sub_jqbl, SUB_JSFS, SUB_WHF from SC_RWDSUB "
                                         "where SUB_FID=? order by sub_jgxh"),
                          {sheet});
    while (q.next())
        out << QStringLiteral("%1%2%3").arg(q.value(0).toInt()).arg(q.value(1).toString(),
                                                                    q.value(2).toInt() ? QStringLiteral("*") : QString())
                   + (toNumber(q.value(3)) == 1 && q.value(4).toInt() == 0 ? QString() : QStringLiteral("?"))
                   + (q.value(5).toInt() ? QStringLiteral("w") : QString());
    // Tokens are joined by single spaces, so a sheet without lines gives an empty string.
    return out.join(QLatin1Char(' '));
}

int approved(Db& db, int line)
{
    // Reads SUB_ZT. The tests treat 1 as approved and 0 as open.
    return db.scalar(QStringLiteral("select SUB_ZT from SC_RWDSUB where ID=?"), {line}).toInt();
}

// Wraps load-by-id-then-act into an action for failureOf. Each run builds a fresh object, so one
// case can run more than once. db is held by reference and must outlive the action, while id, st
// and act are captured by value.
template <class T>
std::function<void()> loaded(Db& db, int id, const ProductionSettings& st, std::function<void(T&)> act)
{
    return [&db, id, st, act] {
        T o(db, st);
        o.LoadById(id);
        act(o);
    };
}

} // namespace

// Each slot builds its own TestDb, so tests share no rows. Each _data slot feeds the slot of the
// same name one row at a time through QFETCH.
class TstProduction : public QObject {
    Q_OBJECT
private slots:
    // Item with a three-step route to a completed sheet: lines from the route, issues and
    // intakes with their totals and ledger, approval by hand and automatic, completion.
    void roadFromRouteToCompletedSheet()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        int sheet = 0, made = 0;
        QCOMPARE(newSheet(db, kByHand, 1, 1, QStringLiteral("RW001"), &sheet, &made), QString());
        QCOMPARE(made, 3);
        // Three lines from route 1, the third marked last. None shows ? or w.
        QCOMPARE(linesOf(db, sheet), QStringLiteral("1C01 2X01 3M01*"));
        // The sheet's gxbh follows the process of its last-process line.
        QCOMPARE(db.scalar(QStringLiteral("select gxbh from SC_RWD where ID=?"), {sheet}).toString(), QStringLiteral("M01"));
        const int first = lineAt(db, sheet, 1), second = lineAt(db, sheet, 2), last = lineAt(db, sheet, 3);

        // 10 and 10 issued, 15 back: the first issue is fully returned, the second half.
        const std::vector<IssueIn> twoIssues{{QStringLiteral("张三"), 10}, {QStringLiteral("李四"), 10}};
        // The intake's three counts add up to 15 (12 + 2 + 1). Returns fill the issues in order:
        // 10 to the first and the remaining 5 to the second.
        QCOMPARE(failureOf(db, [&] { storeLine(db, kByHand, first, twoIssues, {{QStringLiteral("张三"), 12, 2, 1}}); }), QString());
        QCOMPARE(returnsOf(db, first), (QList<double>{10, 5}));
        // SUB_TLSL is the line's issued total, 10 + 10 = 20.
        QCOMPARE(num(db, QStringLiteral("select SUB_TLSL from SC_RWDSUB where ID=?"), {first}), 20.0);
        QCOMPARE(num(db, QStringLiteral("select sjtlsl from SC_RWD where ID=?"), {sheet}), 20.0);
        QCOMPARE(num(db, QStringLiteral("select SJWGSL from SC_RWD where ID=?"), {sheet}), 0.0); // not the last process
        QCOMPARE(totalsAndLedgerDiffer(db), QString());

        // Stored again with fewer returns: no stale figure on the second issue, one ledger
        // row per issue and intake still.
        QCOMPARE(failureOf(db, [&] { storeLine(db, kByHand, first, twoIssues, {{QStringLiteral("张三"), 5}}); }), QString());
        QCOMPARE(returnsOf(db, first), (QList<double>{5, 0}));
        // Three ledger rows for the line: two issues and one intake.
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_DZ where DZ_ZID=?"), {first}), 3);
        QCOMPARE(totalsAndLedgerDiffer(db), QString());
        // One issue to nobody, or to an outside unit on an in-house line, refuses the whole store.
        for (const auto& [who, message] : {std::pair{QStringLiteral("王五"), "录入的人员不存在,请重新录入"},
                                           std::pair{QStringLiteral("外协厂"), "选择单位不符"}}) {
            // The bad issue sits between two good ones, yet the returns and the ledger rows stay
            // as they were, so the store is all or nothing.
            QCOMPARE(failureOf(db, [&] { storeLine(db, kByHand, first, {twoIssues[0], {who, 1}, twoIssues[1]}, {{QStringLiteral("张三"), 5}}); }),
                     QStringLiteral("错误:") + QString::fromUtf8(message));
            QCOMPARE(returnsOf(db, first), (QList<double>{5, 0}));
            QCOMPARE(count(db, QStringLiteral("select count(*) from SC_DZ where DZ_ZID=?"), {first}), 3);
        }

        // Approval by hand takes the actual dates from the issues and intakes.
        QCOMPARE(failureOf(db, loaded<TSC_RWDSUB>(db, first, kByHand, [](TSC_RWDSUB& l) { l.Approve(); })), QString());
        QCOMPARE(approved(db, first), 1);
        QCOMPARE(toDate(db.scalar(QStringLiteral("select SUB_JSKSRQ from SC_RWDSUB where ID=?"), {first})), kDay);
        // The second line has no intake yet, so approval by hand is refused.
        QCOMPARE(failureOf(db, loaded<TSC_RWDSUB>(db, second, kByHand, [](TSC_RWDSUB& l) { l.Approve(); })),
                 QStringLiteral("错误:没有发生入库，故不能审核"));

        // Automatic approval once everything issued has come back.
        QCOMPARE(failureOf(db, [&] { storeLine(db, kAutomatic, second, {{QStringLiteral("张三"), 8}},
                                               {{QStringLiteral("张三"), 7, 0, 0, 1}}); }), QString());
        // 8 issued and 7 + 0 + 0 + 1 = 8 back, so the automatic setting approves the line while
        // storing it.
        QCOMPARE(approved(db, second), 1);
        QCOMPARE(failureOf(db, [&] { storeLine(db, kAutomatic, last, {{QStringLiteral("李四"), 6}},
                                               {{QStringLiteral("李四"), 5}}); }), QString());
        QCOMPARE(approved(db, last), 0); // one piece still out
        // An open last line keeps the sheet incomplete.
        QCOMPARE(db.scalar(QStringLiteral("select wgzt from SC_RWD where ID=?"), {sheet}).toInt(), 0);
        QCOMPARE(failureOf(db, [&] { storeLine(db, kAutomatic, last, {{QStringLiteral("李四"), 6}},
                                               {{QStringLiteral("李四"), 5, 0, 1}}); }), QString());
        // Now 5 + 0 + 1 = 6 matches the 6 issued.
        QCOMPARE(approved(db, last), 1);

        // The last line approved while every line is: the sheet is completed.
        QSqlQuery s = db.exec(QStringLiteral("select wgzt, ZT, shy, SJWGSL, pfsl, sjtlsl from SC_RWD where ID=?"), {sheet});
        QVERIFY(s.next());
        // wgzt 1 and ZT 2 mark the completed sheet, and shy takes the operator from the settings.
        // SJWGSL 5 is the last line's first count. sjtlsl 20 is the first line's issued total
        // only, not the 34 issued over all three lines.
        QCOMPARE(s.value(0).toInt(), 1);
        QCOMPARE(s.value(1).toInt(), 2);
        QCOMPARE(s.value(2).toString(), QStringLiteral("王主管"));
        QCOMPARE(roundTo(toNumber(s.value(3)), 4), 5.0);
        QCOMPARE(roundTo(toNumber(s.value(4)), 4), 1.0);
        QCOMPARE(roundTo(toNumber(s.value(5)), 4), 20.0);
        s.finish();
        QCOMPARE(totalsAndLedgerDiffer(db), QString());
        // The item had a route: completing it made none.
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_GYINFO")), 1);
    }

    void linesFollowTheRoute_data()
    {
        // Each row gives sequence numbers for the steps in the order they are added, and the
        // linesOf output those steps should produce.
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QString>("lines");
        QTest::newRow("1,2,3") << QList<int>{1, 2, 3} << QStringLiteral("1C01 2X01 3M01*");
        QTest::newRow("2,5,9") << QList<int>{2, 5, 9} << QStringLiteral("2C01 5X01 9M01*");
        // C01, X01 and M01 get 9, 2 and 5. Ordering by sequence gives X01, M01, C01, and C01 at 9
        // is last.
        QTest::newRow("listed out of order") << QList<int>{9, 2, 5} << QStringLiteral("2X01 5M01 9C01*");
        // This row's tag switches the test to W01 and X01, and the outsourced W01 carries w.
        QTest::newRow("outsourced step") << QList<int>{1, 2} << QStringLiteral("1W01w 2X01*");
        // No steps means no lines, an empty string and 0 made.
        QTest::newRow("no steps") << QList<int>{} << QString();
    }
    void linesFollowTheRoute()
    {
        QFETCH(QList<int>, steps);
        QFETCH(QString, lines);
        TestDb t;
        Db& db = t.db();
        workshop(db);
        addRoute(db, 7, QStringLiteral("试"));
        // The data tag, not a column, picks the outsourced process list, so renaming that row
        // changes what is tested.
        const bool outsourced = QByteArray(QTest::currentDataTag()) == "outsourced step";
        const QStringList processes = outsourced ? QStringList{QStringLiteral("W01"), QStringLiteral("X01")}
                                                 : QStringList{QStringLiteral("C01"), QStringLiteral("X01"), QStringLiteral("M01")};
        for (int k = 0; k < steps.size(); ++k)
            addStep(db, 70 + k, 7, processes[k], steps[k], 0);
        int sheet = 0, made = -1;
        QCOMPARE(newSheet(db, kByHand, 1, 7, QStringLiteral("RW007"), &sheet, &made), QString());
        QCOMPARE(made, int(steps.size()));
        QCOMPARE(linesOf(db, sheet), lines);
        // Storing the sheet again never generates a second set.
        QCOMPARE(failureOf(db, loaded<TSC_RWD>(db, sheet, kByHand, [&](TSC_RWD& s) {
                     // Save plus generation on a loaded sheet that already has lines must add
                     // nothing.
                     s.Save();
                     made = s.GenerateLinesFromRoute();
                 })),
                 QString());
        QCOMPARE(made, 0);
        QCOMPARE(linesOf(db, sheet), lines);
    }

    // A step that cannot become a line fails the whole first store: no sheet with half a route.
    void failedGenerationLeavesNoSheet()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        addRoute(db, 2, QStringLiteral("坏"));
        addStep(db, 21, 2, QStringLiteral("C01"), 1, 0);
        // The blank process on the second step is refused. Both tables then stay empty, so the
        // stored sheet and any line made before the refusal are undone with it.
        addStep(db, 22, 2, QStringLiteral(" "), 2, 0);
        QCOMPARE(newSheet(db, kByHand, 1, 2, QStringLiteral("RW002")), QStringLiteral("错误:工序不能为空!!!"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWD")), 0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWDSUB")), 0);
    }

    void returnsHandedOutInIssueOrder_data()
    {
        QTest::addColumn<QList<double>>("issues");
        QTest::addColumn<QList<double>>("returned"); // totals brought back one after the other
        QTest::addColumn<QList<QList<double>>>("expected");
        // With 25 back the two issues get 10 and 10, and the extra 5 goes to no issue. With 0 back
        // no intake row exists at all.
        QTest::newRow("10+10: 15, shrink to 5, grow to 25, none")
            << QList<double>{10, 10} << QList<double>{15, 5, 25, 0}
            << QList<QList<double>>{{10, 5}, {5, 0}, {10, 10}, {0, 0}};
        // 80 fills the 60 and leaves 20 for the second issue. 200 caps both at what was issued.
        QTest::newRow("60+50: 80, 200") << QList<double>{60, 50} << QList<double>{80, 200}
                                        << QList<QList<double>>{{60, 20}, {60, 50}};
        QTest::newRow("10+10+10: exactly the first") << QList<double>{10, 10, 10} << QList<double>{10}
                                                     << QList<QList<double>>{{10, 0, 0}};
        // 0.3 must come out as exactly 0.1 and 0.2, with nothing over for the third issue.
        QTest::newRow("fractions") << QList<double>{0.1, 0.2, 0.3} << QList<double>{0.3}
                                   << QList<QList<double>>{{0.1, 0.2, 0}};
    }
    void returnsHandedOutInIssueOrder()
    {
        QFETCH(QList<double>, issues);
        QFETCH(QList<double>, returned);
        QFETCH(QList<QList<double>>, expected);
        TestDb t;
        Db& db = t.db();
        workshop(db);
        // The sheet and its line with id 11 are inserted directly, skipping generation, so the
        // test controls the rows exactly.
        addSheetRow(db, 1, QStringLiteral("RW001"), 1, 1);
        addLineRow(db, 11, 1, QStringLiteral("C01"), 1, false);
        for (int k = 0; k < issues.size(); ++k)
            addIssueRow(db, 100 + k, 11, QStringLiteral("张三"), issues[k]);
        for (int k = 0; k < returned.size(); ++k) {
            // Only one intake exists per round because the previous one is deleted first. Each
            // figure in returned is therefore the full total, not an addition.
            db.execCount(QStringLiteral("delete from SC_RKD"));
            if (returned[k] > 0)
                addIntakeRow(db, 200 + k, 11, QStringLiteral("张三"), returned[k]);
            // AllocateIntake alone redistributes the returns over the issues.
            QCOMPARE(failureOf(db, loaded<TSC_RWDSUB>(db, 11, kByHand, [](TSC_RWDSUB& l) { l.AllocateIntake(); })), QString());
            QCOMPARE(returnsOf(db, 11), expected[k]);
        }
    }

    // Issued and returned totals are compared at the quantity scale; one piece short is not enough.
    void autoApprovalComparesRounded_data()
    {
        QTest::addColumn<QList<double>>("issues");
        QTest::addColumn<double>("returned");
        QTest::addColumn<int>("approves");
        // In doubles 0.1 + 0.2 is not exactly 0.3, so only a comparison after rounding approves
        // this row.
        QTest::newRow("0.1+0.2 back as 0.3") << QList<double>{0.1, 0.2} << 0.3 << 1;
        QTest::newRow("one piece short") << QList<double>{10} << 9.0 << 0;
        // Returning more than was issued is not a match either.
        QTest::newRow("more back than issued") << QList<double>{10} << 11.0 << 0;
        // With nothing issued, 0 against 1 does not approve.
        QTest::newRow("nothing issued") << QList<double>{} << 1.0 << 0;
    }
    void autoApprovalComparesRounded()
    {
        QFETCH(QList<double>, issues);
        QFETCH(double, returned);
        QFETCH(int, approves);
        TestDb t;
        Db& db = t.db();
        workshop(db);
        addSheetRow(db, 1, QStringLiteral("RW001"), 1, 1);
        addLineRow(db, 11, 1, QStringLiteral("C01"), 1, false);
        for (int k = 0; k < issues.size(); ++k)
            addIssueRow(db, 100 + k, 11, QStringLiteral("张三"), issues[k]);
        addIntakeRow(db, 200, 11, QStringLiteral("张三"), returned);
        // The same intake is allocated twice: it stays open by hand, and then the automatic
        // setting decides.
        QCOMPARE(failureOf(db, loaded<TSC_RWDSUB>(db, 11, kByHand, [](TSC_RWDSUB& l) { l.AllocateIntake(); })), QString());
        QCOMPARE(approved(db, 11), 0); // by hand only
        QCOMPARE(failureOf(db, loaded<TSC_RWDSUB>(db, 11, kAutomatic, [](TSC_RWDSUB& l) { l.AllocateIntake(); })), QString());
        QCOMPARE(approved(db, 11), approves);
    }

    void provisionalWages_data()
    {
        QTest::addColumn<int>("line"); // 11 in-house piece, 12 in-house time, 13 outsourced
        QTest::addColumn<QString>("who");
        QTest::addColumn<double>("good");
        QTest::addColumn<double>("hours");
        QTest::addColumn<double>("weight");
        QTest::addColumn<double>("handRate");
        QTest::addColumn<double>("auditedRate"); // > 0: the intake is wage-audited at this rate
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("wage");
        const QString zhang = QStringLiteral("张三");
        // C01's quota 2.5 × 5 good = 12.5. A hand rate of 3 replaces the quota: 3 × 5 = 15.
        QTest::newRow("piece at quota") << 11 << zhang << 5.0 << 0.0 << 0.0 << 0.0 << 0.0 << 2.5 << 12.5;
        QTest::newRow("piece at hand rate") << 11 << zhang << 5.0 << 0.0 << 0.0 << 3.0 << 0.0 << 3.0 << 15.0;
        // Time work pays C01's hourly 20 × 8 hours = 160.
        QTest::newRow("time at hourly wage") << 12 << zhang << 1.0 << 8.0 << 0.0 << 0.0 << 0.0 << 20.0 << 160.0;
        QTest::newRow("outsourced by weight") << 13 << QStringLiteral("外协厂") << 3.0 << 0.0 << 2.5 << 0.0 << 0.0 << 4.0 << 10.0;
        QTest::newRow("outsourced own fee per piece") << 13 << QStringLiteral("外协二厂") << 4.0 << 0.0 << 9.0 << 0.0 << 0.0
                                                      << 1.5 << 6.0;
        // Without an own fee the outsourced quota 2 applies: 2 × 5 = 10.
        QTest::newRow("outsourced without own fee") << 13 << QStringLiteral("外协三厂") << 5.0 << 0.0 << 0.0 << 0.0 << 0.0
                                                    << 2.0 << 10.0;
        // An audited intake keeps its rate 9 over the quota: 9 × 5 = 45.
        QTest::newRow("audited keeps its rate") << 11 << zhang << 5.0 << 0.0 << 0.0 << 0.0 << 9.0 << 9.0 << 45.0;
    }
    void provisionalWages()
    {
        QFETCH(int, line);
        QFETCH(QString, who);
        QFETCH(double, good);
        QFETCH(double, hours);
        QFETCH(double, weight);
        QFETCH(double, handRate);
        QFETCH(double, auditedRate);
        QFETCH(double, rate);
        QFETCH(double, wage);
        TestDb t;
        Db& db = t.db();
        workshop(db);
        addSheetRow(db, 1, QStringLiteral("RW001"), 1, 1);
        // Three lines on one sheet give the three wage paths that the line column picks from.
        addLineRow(db, 11, 1, QStringLiteral("C01"), 1, false);
        addLineRow(db, 12, 1, QStringLiteral("C01"), 2, false, 0, false, 1);
        addLineRow(db, 13, 1, QStringLiteral("W01"), 3, true, 0, true);
        double gotRate = -1, gotWage = -1;
        QCOMPARE(failureOf(db, [&] {
                     TSC_RKD in(db, kByHand);
                     in.setSUB_FID(line);
                     in.setSUB_CZY(who);
                     in.setSUB_RKRQ(kDay);
                     in.setSUB_ZPSL(good);
                     in.setsub_ljsj(hours);
                     in.setsub_zl(weight);
                     in.setsub_lrgz(handRate);
                     if (auditedRate > 0) {
                         // Marks the intake as wage-audited, so Save keeps the rate set next
                         // instead of deriving one.
                         in.setsub_gzsh(1);
                         in.setsub_jqdj(auditedRate);
                     }
                     in.Save();
                     // Save computes rate and wage on the object, and the stored row is checked
                     // too.
                     gotRate = in.sub_jqdj();
                     gotWage = in.sub_jqgz();
                 }),
                 QString());
        QCOMPARE(gotRate, rate);
        QCOMPARE(gotWage, wage);
        QCOMPARE(num(db, QStringLiteral("select sub_jqgz from SC_RKD")), wage);
    }

    void intakeRefusals()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        addSheetRow(db, 1, QStringLiteral("RW001"), 1, 1);
        addLineRow(db, 11, 1, QStringLiteral("C01"), 1, false);
        auto intake = [&](double good, double reusable, double scrap, double hand) {
            return failureOf(db, [&] {
                TSC_RKD in(db, kByHand);
                in.setSUB_FID(11);
                in.setSUB_CZY(QStringLiteral("张三"));
                in.setSUB_ZPSL(good);
                in.setSUB_HYPSL(reusable);
                in.setSUB_PFSL(scrap);
                in.setsub_cztksl(5); // material returns alone are no intake
                in.setsub_lrgz(hand);
                in.Save();
            });
        };
        // All three counts at zero are refused even with 5 returned as material.
        QCOMPARE(intake(0, 0, 0, 0), QStringLiteral("错误:录入入库数量不正确，请重新录入"));
        // A negative hand wage is refused even with one good piece.
        QCOMPARE(intake(1, 0, 0, -1), QStringLiteral("错误:手动录入的工资必须大于零"));
        QCOMPARE(intake(0, 0, 1, 0), QString()); // scrap alone is an intake
        // Only the scrap-only intake was stored.
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RKD")), 1);
    }

    // Completing a sheet whose item has no route gives the item one, made from the lines.
    void completingWithoutRouteCreatesRoute()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        for (int sheet : {5, 6}) {
            // Item 2 has no route, and both sheets are stored with route 0.
            addSheetRow(db, sheet, QStringLiteral("RW00%1").arg(sheet), 2, 0);
            addLineRow(db, sheet * 10 + 1, sheet, QStringLiteral("C01"), 1, false, 1);
            addLineRow(db, sheet * 10 + 2, sheet, QStringLiteral("M01"), 2, true, 1);
            // The lines' sub_lrgz values become the new route's quotas: 1.5 for C01 and 2 for M01.
            db.execCount(QStringLiteral("update SC_RWDSUB set sub_lrgz=? where ID=?"), {1.5, sheet * 10 + 1});
            db.execCount(QStringLiteral("update SC_RWDSUB set sub_lrgz=? where ID=?"), {2, sheet * 10 + 2});
            QCOMPARE(failureOf(db, loaded<TSC_RWD>(db, sheet, kByHand, [](TSC_RWD& s) { s.Complete(); })), QString());
        }
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_GYINFO")), 2); // route 1 and the new one
        // Two completions yield one new route: after the first gives item 2 its route through
        // wp_gyid, the second adds none.
        const int route = db.scalar(QStringLiteral("select wp_gyid from JC_WPINFO where ID=2")).toInt();
        QSqlQuery r = db.exec(QStringLiteral("select GY_GYMC, gy_ljmc from JC_GYINFO where ID=?"), {route});
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toString(), QStringLiteral("物品2"));
        QCOMPARE(r.value(1).toString(), QStringLiteral("物品2"));
        r.finish();
        QStringList steps;
        QSqlQuery s = db.exec(QStringLiteral("select GY_GXBH, gy_xh, gy_de from JC_GXGY where GY_fID=? order by gy_xh"), {route});
        while (s.next())
            steps << QStringLiteral("%1/%2/%3").arg(s.value(0).toString()).arg(s.value(1).toInt()).arg(toNumber(s.value(2)));
        // Each step copies its line's process, its sequence and its sub_lrgz as the quota.
        QCOMPARE(steps, (QStringList{QStringLiteral("C01/1/1.5"), QStringLiteral("M01/2/2")}));
        QCOMPARE(ratesOf(db, 2), (QStringList{QStringLiteral("C01=1.5"), QStringLiteral("M01=2")}));
    }

    void refusals()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        addSheetRow(db, 10, QStringLiteral("RW010"), 1, 1, 1); // completed
        addLineRow(db, 101, 10, QStringLiteral("C01"), 1, true, 1);
        addLineRow(db, 102, 10, QStringLiteral("X01"), 2, false);
        addSheetRow(db, 20, QStringLiteral("RW020"), 1, 1); // an open line without intake
        addLineRow(db, 201, 20, QStringLiteral("C01"), 1, false);
        addLineRow(db, 202, 20, QStringLiteral("M01"), 2, true, 1);
        addSheetRow(db, 30, QStringLiteral("RW030"), 1, 1); // approved, but no last process
        addLineRow(db, 301, 30, QStringLiteral("C01"), 1, false, 1);
        addSheetRow(db, 40, QStringLiteral("RW040"), 1, 1); // an approved line with an issue
        addLineRow(db, 401, 40, QStringLiteral("C01"), 1, false, 1);
        addIssueRow(db, 4001, 401, QStringLiteral("张三"), 3);

        // sheet and line load existing rows and apply act, with line always using the by-hand
        // settings.
        auto sheet = [&](int id, std::function<void(TSC_RWD&)> act, const ProductionSettings& st = kByHand) {
            return loaded<TSC_RWD>(db, id, st, act);
        };
        auto line = [&](int id, std::function<void(TSC_RWDSUB&)> act) { return loaded<TSC_RWDSUB>(db, id, kByHand, act); };
        // Builds an unsaved sheet numbered RW099 and applies act. No Save follows unless act calls
        // it, so most of these refusals come from the setters themselves.
        auto fresh = [&](std::function<void(TSC_RWD&)> act, const ProductionSettings& st = kByHand) {
            return std::function<void()>([&db, act, st] {
                TSC_RWD s(db, st);
                s.setRWDH(QStringLiteral("RW099"));
                s.setXDRQ(kDay);
                act(s);
            });
        };
        // Only sets fields on a new issue and never saves it, so each refusal here comes from a
        // setter.
        auto issue = [&](int lineId, const QString& who, const QDate& date) {
            return std::function<void()>([&db, lineId, who, date] {
                TSC_LLD i(db);
                i.setSUB_FID(lineId);
                i.setSUB_CZY(who);
                i.setSUB_FLRQ(date);
            });
        };
        // Fills everything a sheet needs and saves it, so only the one-open-sheet rule can refuse
        // it.
        auto full = [](TSC_RWD& s) {
            s.setWPID(1);
            s.setJLSL(5);
            s.setJLKSRQ(kDay);
            s.setJLJSRQ(kDay);
            s.Save();
        };
        // A first field of 1 allows one open sheet per item. Item 1 already has sheets 20, 30 and
        // 40 without the completed flag.
        const ProductionSettings oneOpen{1, 0, QStringLiteral("王主管")};
        const struct {
            const char* name;
            std::function<void()> act;
            const char* message;
        } cases[] = {
            {"complete a completed sheet", sheet(10, [](TSC_RWD& s) { s.Complete(); }), "生产任务单：RW010 已完成!!!"},
            {"reopen an open sheet", sheet(20, [](TSC_RWD& s) { s.CancelComplete(); }), "生产任务单: RW020 已取消完成!!!"},
            {"change a completed sheet", sheet(10, [](TSC_RWD& s) { s.CheckNotCompleted(); }), "此任务单已经完成了，故不能再次修改!!!"},
            {"unapproved lines", sheet(20, [](TSC_RWD& s) { s.Complete(); }), "包括没有审核的单据!!!"},
            {"no last process", sheet(30, [](TSC_RWD& s) { s.Complete(); }), "还没完工，不能审核"},
            {"delete a sheet with lines", sheet(20, [](TSC_RWD& s) { s.Delete(); }), "已经有发生过的记录，故不能删除!!!"},
            {"no item", fresh([](TSC_RWD& s) { s.setWPID(0); }), "物品编号不能为空"},
            {"zero quantity", fresh([](TSC_RWD& s) { s.setJLSL(0); }), "计划数量录入不正确"},
            {"empty start date", fresh([](TSC_RWD& s) { s.setJLKSRQ(QDate()); }), "计划开始日期"},
            {"empty end date", fresh([](TSC_RWD& s) { s.setJLJSRQ(QDate()); }), "计划结束日期"},
            {"second open sheet of the item", fresh(full, oneOpen), "有重复了，故不能新增或更改!!!"},
            {"store the open sheets again", sheet(20, [](TSC_RWD& s) { s.Save(); }, oneOpen), "有重复了，故不能新增或更改!!!"},
            {"line of a completed sheet", line(102, [](TSC_RWDSUB& l) { l.Save(); }), "此单据已经是完成，故不能保存"},
            {"reverse a line of a completed sheet", line(101, [](TSC_RWDSUB& l) { l.CancelApprove(); }), "已经完成，不能反审 "},
            {"no intake", line(201, [](TSC_RWDSUB& l) { l.Approve(); }), "没有发生入库，故不能审核"},
            {"approve twice", line(202, [](TSC_RWDSUB& l) { l.Approve(); }), "此单已经审核,故不能审核!!!"},
            {"reverse an open line", line(201, [](TSC_RWDSUB& l) { l.CancelApprove(); }), "此单已经取消审核，故不能再次取消审核"},
            {"reverse an unaudited coefficient", line(201, [](TSC_RWDSUB& l) { l.CancelCoefficient(); }), "已经取消审核!!!"},
            {"store an approved line", line(401, [](TSC_RWDSUB& l) { l.Save(); }), "此单已经审核过，故不能保存"},
            {"store an approved line as open",
             line(401, [](TSC_RWDSUB& l) { l.setSUB_ZT(0); l.Save(); }), "此单已经审核过，故不能保存"},
            {"delete an approved line", line(401, [](TSC_RWDSUB& l) { l.Delete(); }), "此单已经审核过，故不能删除!!!"},
            {"replace issues of an approved line", line(401, [](TSC_RWDSUB& l) { l.DeleteIssues(); }), "已经审核了，故不能删除!!!"},
            {"delete an issue of an approved line", loaded<TSC_LLD>(db, 4001, kByHand, [](TSC_LLD& i) { i.Delete(); }),
             "已经审核了，故不能删除!!!"},
            {"empty process", line(201, [](TSC_RWDSUB& l) { l.setSUB_GXBH(QStringLiteral(" ")); }), "工序不能为空!!!"},
            {"empty order date", line(201, [](TSC_RWDSUB& l) { l.setsub_xdrq(QDate()); }), "下单日期不能为空"},
            {"issue to nobody", issue(201, QString(), kDay), "操作员不能为空!!!"},
            {"issue to a stranger", issue(201, QStringLiteral("王五"), kDay), "录入的人员不存在,请重新录入"},
            {"outside unit on an in-house line", issue(201, QStringLiteral("外协厂"), kDay), "选择单位不符"},
            {"issue without date", issue(201, QStringLiteral("张三"), QDate()), "发料日期不能为空!!!"},
        };
        // A fingerprint of the data: any total or ledger mismatch, plus count × 1000 + wgzt sum ×
        // 100 + ZT sum over SC_RWD. An added sheet or a changed state therefore shows as a
        // different value.
        const QString before = totalsAndLedgerDiffer(db) + QString::number(count(db,
            QStringLiteral("select count(*)*1000 + sum(coalesce(wgzt,0))*100 + sum(coalesce(ZT,0)) from SC_RWD")));
        // Each action must fail with exactly its message. The label and the actual text show which
        // case broke.
        for (const auto& c : cases)
            QVERIFY2(failureOf(db, c.act) == QStringLiteral("错误:") + QString::fromUtf8(c.message),
                     qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + failureOf(db, c.act)));
        const QString after = totalsAndLedgerDiffer(db) + QString::number(count(db,
            QStringLiteral("select count(*)*1000 + sum(coalesce(wgzt,0))*100 + sum(coalesce(ZT,0)) from SC_RWD")));
        QCOMPARE(after, before);
        // Still four approved lines (101, 202, 301, 401) and the single issue, so no refused
        // action changed them.
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWDSUB where SUB_ZT=1")), 4);
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_LLD")), 1);
        // Without the setting a second open sheet of the item is fine.
        QCOMPARE(failureOf(db, fresh(full)), QString());
    }

    // Removing an issue, an intake or a line leaves every total equal to the sum of its rows.
    void removalsRerunRollUps()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        int sheet = 0;
        QCOMPARE(newSheet(db, kByHand, 1, 1, QStringLiteral("RW001"), &sheet), QString());
        const int first = lineAt(db, sheet, 1), last = lineAt(db, sheet, 3);
        // First line: 20 issued and 15 back. Last line: 5 issued with intake counts 4 and 1, and
        // SJWGSL takes the 4.
        QCOMPARE(failureOf(db, [&] { storeLine(db, kByHand, first, {{QStringLiteral("张三"), 10}, {QStringLiteral("李四"), 10}},
                                               {{QStringLiteral("张三"), 15}}); }), QString());
        QCOMPARE(failureOf(db, [&] { storeLine(db, kByHand, last, {{QStringLiteral("张三"), 5}}, {{QStringLiteral("张三"), 4, 1}}); }),
                 QString());
        QCOMPARE(num(db, QStringLiteral("select SJWGSL from SC_RWD where ID=?"), {sheet}), 4.0);

        // Removing the earlier issue of 10 leaves 10 issued and caps the 15 returned at 10.
        const int firstIssue = db.scalar(QStringLiteral("select min(ID) from SC_LLD where SUB_FID=?"), {first}).toInt();
        QCOMPARE(failureOf(db, loaded<TSC_LLD>(db, firstIssue, kByHand, [](TSC_LLD& i) { i.Delete(); })), QString());
        QCOMPARE(num(db, QStringLiteral("select sjtlsl from SC_RWD where ID=?"), {sheet}), 10.0);
        QCOMPARE(returnsOf(db, first), QList<double>{10});
        QCOMPARE(totalsAndLedgerDiffer(db), QString());

        const int lastIntake = db.scalar(QStringLiteral("select ID from SC_RKD where SUB_FID=?"), {last}).toInt();
        // Removing the last line's only intake zeros the sheet's finished figure and that issue's
        // return.
        QCOMPARE(failureOf(db, loaded<TSC_RKD>(db, lastIntake, kByHand, [](TSC_RKD& r) { r.Delete(); })), QString());
        QCOMPARE(num(db, QStringLiteral("select SJWGSL from SC_RWD where ID=?"), {sheet}), 0.0);
        QCOMPARE(returnsOf(db, last), QList<double>{0});
        QCOMPARE(totalsAndLedgerDiffer(db), QString());

        // With the last line gone, the sheet's gxbh falls back to X01, the remaining line with the
        // highest sequence. The deleted line's ledger rows go with it.
        QCOMPARE(failureOf(db, loaded<TSC_RWDSUB>(db, last, kByHand, [](TSC_RWDSUB& l) { l.Delete(); })), QString());
        QCOMPARE(db.scalar(QStringLiteral("select gxbh from SC_RWD where ID=?"), {sheet}).toString(), QStringLiteral("X01"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_DZ where DZ_ZID=?"), {last}), 0);
        QCOMPARE(totalsAndLedgerDiffer(db), QString());

        // DeleteIntakes removes the first line's intakes, so its remaining issue shows 0 returned.
        QCOMPARE(failureOf(db, loaded<TSC_RWDSUB>(db, first, kByHand, [](TSC_RWDSUB& l) { l.DeleteIntakes(); })), QString());
        QCOMPARE(returnsOf(db, first), QList<double>{0});
        QCOMPARE(totalsAndLedgerDiffer(db), QString());
    }

    // Storing an issue or an intake again replaces its ledger row instead of adding one.
    void resavingReplacesLedgerRows()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        int sheet = 0;
        QCOMPARE(newSheet(db, kByHand, 1, 1, QStringLiteral("RW001"), &sheet), QString());
        const int first = lineAt(db, sheet, 1);
        QCOMPARE(failureOf(db, [&] { storeLine(db, kByHand, first, {{QStringLiteral("张三"), 10}}, {{QStringLiteral("张三"), 4}}); }),
                 QString());
        const int issue = db.scalar(QStringLiteral("select ID from SC_LLD")).toInt();
        const int intake = db.scalar(QStringLiteral("select ID from SC_RKD")).toInt();
        // Two rounds of resaving with new quantities. The final round stores 13 issued and 7 good.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(failureOf(db, loaded<TSC_LLD>(db, issue, kByHand, [&](TSC_LLD& i) {
                         i.setSUB_LLSL(12 + round);
                         i.Save();
                         i.RollUpIssues();
                     })),
                     QString());
            QCOMPARE(failureOf(db, loaded<TSC_RKD>(db, intake, kByHand, [&](TSC_RKD& r) {
                         r.setSUB_ZPSL(6 + round);
                         r.Save();
                         r.RollUpIntake();
                     })),
                     QString());
        }
        // Still one ledger row each for the single issue and the single intake.
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_DZ")), 2);
        QCOMPARE(num(db, QStringLiteral("select dz_llsl from SC_DZ where dz_fid=? and dz_lx='领料'"), {issue}), 13.0);
        // After RollUpIssues, sjtlsl follows the latest 13.
        QCOMPARE(num(db, QStringLiteral("select sjtlsl from SC_RWD where ID=?"), {sheet}), 13.0);
        QCOMPARE(totalsAndLedgerDiffer(db), QString());
    }

    // The priority dialog: 2 completes the sheet; leaving 2 re-opens it in the state chosen.
    void statusFromPriorityDialog()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        addSheetRow(db, 1, QStringLiteral("RW001"), 1, 1);
        addLineRow(db, 11, 1, QStringLiteral("C01"), 1, true, 1);
        const struct {
            int status, priority;
            const char* stored; // ZT/wgzt/scxh/shy
        } steps[] = {{1, 3, "1/0/3/"}, {2, 1, "2/1/1/王主管"}, {1, 2, "1/0/2/"}, {2, 4, "2/1/4/王主管"}, {0, 5, "0/0/5/"}};
        for (const auto& st : steps) {
            QCOMPARE(failureOf(db, loaded<TSC_RWD>(db, 1, kByHand, [&](TSC_RWD& s) {
                         s.setZT(st.status);
                         s.setscxh(st.priority);
                         s.ApplyStatus();
                     })),
                     QString());
            QSqlQuery q = db.exec(QStringLiteral("select ZT, wgzt, scxh, shy from SC_RWD where ID=1"));
            QVERIFY(q.next());
            QCOMPARE(QStringLiteral("%1/%2/%3/%4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                         .arg(q.value(3).toString()),
                     QString::fromUtf8(st.stored));
        }
    }

    void accumulatedHours()
    {
        const QDateTime start(kDay, QTime(8, 0));
        // Hours between two times, in either order: 90 minutes gives 1.5.
        QCOMPARE(TSC_RWDSUB::AccumulatedHours(start, start.addSecs(90 * 60)), 1.5);
        QCOMPARE(TSC_RWDSUB::AccumulatedHours(start.addSecs(90 * 60), start), 1.5);
        // 100 seconds is 0.0277… hours, which comes back rounded to two places as 0.03.
        QCOMPARE(TSC_RWDSUB::AccumulatedHours(start, start.addSecs(100)), 0.03);
        // A missing time on either side gives 0.
        QCOMPARE(TSC_RWDSUB::AccumulatedHours(start, QDateTime()), 0.0);
        QCOMPARE(TSC_RWDSUB::AccumulatedHours(QDateTime(), start), 0.0);

        TestDb t;
        Db& db = t.db();
        workshop(db);
        addSheetRow(db, 1, QStringLiteral("RW001"), 1, 1);
        addLineRow(db, 11, 1, QStringLiteral("C01"), 1, true);
        QCOMPARE(failureOf(db, loaded<TSC_RWDSUB>(db, 11, kByHand, [&](TSC_RWDSUB& l) {
                     l.setSUB_JSKSRQ(start);
                     l.setSUB_LJSJ(1e6); // counted from no date
                     l.Save();
                 })),
                 QString());
        // With only a start date, the stored hours fall to 0 whatever was set.
        QCOMPARE(num(db, QStringLiteral("select SUB_LJSJ from SC_RWDSUB where ID=11")), 0.0);

        // Approval sets both dates and the hours with them; "取消完成" clears all three.
        db.execCount(QStringLiteral("update SC_RWDSUB set SUB_LJSJ=99 where ID=11"));
        addLineRow(db, 12, 1, QStringLiteral("X01"), 2, false); // keeps the sheet open
        addIssueRow(db, 1, 11, QStringLiteral("张三"), 5);
        addIntakeRow(db, 1, 11, QStringLiteral("张三"), 5);
        // Issue at 08:00 and intake 150 minutes later. Approval takes the dates from these rows
        // and stores 150 / 60 = 2.5 hours.
        db.execCount(QStringLiteral("update SC_LLD set sub_flrq1=? where ID=1"), {start});
        db.execCount(QStringLiteral("update SC_RKD set sub_rkrq1=? where ID=1"), {start.addSecs(150 * 60)});
        const QString hours = QStringLiteral("select SUB_LJSJ from SC_RWDSUB where ID=11");
        QCOMPARE(failureOf(db, loaded<TSC_RWDSUB>(db, 11, kByHand, [](TSC_RWDSUB& l) { l.Approve(); })), QString());
        QCOMPARE(num(db, hours), 2.5);
        QCOMPARE(failureOf(db, loaded<TSC_RWDSUB>(db, 11, kByHand, [](TSC_RWDSUB& l) { l.CancelApprove(); })), QString());
        QCOMPARE(num(db, hours), 0.0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWDSUB where ID=11 and SUB_JSKSRQ is null and SUB_JSJSRQ is null")), 1);
    }

    // Forty issues: the line's worker list keeps the whole names that fit its 100 characters
    // and the line stores (the server would refuse a longer text).
    void manyIssuesStillStore()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        addSheetRow(db, 1, QStringLiteral("RW001"), 1, 1);
        addLineRow(db, 11, 1, QStringLiteral("C01"), 1, false);
        std::vector<IssueIn> issues;
        for (int k = 0; k < 40; ++k)
            issues.push_back({k % 2 ? QStringLiteral("李四") : QStringLiteral("张三"), 1});
        QCOMPARE(failureOf(db, [&] { storeLine(db, kByHand, 11, issues, {{QStringLiteral("张三"), 40}}); }), QString());
        const QString workers = db.scalar(QStringLiteral("select sub_czy from SC_RWDSUB where ID=11")).toString();
        // Each name adds a space plus two characters. So 33 names make 99 characters, and a 34th
        // would reach 102, past the limit of 100.
        QCOMPARE(workers.size(), 99);
        QVERIFY(workers.startsWith(QStringLiteral(" 张三 李四 张三")));
        // The 33rd name sits at even position 32, so it belongs to the first worker.
        QVERIFY(workers.endsWith(QStringLiteral(" 张三")));
        // The list is cut, but every issue is still stored.
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_LLD where SUB_FID=11")), 40);
        QCOMPARE(totalsAndLedgerDiffer(db), QString());
    }

    // Two quota rows for one item and process: the earlier row (lowest AUTOID) is the rate,
    // whatever order the server hands the rows out in.
    void firstQuotaRowWins()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        db.execCount(QStringLiteral("insert into JC_GXDEINFO(AUTOID, GXBH, WPID, DJJE, BFJE) values(50,'C01',2,7,0)"));
        db.execCount(QStringLiteral("insert into JC_GXDEINFO(AUTOID, GXBH, WPID, DJJE, BFJE) values(40,'C01',2,2,0)"));
        db.execCount(QStringLiteral("update JC_GXDEINFO set BFJE=0 where AUTOID=40")); // moves the row last on the server
        // Item 2 has no workshop quota for C01, so only the two rows inserted here compete. AUTOID
        // 40 with rate 2 wins over AUTOID 50 with rate 7.
        QCOMPARE(PieceRate(db, PieceWork, false, QStringLiteral("C01"), QStringLiteral("张三"), 2), 2.0);
    }

    // Two clients approve the sheet's last two open lines (both last-process lines) at the
    // same moment: the second waits for the first and completes the sheet.
    void twoClientsApproveTheLastLines()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        addSheetRow(db, 1, QStringLiteral("RW001"), 1, 1);
        addLineRow(db, 11, 1, QStringLiteral("C01"), 1, false, 1);
        addLineRow(db, 12, 1, QStringLiteral("X01"), 2, true);
        addLineRow(db, 13, 1, QStringLiteral("M01"), 3, true);
        for (int line : {12, 13}) {
            addIssueRow(db, line, line, QStringLiteral("张三"), 5);
            addIntakeRow(db, line, line, QStringLiteral("张三"), 5);
        }
        const auto errors = overlapping(t.settings(), [](Db& own, int n) {
            TSC_RWDSUB line(own, kByHand);
            line.LoadById(12 + n);
            line.Approve();
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWDSUB where SUB_FID=1 and SUB_ZT=1")), 3);
        // count reads the single wgzt value here, and 1 means the sheet completed.
        QCOMPARE(count(db, QStringLiteral("select wgzt from SC_RWD where ID=1")), 1);
    }

    // Two clients store part production lines of two sheets and re-store two stock notes
    // holding the same items in opposite order, over and over: nobody waits for ever, every
    // command commits, every id is drawn once.
    void twoClientsStoreSheetsAndNotes()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        // The stock notes below are stored against warehouse 1.
        db.execCount(QStringLiteral("insert into JC_CKINFO(ID, CK_NO, CK_MC) values(1,'01','主仓')"));
        int sheets[2] = {0, 0};
        for (int n : {0, 1})
            QCOMPARE(newSheet(db, kByHand, 1, 1, QStringLiteral("RW00%1").arg(n + 1), &sheets[n]), QString());
        // Builds a stock note, or reloads it when id is nonzero, and stores it with one line of
        // quantity 1 per listed item. sign picks type 13 for +1 and 23 for −1 and is copied to
        // each line's sub_fg.
        auto note = [&](Db& on, int id, const QString& number, int sign, std::vector<int> items) {
            tdbjl h(on);
            if (id)
                h.LoadById(id);
            h.setDJLX(sign > 0 ? 13 : 23);
            h.setDJRQ(kDay);
            h.setdjbh(number);
            h.setckid(1);
            std::vector<std::unique_ptr<tdbjlsub>> lines;
            for (int item : items) {
                auto l = std::make_unique<tdbjlsub>(on);
                l->setsub_wpid(item);
                l->setsub_wpsl(1);
                l->setsub_fg(sign);
                lines.push_back(std::move(l));
            }
            h.StoreWithLines(lines);
            return h.ID();
        };
        int notes[2] = {0, 0};
        QCOMPARE(failureOf(db, [&] {
                     // QR1 adds items 1 and 2 twice each. QC1 and QC2 take each item once in
                     // opposite orders, so the two clients touch the same items in reverse order.
                     note(db, 0, QStringLiteral("QR1"), 1, {1, 2, 1, 2});
                     notes[0] = note(db, 0, QStringLiteral("QC1"), -1, {1, 2});
                     notes[1] = note(db, 0, QStringLiteral("QC2"), -1, {2, 1});
                 }),
                 QString());
        constexpr int kRounds = 12;
        QStringList errors[2];
        inTwoClients(t.settings(), [&](Db& own, int n) {
            const int line = lineAt(own, sheets[n], 1);
            const auto fail = [&](const QString& e) { errors[n] << e; };
            for (int round = 0; round < kRounds; ++round) {
                // Each round stores three issues and two intakes on the line, then re-stores the
                // client's note. A failure from either command goes to errors[n] instead of
                // stopping the loop.
                RunCommand(own, [&] {
                    storeLine(own, kByHand, line, {{QStringLiteral("张三"), 4}, {QStringLiteral("李四"), 3}, {QStringLiteral("张三"), 1}},
                              {{QStringLiteral("张三"), 2}, {QStringLiteral("李四"), 1}});
                }, fail);
                RunCommand(own, [&] { note(own, notes[n], QStringLiteral("QC%1").arg(n + 1), -1, n ? std::vector{2, 1} : std::vector{1, 2}); },
                           fail);
            }
        });
        QCOMPARE(errors[0], QStringList());
        QCOMPARE(errors[1], QStringList());
        QCOMPARE(totalsAndLedgerDiffer(db), QString());
        // Storing again replaces rows: 3 issues and 2 intakes per sheet give 6 and 4, and the six
        // issue ids are distinct.
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_LLD")), 6);
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RKD")), 4);
        QCOMPARE(count(db, QStringLiteral("select count(distinct ID) from SC_LLD")), 6);
        // 4 + 2 + 2 note lines remain after all rounds.
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub")), 8);
        // Item 1 in warehouse 1: +2 from QR1, −1 each from QC1 and QC2, leaving 0.
        QCOMPARE(StockOfItem(db, 1, 1, QString()), 0.0);
    }

    void processingCards()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        // Stores a card for item 1 on route 1 with planned quantity 10 and 3 hours. A plan of 0
        // makes the card create a new plan first. Returns the id, or −1 when storing fails.
        auto card = [&](const QString& no, const QString& process, int last, const QString& mode, int plan) {
            int id = 0;
            const QString failure = failureOf(db, [&] {
                TGX_GXJG c(db);
                c.setJG_NO(no);
                c.setwpid(1);
                c.setgyid(1);
                c.setgxbh(process);
                c.setisendgx(last);
                c.setSC_XDRQ(kDay);
                c.setSC_JHSL(10);
                c.setSC_JSFS(mode);
                c.setSC_SJ(3);
                c.setFID(plan);
                if (plan == 0)
                    c.CreatePlan();
                c.Save();
                id = c.ID();
            });
            return failure.isEmpty() ? id : -1;
        };
        const int a = card(QStringLiteral("K001"), QStringLiteral("C01"), 0, QStringLiteral("计件"), 0);
        // The new plan's id is read back from the card's FID.
        const int plan = db.scalar(QStringLiteral("select FID from GX_GXJG where ID=?"), {a}).toInt();
        QVERIFY(plan > 0);
        const int b = card(QStringLiteral("K002"), QStringLiteral("M01"), 1, QStringLiteral("计时"), plan);
        QVERIFY(b > 0);
        // Reusing the number K001 is refused even for another process.
        QCOMPARE(card(QStringLiteral("K001"), QStringLiteral("X01"), 0, QStringLiteral("计件"), plan), -1); // number taken
        // A zero planned quantity is refused by the setter before anything is stored.
        QCOMPARE(failureOf(db, [&] {
                     TGX_GXJG c(db);
                     c.setSC_JHSL(0);
                 }),
                 QStringLiteral("错误:计划数量不能小于或等于零!!!"));

        auto onCard = [&](int id, std::function<void(TGX_GXJG&)> act) {
            return failureOf(db, [&] {
                TGX_GXJG c(db);
                c.LoadById(id);
                act(c);
            });
        };
        // The route process after C01 is X01. M01 is the route's last, so nothing follows it.
        QCOMPARE(onCard(a, [](TGX_GXJG& c) { QCOMPARE(c.NextRouteProcess(), QStringLiteral("X01")); }), QString());
        QCOMPARE(onCard(b, [](TGX_GXJG& c) { QCOMPARE(c.NextRouteProcess(), QString()); }), QString());

        // The steps run in order on card a, each relying on the state the earlier ones left.
        const struct {
            const char* name;
            std::function<void(TGX_GXJG&)> act;
            const char* message; // empty: goes through
        } road[] = {
            {"issue before production", [](TGX_GXJG& c) { c.ConfirmIssue(); }, "生产计划还没有确认，故不能领料!!!"},
            {"edit issue tab", [](TGX_GXJG& c) { c.CheckEditable(2); }, "生产计划还没有确认，故不能领料!!!"},
            {"confirm production", [](TGX_GXJG& c) { c.ConfirmProduction(); }, ""},
            {"confirm production again", [](TGX_GXJG& c) { c.ConfirmProduction(); }, "此单已经审核，不能再次审核!!!"},
            {"edit production tab", [](TGX_GXJG& c) { c.CheckEditable(1); }, "已经审核的不能修改!!!"},
            {"issue nothing", [](TGX_GXJG& c) { c.ConfirmIssue(); }, "领料数量不能小于零!!!"},
            {"issue 10", [](TGX_GXJG& c) { c.setLY_SFSL(10); c.ConfirmIssue(); }, ""},
            {"reverse production", [](TGX_GXJG& c) { c.CancelProduction(); }, "此单已经领料了，故不能修改!!!"},
            {"stock-in before inspection", [](TGX_GXJG& c) { c.ConfirmStockIn(); }, "没有检验好,故不能入库操作"},
            {"inspect", [](TGX_GXJG& c) { c.ConfirmInspection(); }, ""},
            {"edit inspection tab", [](TGX_GXJG& c) { c.CheckEditable(3); }, "此单已经审核，故不能修改"},
            {"reverse issue", [](TGX_GXJG& c) { c.CancelIssue(); }, "此单已经检验，故不能领料!!!"},
            {"stock-in 8", [](TGX_GXJG& c) { c.setRK_RKZPSL(8); c.ConfirmStockIn(); }, ""},
            {"reverse inspection", [](TGX_GXJG& c) { c.CancelInspection(); }, "此单已经入库，故不能修改"},
            {"edit stock-in tab", [](TGX_GXJG& c) { c.CheckEditable(4); }, "已经审核了，故不能修改!!!"},
        };
        for (const auto& step : road) {
            const QString expected = *step.message ? QStringLiteral("错误:") + QString::fromUtf8(step.message) : QString();
            QVERIFY2(onCard(a, step.act) == expected, step.name);
        }
        // Piece rate: quota 2.5 × 8; every card of the plan learns the good quantity.
        QCOMPARE(num(db, QStringLiteral("select JQGZ from GX_GXJG where ID=?"), {a}), 20.0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from GX_GXJG where FID=? and hgsl=8"), {plan}), 2);
        // The plan stays open while only the first card is stocked in.
        QCOMPARE(count(db, QStringLiteral("select djzt from SC_JHJGD where ID=?"), {plan}), 0);

        // The last process: time rate 20 × 3 hours, and the plan completes with it.
        for (auto act : {std::function<void(TGX_GXJG&)>([](TGX_GXJG& c) { c.ConfirmProduction(); }),
                         std::function<void(TGX_GXJG&)>([](TGX_GXJG& c) { c.setLY_SFSL(8); c.ConfirmIssue(); }),
                         std::function<void(TGX_GXJG&)>([](TGX_GXJG& c) { c.ConfirmInspection(); }),
                         std::function<void(TGX_GXJG&)>([](TGX_GXJG& c) { c.setRK_RKZPSL(7); c.ConfirmStockIn(); })})
            QCOMPARE(onCard(b, act), QString());
        QCOMPARE(num(db, QStringLiteral("select SJGZ from GX_GXJG where ID=?"), {b}), 60.0);
        QCOMPARE(count(db, QStringLiteral("select djzt from SC_JHJGD where ID=?"), {plan}), 1);
        // Reversing the last card's stock-in re-opens the plan.
        QCOMPARE(onCard(b, [](TGX_GXJG& c) { c.CancelStockIn(); }), QString());
        QCOMPARE(count(db, QStringLiteral("select djzt from SC_JHJGD where ID=?"), {plan}), 0);
        QCOMPARE(onCard(a, [](TGX_GXJG& c) { c.CancelStockIn(); }), QString());
        // Reversing card a's stock-in clears both its wages, and a second reversal is refused.
        QCOMPARE(num(db, QStringLiteral("select JQGZ + SJGZ from GX_GXJG where ID=?"), {a}), 0.0);
        QCOMPARE(onCard(a, [](TGX_GXJG& c) { c.CancelStockIn(); }), QStringLiteral("错误:此单已经取消审核，故不能再次反审"));

        // A confirmed card stays; the last card of a plan takes the plan with it.
        QCOMPARE(onCard(a, [](TGX_GXJG& c) { c.Delete(); }), QStringLiteral("错误:生产计划已经审核过了的，不能删除!!!"));
        // c1 starts a new plan and c2 joins it. Deleting c1 leaves the plan in place, while
        // deleting c2, its last card, removes it.
        const int c1 = card(QStringLiteral("K010"), QStringLiteral("C01"), 0, QStringLiteral("计件"), 0);
        const int other = db.scalar(QStringLiteral("select FID from GX_GXJG where ID=?"), {c1}).toInt();
        const int c2 = card(QStringLiteral("K011"), QStringLiteral("X01"), 1, QStringLiteral("计件"), other);
        QCOMPARE(onCard(c1, [](TGX_GXJG& c) { c.Delete(); }), QString());
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_JHJGD where ID=?"), {other}), 1);
        QCOMPARE(onCard(c2, [](TGX_GXJG& c) { c.Delete(); }), QString());
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_JHJGD where ID=?"), {other}), 0);
    }

    void outsourcingNote()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        addSheetRow(db, 1, QStringLiteral("RW001"), 1, 1);
        addLineRow(db, 13, 1, QStringLiteral("W01"), 1, false, 0, true);
        addLineRow(db, 14, 1, QStringLiteral("W01"), 2, true, 1, true);
        auto note = [&](const QString& process, const QString& unit, const QDate& due) {
            int id = 0;
            const QString failure = failureOf(db, [&] {
                TWH_LL n(db);
                // Note numbers come from the current WH_LL count, so each attempt gets WW plus
                // that count.
                n.setDJBH(QStringLiteral("WW%1").arg(count(db, QStringLiteral("select count(*) from WH_LL"))));
                n.setGXBH(process);
                n.setDWMC(unit);
                n.setjhrq(due);
                n.Save();
                id = n.ID();
            });
            return failure.isEmpty() ? QString::number(id) : failure;
        };
        // Each of process, unit and due date is refused when empty.
        QCOMPARE(note(QString(), QStringLiteral("外协厂"), kDay), QStringLiteral("错误:工序名称不能为空!!!"));
        QCOMPARE(note(QStringLiteral("W01"), QString(), kDay), QStringLiteral("错误:单位名称不能为空!!!"));
        QCOMPARE(note(QStringLiteral("W01"), QStringLiteral("外协厂"), QDate()), QStringLiteral("错误:交货日期不能为空!!!"));
        const int id = note(QStringLiteral("W01"), QStringLiteral("外协厂"), kDay).toInt();
        QVERIFY(id > 0);
        // Both issues go to the first outside unit and carry the note's id. RollUp then refreshes
        // each line's totals.
        addIssueRow(db, 1, 13, QStringLiteral("外协厂"), 4, id);
        addIssueRow(db, 2, 14, QStringLiteral("外协厂"), 6, id);
        TSC_RWDSUB::RollUp(db, 13);
        TSC_RWDSUB::RollUp(db, 14);
        auto onNote = [&](std::function<void(TWH_LL&)> act) {
            return failureOf(db, [&] {
                TWH_LL n(db);
                n.LoadById(id);
                act(n);
            });
        };
        QCOMPARE(onNote([](TWH_LL& n) { n.Delete(); }), QStringLiteral("错误:已经审核了，故不能删除!!!"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_LLD")), 2);
        // ToggleApproval flips djzt between 1 and 0.
        QCOMPARE(onNote([](TWH_LL& n) { n.ToggleApproval(); }), QString());
        QCOMPARE(count(db, QStringLiteral("select djzt from WH_LL where ID=?"), {id}), 1);
        QCOMPARE(onNote([](TWH_LL& n) { n.ToggleApproval(); }), QString());
        QCOMPARE(count(db, QStringLiteral("select djzt from WH_LL where ID=?"), {id}), 0);
        db.execCount(QStringLiteral("update SC_RWDSUB set SUB_ZT=0 where ID=14"));
        QCOMPARE(onNote([](TWH_LL& n) { n.Delete(); }), QString());
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_LLD")), 0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from WH_LL")), 0);
        QCOMPARE(totalsAndLedgerDiffer(db), QString());
    }
};

QTEST_GUILESS_MAIN(TstProduction)
#include "tst_production.moc"
