/*
 * Checks outsourcing notes end to end against a small seeded workshop: storing, re-saving and
 * deleting a note, and the process lines, issue rows and issued totals each step leaves behind.
 * Every test builds a fresh TestDb and seeds it with workshop(). It then drives
 * StoreOutsourcedNote and DeleteOutsourcedNote through store() and failureOf(), which give the
 * failure message, or an empty string on success. Refusal cases check that no table gained a row.
 * The concurrent case gives each thread its own connection and checks that both notes land on a
 * single process line.
 */
#include "data/objects/outsourcing.h"
#include "prodfixture.h"
#include "support/testdb.h"

#include <QtTest>
#include <thread>

using namespace pm;
using namespace pm::test;

namespace {

// The same settings object is passed to every store, delete and intake in this file.
const ProductionSettings kSt{0, 0, QStringLiteral("王主管")};

// 车 C01 in-house, 热处理 W01 outsourced. Sheet 1 has both lines (11, 12), sheets 2 and 3 only
// 车 (21, 31). Sheet 2 plans its feed of 12 from kDay to kDay+9.
void workshop(Db& db)
{
    addProcess(db, QStringLiteral("C01"), QStringLiteral("车"));
    addProcess(db, QStringLiteral("W01"), QStringLiteral("热处理"), QString(), 0, true);
    addItem(db, 1, QStringLiteral("00001"), QStringLiteral("00000"));
    addItem(db, 2, QStringLiteral("00002"), QStringLiteral("00000"));
    addPerson(db, QStringLiteral("P01"), QStringLiteral("张三"), false);
    addPerson(db, QStringLiteral("U01"), QStringLiteral("外协厂"), true);
    addSheetRow(db, 1, QStringLiteral("RW001"), 1, 0);
    addSheetRow(db, 2, QStringLiteral("RW002"), 1, 0);
    addSheetRow(db, 3, QStringLiteral("RW003"), 2, 0);
    // Gives sheet 2 a feed quantity of 12 and an end date of kDay+9. The W01 line that a note
    // later creates for sheet 2 copies them into sub_jltlsl and SUB_JLWGRQ, as the first test
    // checks.
    db.execCount(QStringLiteral("update SC_RWD set jltlsl=12, JLJSRQ=? where ID=2"), {kDay.addDays(9)});
    addLineRow(db, 11, 1, QStringLiteral("C01"), 1, false);
    addLineRow(db, 12, 1, QStringLiteral("W01"), 2, true, 0, true);
    addLineRow(db, 21, 2, QStringLiteral("C01"), 1, false);
    addLineRow(db, 31, 3, QStringLiteral("C01"), 1, false);
    // Rolls each seeded line up once, so its stored totals match its rows before any note touches
    // it; totalsAndLedgerDiffer is later compared from this state.
    for (int line : {11, 12, 21, 31})
        TSC_RWDSUB::RollUp(db, line);
}

// The defaults are the outsourced process and the outsourced unit from workshop(). The refusal
// rows swap either one out, and can clear the delivery date set here to five days after the note
// date.
OutsourcedNote header(const QString& process = QStringLiteral("W01"), const QString& unit = QStringLiteral("外协厂"))
{
    OutsourcedNote n;
    n.djbh = QStringLiteral("WW001");
    n.djrq = kDay;
    n.gxbh = process;
    n.dwmc = unit;
    n.jhrq = kDay.addDays(5);
    return n;
}

OutsourcedNoteLine lineOf(int sheet, double qty)
{
    // In workshop(), sheet 3 belongs to item 2 and sheets 1 and 2 to item 1, so each line carries
    // its sheet's item. For example, lineOf(3, 4) gives sheet 3, code RW003, item 2, issued on
    // kDay, quantity 4.
    const int item = sheet == 3 ? 2 : 1;
    return {sheet, QStringLiteral("RW00%1").arg(sheet), item, kDay, qty, 0, QString()};
}

// The error text, or the note id when stored.
QString store(Db& db, const OutsourcedNote& n, const std::vector<OutsourcedNoteLine>& lines)
{
    // The id is set only if the store returns, so callers get either a positive id as text or the
    // failure message. A message turns into 0 under toInt, which makes the note > 0 checks fail
    // and print it.
    int id = 0;
    const QString failure = failureOf(db, [&] { id = StoreOutsourcedNote(db, kSt, n, lines); });
    return failure.isEmpty() ? QString::number(id) : failure;
}

int lineOfSheet(Db& db, int sheet)
{
    return db.scalar(QStringLiteral("select ID from SC_RWDSUB where SUB_FID=? and SUB_GXBH='W01'"), {sheet}).toInt();
}

} // namespace

class TstOutsourcing : public QObject {
    Q_OBJECT
private slots:
    // A new line for a sheet without the process, two issues on one line, and every line the
    // note touched, now or before a re-save, with its issued total and returns up to date.
    void storeMakesLinesAndSettlesEveryTouchedLine()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        const QString first = store(db, header(), {lineOf(1, 4), lineOf(2, 3), lineOf(2, 2)});
        const int note = first.toInt();
        QVERIFY2(note > 0, qPrintable(first));

        // The line the store created for sheet 2. Its expected fields: sequence 2, as seeded for
        // W01 on sheet 1; feed 12 and end date kDay+9, from the sheet update in workshop(); issued
        // total 5, which is 3 + 2.
        const int made = lineOfSheet(db, 2);
        QSqlQuery q = db.exec(QStringLiteral("select SUB_WHF, SUB_JSFS, sub_jgxh, SUB_JLSL, sub_jltlsl, SUB_JLKSRQ, SUB_JLWGRQ, "
                                             "SUB_RWDH, sub_wpid, SUB_TLSL from SC_RWDSUB where ID=?"),
                              {made});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(2).toInt(), 2);
        QCOMPARE(toNumber(q.value(3)), 10.0);
        QCOMPARE(toNumber(q.value(4)), 12.0);
        QCOMPARE(toDate(q.value(5)), kDay);
        QCOMPARE(toDate(q.value(6)), kDay.addDays(9));
        QCOMPARE(q.value(7).toString(), QStringLiteral("RW002"));
        QCOMPARE(q.value(8).toInt(), 1);
        QCOMPARE(toNumber(q.value(9)), 5.0);
        // Releases the open result before further statements run on the same connection.
        q.finish();
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_LLD where SUB_FID=? and wh_fid=?"), {made, note}), 2);
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWDSUB where SUB_GXBH='W01'")), 2);
        QCOMPARE(num(db, QStringLiteral("select SUB_TLSL from SC_RWDSUB where ID=12")), 4.0);
        QCOMPARE(totalsAndLedgerDiffer(db), QString());

        // 4 of the 5 sent on sheet 2 came back; the re-save moves sheet 1's pieces to sheet 3 and
        // ends on sheet 3, yet sheet 1's line drops to 0 and sheet 2's returns are handed out.
        QCOMPARE(failureOf(db, [&] {
                     TSC_RKD back(db, kSt);
                     back.setSUB_FID(made);
                     back.setSUB_ZID(2);
                     back.setSUB_CZY(QStringLiteral("外协厂"));
                     back.setSUB_RKRQ(kDay);
                     back.setSUB_ZPSL(4);
                     back.setSUB_WPID(1);
                     back.setSUB_GXBH(QStringLiteral("W01"));
                     back.Save();
                     back.RollUpIntake();
                 }),
                 QString());
        // The re-save keeps the note id, drops sheet 1, and adds 4 for sheet 3. It must return the
        // same id.
        OutsourcedNote again = header();
        again.id = note;
        QCOMPARE(store(db, again, {lineOf(2, 3), lineOf(2, 2), lineOf(3, 4)}), first);
        QCOMPARE(num(db, QStringLiteral("select SUB_TLSL from SC_RWDSUB where ID=12")), 0.0);
        QCOMPARE(num(db, QStringLiteral("select SUB_TLSL from SC_RWDSUB where ID=?"), {lineOfSheet(db, 3)}), 4.0);
        // count returns the single integer selected, here the sequence of sheet 3's new W01 line:
        // 2, like the line made for sheet 2.
        QCOMPARE(count(db, QStringLiteral("select sub_jgxh from SC_RWDSUB where ID=?"), {lineOfSheet(db, 3)}), 2);
        // The 4 returned pieces are spread over the two issues in order: 3 to the first issue of
        // 3, and the remaining 1 to the issue of 2.
        QCOMPARE(returnsOf(db, made), (QList<double>{3, 1}));
        // Three issue rows remain on the note: 3 and 2 for sheet 2, and 4 for sheet 3.
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_LLD where wh_fid=?"), {note}), 3);
        QCOMPARE(totalsAndLedgerDiffer(db), QString());

        // Deleting the note leaves no WH_LL or SC_LLD rows, and totals still agree with the
        // ledger.
        QCOMPARE(failureOf(db, [&] { DeleteOutsourcedNote(db, kSt, note); }), QString());
        QCOMPARE(count(db, QStringLiteral("select count(*) from WH_LL")), 0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_LLD")), 0);
        QCOMPARE(totalsAndLedgerDiffer(db), QString());
    }

    // Every refusal rolls the whole note back.
    void refusals_data()
    {
        // due and issueDate are flags. When false, the test clears the note's delivery date or the
        // second line's issue date.
        QTest::addColumn<QString>("process");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("due");
        QTest::addColumn<bool>("issueDate");
        QTest::addColumn<QString>("message");
        QTest::newRow("no process") << QString() << q("外协厂") << true << true << q("错误:工序名称不能为空!!!");
        QTest::newRow("no unit") << q("W01") << QString() << true << true << q("错误:单位名称不能为空!!!");
        QTest::newRow("no delivery date") << q("W01") << q("外协厂") << false << true << q("错误:交货日期不能为空!!!");
        QTest::newRow("no issue date") << q("W01") << q("外协厂") << true << false << q("错误:发料日期不能为空!!!");
        QTest::newRow("unknown unit") << q("W01") << q("无名厂") << true << true << q("错误:录入的人员不存在,请重新录入");
        // 张三 exists as a person but was seeded with false where the unit was seeded with true. C01
        // was seeded without the flag that W01 has. Both cases get the same mismatch message.
        QTest::newRow("worker as unit") << q("W01") << q("张三") << true << true << q("错误:选择单位不符");
        QTest::newRow("in-house line") << q("C01") << q("外协厂") << true << true << q("错误:选择单位不符");
    }

    void refusals()
    {
        QFETCH(QString, process);
        QFETCH(QString, unit);
        QFETCH(bool, due);
        QFETCH(bool, issueDate);
        QFETCH(QString, message);
        TestDb t;
        Db& db = t.db();
        workshop(db);
        OutsourcedNote n = header(process, unit);
        if (!due)
            n.jhrq = QDate();
        OutsourcedNoteLine l = lineOf(2, 3);
        if (!issueDate)
            l.flrq = QDate();
        // The first line, for sheet 1, is valid on its own. The refusal must still discard it
        // along with everything else.
        QCOMPARE(store(db, n, {lineOf(1, 1), l}), message);
        for (const char* table : {"WH_LL", "SC_LLD", "SC_DZ"})
            QCOMPARE(count(db, QStringLiteral("select count(*) from ") + QLatin1String(table)), 0);
        // Still only the four seeded lines, so no W01 line was left for sheet 2.
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWDSUB")), 4);
    }

    // A finished process line keeps its issues: re-save and delete are refused, and so is a
    // new note on it.
    void finishedLineRefuses()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        const int note = store(db, header(), {lineOf(1, 4), lineOf(2, 3)}).toInt();
        QVERIFY(note > 0);
        // Marks line ID 12, which this note issued to, as finished.
        db.execCount(QStringLiteral("update SC_RWDSUB set SUB_ZT=1 where ID=12"));
        OutsourcedNote again = header();
        again.id = note;
        const QString refused = QStringLiteral("错误:已经审核了，故不能删除!!!");
        // The re-save is refused even though its new content touches only sheet 2, because the
        // stored note already has an issue on line ID 12.
        QCOMPARE(store(db, again, {lineOf(2, 1)}), refused);
        QCOMPARE(failureOf(db, [&] { DeleteOutsourcedNote(db, kSt, note); }), refused);
        OutsourcedNote other = header();
        other.djbh = QStringLiteral("WW002");
        // A different note that targets the finished line gets its own message.
        QCOMPARE(store(db, other, {lineOf(1, 1)}), QStringLiteral("错误:此单已经审核过，故不能保存"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_LLD where wh_fid=?"), {note}), 2);
        QCOMPARE(count(db, QStringLiteral("select count(*) from WH_LL")), 1);
        QCOMPARE(totalsAndLedgerDiffer(db), QString());
    }

    // Two clients store notes for the same sheet at once: two notes with their own ids, and
    // one process line carrying both.
    void twoClientsStoreAtOnce()
    {
        TestDb t;
        Db& db = t.db();
        workshop(db);
        // Each thread opens its own Db with these settings under its own connection name, since a
        // Qt database connection is used only from the thread that created it.
        const ConnectionSettings cs = t.settings();
        QString results[2];
        auto client = [&](int n) {
            Db own(cs, QStringLiteral("client%1").arg(n));
            // If the connection cannot be opened, the result stays empty, which turns into 0 and
            // fails the checks below.
            if (!own.open())
                return;
            OutsourcedNote h = header();
            h.djbh = QStringLiteral("WW00%1").arg(n + 1);
            // Client 0 issues 1 on sheet 2 and client 1 issues 2; both issue 1 on sheet 3.
            results[n] = store(own, h, {lineOf(2, n + 1), lineOf(3, 1)});
        };
        std::thread a(client, 0), b(client, 1);
        a.join();
        b.join();
        QVERIFY2(results[0].toInt() > 0, qPrintable(results[0]));
        QVERIFY2(results[1].toInt() > 0, qPrintable(results[1]));
        QVERIFY(results[0] != results[1]);
        // Both notes share a single W01 line on sheet 2, carrying 1 + 2 = 3.
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWDSUB where SUB_FID=2 and SUB_GXBH='W01'")), 1);
        QCOMPARE(num(db, QStringLiteral("select SUB_TLSL from SC_RWDSUB where ID=?"), {lineOfSheet(db, 2)}), 3.0);
        QCOMPARE(totalsAndLedgerDiffer(db), QString());
    }
};

QTEST_GUILESS_MAIN(TstOutsourcing)
#include "tst_outsourcing.moc"
