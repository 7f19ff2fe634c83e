/*
 * Checks the rules the item, process, route-step, quota and unit-fee objects apply when they save
 * and delete. Every slot starts from a fresh TestDb, sets up rows directly with the fixture
 * helpers, then works through the objects and checks the tables. Item saves are expected to give
 * tree codes and levels, to keep parent child counts, and to keep each item's quota rows in step
 * with its route. Step saves are expected to reach every item on their route. Refused commands run
 * through RunCommand, which must report the expected message and leave the tables as they were.
 * The last case checks the stock figures worked out from warehouse note lines and task-sheet
 * plans.
 */
#include "data/objects/dblink.h"
#include "data/objects/items.h"
#include "data/objects/process.h"
#include "data/objects/quota.h"
#include "fixture.h"
#include "support/testdb.h"

#include <QtTest>
#include <functional>

using namespace pm;
using namespace pm::test;

namespace {

struct ItemRow {
    QString code, parent;
};

// Creates the item through TJC_WPINFO so that Save assigns its code and level and updates the
// parent. Returns the generated ID.
int newItem(Db& db, const QString& parent, int route = 0, const QString& name = QStringLiteral("零件"))
{
    TJC_WPINFO w(db);
    w.setWP_MC(name);
    w.setWP_SJBM(parent);
    w.setwp_gyid(route);
    w.Save();
    return w.ID();
}

// Loads the item first so that Delete runs the object's delete rules and cleanup, which a raw SQL
// delete would skip.
void deleteItem(Db& db, int id)
{
    TJC_WPINFO w(db);
    w.LoadById(id);
    w.Delete();
}

// Child count and flag the parent row carries.
QString parentMarks(Db& db, const QString& code)
{
    // Returns "count|flag", for example "2|*" for a parent with two children. coalesce turns a
    // null flag into an empty string, so the result reads "0|" rather than depending on how null
    // converts.
    QSqlQuery r = db.exec(QStringLiteral("select WP_XJCS, coalesce(WP_SFXJ,'') from JC_WPINFO where WP_CCBM=?"), {code});
    r.next();
    return QString::number(r.value(0).toInt()) + QLatin1Char('|') + r.value(1).toString();
}

// Builds a delete command for RunCommand. db is captured by reference, so it must outlive the
// returned function; key is captured by value.
template <class T>
std::function<void()> deleteOf(Db& db, const QVariant& key)
{
    return [&db, key] {
        T o(db);
        o.LoadById(key);
        o.Delete();
    };
}

// Loads the step and applies the change before saving, so only the edited field differs. If the
// step is missing, QVERIFY returns from this helper and nothing is saved.
void saveStep(Db& db, int id, const std::function<void(TJC_GXGY&)>& change)
{
    TJC_GXGY s(db);
    s.LoadById(id);
    QVERIFY(s.Found);
    change(s);
    s.Save();
}

} // namespace

class TstMasterObjects : public QObject {
    Q_OBJECT
private slots:
    // Codes are groups of five digits. A new item's code is its parent's code plus the next number
    // after the largest child, and its level is the number of groups. For example, with children
    // 00001 and 00003 the next code is 0000100004, so gaps are not filled.
    void treeCodes_data()
    {
        QTest::addColumn<QList<QStringList>>("existing"); // code, parent
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("level");
        // Builds n top-level rows, 00001 to 0000n padded to five digits, each with parent 00000.
        // For n = 9 the next code expected is 00010.
        auto top = [](int n) {
            QList<QStringList> rows;
            for (int k = 1; k <= n; ++k)
                rows << QStringList{QStringLiteral("%1").arg(k, 5, 10, QLatin1Char('0')), QStringLiteral("00000")};
            return rows;
        };
        QTest::newRow("first top-level") << QList<QStringList>{} << "00000" << "00001" << 1;
        QTest::newRow("after 00009") << top(9) << "00000" << "00010" << 1;
        // An empty parent code is expected to number like 00000.
        QTest::newRow("no parent is top-level") << top(2) << "" << "00003" << 1;
        QTest::newRow("first child") << top(1) << "00001" << "0000100001" << 2;
        QTest::newRow("after largest child")
            << (top(1) << QStringList{"0000100001", "00001"} << QStringList{"0000100003", "00001"})
            << "00001" << "0000100004" << 2;
        QTest::newRow("third level")
            << (top(1) << QStringList{"0000100002", "00001"} << QStringList{"000010000200009", "0000100002"})
            << "0000100002" << "000010000200010" << 3;
    }

    // Existing rows get IDs 1 to n. The new item is then saved through the object, and it is
    // reloaded to prove the code and level were written to the table, not only set on the object.
    void treeCodes()
    {
        QFETCH(QList<QStringList>, existing);
        QFETCH(QString, parent);
        QFETCH(QString, code);
        QFETCH(int, level);
        TestDb t;
        int id = 0;
        for (const QStringList& row : existing)
            addItem(t.db(), ++id, row[0], row[1]);
        TJC_WPINFO w(t.db());
        w.setWP_MC(QStringLiteral("新物品"));
        w.setWP_SJBM(parent);
        w.Save();
        QCOMPARE(w.WP_CCBM(), code);
        QCOMPARE(w.WP_CS(), level);
        TJC_WPINFO back(t.db());
        back.LoadById(w.ID());
        QCOMPARE(back.WP_CCBM(), code);
        QCOMPARE(back.WP_CS(), level);
        QCOMPARE(back.WP_MC(), QStringLiteral("新物品"));
    }

    // The parent is expected to hold a child count and the flag "*" while any children exist.
    void parentCountsFollowAddAndDelete()
    {
        TestDb t;
        Db& db = t.db();
        const int parent = newItem(db, QStringLiteral("00000"));
        // The parent has quota rows and the batch route screen has its work list (WPID 0):
        // adding children touches neither.
        addQuota(db, parent, QStringLiteral("C01"), 1.0);
        addQuota(db, 0, QStringLiteral("C01"), 2.0);
        addQuota(db, 0, QStringLiteral("C02"), 3.0);
        // Before any children the count is 0 and the flag is empty.
        QCOMPARE(parentMarks(db, QStringLiteral("00001")), QStringLiteral("0|"));
        const int a = newItem(db, QStringLiteral("00001"));
        QCOMPARE(parentMarks(db, QStringLiteral("00001")), QStringLiteral("1|*"));
        const int b = newItem(db, QStringLiteral("00001"));
        QCOMPARE(parentMarks(db, QStringLiteral("00001")), QStringLiteral("2|*"));
        // Adding children must leave both the WPID 0 rows and the parent's own quota row
        // unchanged.
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_GXDEINFO where WPID=0")), 2);
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_GXDEINFO where WPID=?"), {parent}), 1);
        deleteItem(db, a);
        QCOMPARE(parentMarks(db, QStringLiteral("00001")), QStringLiteral("1|*"));
        deleteItem(db, b);
        // Removing the last child sets the count back to 0 and clears the flag.
        QCOMPARE(parentMarks(db, QStringLiteral("00001")), QStringLiteral("0|"));
        // With every child gone the numbering starts again at the first group.
        const int c = newItem(db, QStringLiteral("00001"));
        QCOMPARE(db.scalar(QStringLiteral("select WP_CCBM from JC_WPINFO where ID=?"), {c}).toString(), QStringLiteral("0000100001"));
    }

    // Saving an item is expected to rebuild its quota rows from its route. A row whose process is
    // on the route keeps its AUTOID but takes the step's rate, so 9.0 becomes 1.5. Missing steps
    // get new rows, and a step with a null rate gives 0. Rows for processes no longer on the route
    // are removed together with their unit fees.
    void itemSaveKeepsQuotaRowsInLineWithRoute()
    {
        TestDb t;
        Db& db = t.db();
        addPerson(db, QStringLiteral("W01"), QStringLiteral("镀锌厂"), true);
        addRoute(db, 1, QStringLiteral("齿轮"));
        addStep(db, 1, 1, QStringLiteral("A"), 1, 1.5);
        addStep(db, 2, 1, QStringLiteral("B"), 2, 2.25);
        addStep(db, 3, 1, QStringLiteral("C"), 3, QVariant()); // no rate yet
        addRoute(db, 2, QStringLiteral("轴"));
        addStep(db, 4, 2, QStringLiteral("A"), 1, 8.0);
        addItem(db, 1, QStringLiteral("00001"), QStringLiteral("00000"), 1);
        addItem(db, 2, QStringLiteral("00002"), QStringLiteral("00000"), 2);
        // Rows from before: A edited by hand with a unit's fee under it, D no longer on
        // the route, also with a fee; another item's row and the work list stay as they are.
        const int rowA = addQuota(db, 1, QStringLiteral("A"), 9.0);
        const int feeA = addSubQuota(db, rowA, QStringLiteral("W01"), 4.0, true);
        const int rowD = addQuota(db, 1, QStringLiteral("D"), 5.0);
        const int feeD = addSubQuota(db, rowD, QStringLiteral("W01"), 6.0, false);
        const int other = addQuota(db, 2, QStringLiteral("A"), 7.0);
        const int work = addQuota(db, 0, QStringLiteral("A"), 0.5);

        // The second pass proves the sync changes nothing on a repeat save: the same three rows,
        // keys and fees.
        for (int round = 0; round < 2; ++round) { // a second save changes nothing
            TJC_WPINFO w(db);
            w.LoadById(1);
            w.setWP_MC(QStringLiteral("齿轮%1").arg(round));
            w.Save();
            const auto rows = quotasOf(db, 1);
            // Three rows for steps A, B and C; row D has gone.
            QCOMPARE(rows.size(), size_t(3));
            QCOMPARE(rows[0], QuotaRow(rowA, QStringLiteral("A"), 1.5));
            QCOMPARE(std::get<1>(rows[1]), QStringLiteral("B"));
            QCOMPARE(std::get<2>(rows[1]), 2.25);
            QCOMPARE(std::get<1>(rows[2]), QStringLiteral("C"));
            QCOMPARE(std::get<2>(rows[2]), 0.0);
            // The unit fee under row A stays attached to it, because the row is kept rather than
            // recreated.
            QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WHDEINFO where autoid=? and sub_fid=?"), {feeA, rowA}), 1);
            // The fee under row D went with that row.
            QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WHDEINFO where autoid=?"), {feeD}), 0);
            // Rows belonging to other items and to WPID 0 are left untouched.
            QCOMPARE(quotasOf(db, 2), std::vector<QuotaRow>{QuotaRow(other, QStringLiteral("A"), 7.0)});
            QCOMPARE(quotasOf(db, 0), std::vector<QuotaRow>{QuotaRow(work, QStringLiteral("A"), 0.5)});
        }

        // A new item on the route gets one row per step; the route helpers read the steps.
        TJC_WPINFO n(db);
        n.setWP_MC(QStringLiteral("齿轮B"));
        n.setWP_SJBM(QStringLiteral("00000"));
        n.setwp_gyid(1);
        n.Save();
        QCOMPARE(ratesOf(db, n.ID()), (QStringList{"A=1.5", "B=2.25", "C=0"}));
        // Route 1's first step by sequence is A (sequence 1), and its last step is C (sequence 3).
        QCOMPARE(n.Route().GY_GYMC(), QStringLiteral("齿轮"));
        QCOMPARE(n.FirstRouteStep().GY_GXBH(), QStringLiteral("A"));
        QCOMPARE(n.LastRouteProcess(), QStringLiteral("C"));
        TJC_GXDEINFO one(db);
        one.LoadByProcessAndItem(QStringLiteral("B"), n.ID());
        QVERIFY(one.Found);
        QCOMPARE(one.DJJE(), 2.25);

        // Moving the item to another route replaces its rows by that route's.
        TJC_WPINFO m(db);
        m.LoadById(1);
        m.setwp_gyid(2);
        m.Save();
        // Route 2 has only step A at 8.0. Row A keeps its key and takes the new rate, while B and
        // C are removed.
        QCOMPARE(quotasOf(db, 1), std::vector<QuotaRow>{QuotaRow(rowA, QStringLiteral("A"), 8.0)});

        // Deleting an item with a route takes its rows and their fees along.
        deleteItem(db, 1);
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_GXDEINFO where WPID=1")), 0);
        // Deleting the item also removed the fee hanging under its row A.
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WHDEINFO where autoid=?"), {feeA}), 0);
    }

    // Saving a step is expected to update the quota rows of every item on that step's route, and
    // only those. When only the rate changes, the quota row keeps its key and its unit fees.
    void stepChangesReachEveryItemOnTheRoute()
    {
        TestDb t;
        Db& db = t.db();
        addPerson(db, QStringLiteral("W01"), QStringLiteral("镀锌厂"), true);
        addRoute(db, 1, QStringLiteral("齿轮"));
        addStep(db, 1, 1, QStringLiteral("A"), 1, 1.0);
        addStep(db, 2, 1, QStringLiteral("B"), 2, 2.0);
        addRoute(db, 2, QStringLiteral("轴"));
        addStep(db, 3, 2, QStringLiteral("B"), 1, 5.0);
        const int i1 = newItem(db, QStringLiteral("00000"), 1);
        const int i2 = newItem(db, QStringLiteral("00000"), 1);
        const int i3 = newItem(db, QStringLiteral("00000"), 2);
        const auto keyOf = [&](int item, const QString& process) {
            return db.scalar(QStringLiteral("select AUTOID from JC_GXDEINFO where WPID=? and GXBH=?"), {item, process}).toInt();
        };
        const int b1 = keyOf(i1, QStringLiteral("B"));
        const int fee = addSubQuota(db, b1, QStringLiteral("W01"), 4.0, false);

        saveStep(db, 2, [](TJC_GXGY& s) { s.setgy_de(3.125); });
        QCOMPARE(ratesOf(db, i1), (QStringList{"A=1", "B=3.125"}));
        QCOMPARE(ratesOf(db, i2), (QStringList{"A=1", "B=3.125"}));
        QCOMPARE(ratesOf(db, i3), QStringList{"B=5"});
        // The key and the fee survive a rate change, so the row was updated in place.
        QCOMPARE(keyOf(i1, QStringLiteral("B")), b1);
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WHDEINFO where autoid=?"), {fee}), 1);

        // A new step reaches every item; a step that changes process takes the old one away.
        TJC_GXGY n(db);
        n.setGY_fID(1);
        n.setGY_GXBH(QStringLiteral("C"));
        n.setgy_xh(3);
        n.setgy_de(0.75);
        n.Save();
        QCOMPARE(ratesOf(db, i2), (QStringList{"A=1", "B=3.125", "C=0.75"}));
        // Switching step 2 from process B to E replaces each B row with an E row at the step's
        // rate 3.125. The fee on the old B row is removed with it, as the count below shows.
        saveStep(db, 2, [](TJC_GXGY& s) { s.setGY_GXBH(QStringLiteral("E")); });
        QCOMPARE(ratesOf(db, i1), (QStringList{"A=1", "C=0.75", "E=3.125"}));
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WHDEINFO where autoid=?"), {fee}), 0);
        // Item i3 is on route 2, so its B row stays at 5.
        QCOMPARE(ratesOf(db, i3), QStringList{"B=5"});

        // A route that lists a process twice gives the item two rows for it.
        TJC_GXGY again(db);
        again.setGY_fID(1);
        again.setGY_GXBH(QStringLiteral("A"));
        again.setgy_xh(4);
        again.setgy_de(6.0);
        again.Save();
        // The new step repeats process A at sequence 4, so i1 ends up with two A rows, one per
        // step.
        QCOMPARE(ratesOf(db, i1), (QStringList{"A=1", "A=6", "C=0.75", "E=3.125"}));
        TJC_WPINFO w(db);
        w.LoadById(i2);
        // Saving i2 again must still leave two A rows, not merge them into one.
        w.Save();
        QCOMPARE(ratesOf(db, i2), (QStringList{"A=1", "A=6", "C=0.75", "E=3.125"}));

        TJC_GXGY gone(db);
        gone.LoadById(1);
        // Step 1 is the A step with rate 1. Deleting it removes only the A=1 rows; the A=6 rows
        // from the other step stay.
        gone.Delete();
        QCOMPARE(ratesOf(db, i1), (QStringList{"A=6", "C=0.75", "E=3.125"}));
        QCOMPARE(ratesOf(db, i2), (QStringList{"A=6", "C=0.75", "E=3.125"}));
        QCOMPARE(ratesOf(db, i3), QStringList{"B=5"});
    }

    // The setup gives each refusal something to trip on. Item 1 has child item 2, item 2 is on
    // task sheet R1, and item 4 uses item 3 as its material. Process P1 is on route 1, P2 is on a
    // sheet line, and route 2 is referenced by the GX_GXJG row. W01 is an outside unit and E01 is
    // not.
    void refusals()
    {
        TestDb t;
        Db& db = t.db();
        addProcess(db, QStringLiteral("P1"), QStringLiteral("车外圆"), QStringLiteral("车工"));
        addProcess(db, QStringLiteral("P2"), QStringLiteral("铣键槽"), QStringLiteral("铣工"));
        addProcess(db, QStringLiteral("P3"), QStringLiteral("磨"), QStringLiteral("磨工"));
        addRoute(db, 1, QStringLiteral("齿轮"));
        addStep(db, 1, 1, QStringLiteral("P1"), 1, 1.0);
        addRoute(db, 2, QStringLiteral("轴"));
        addStep(db, 2, 2, QStringLiteral("P3"), 1, 2.0);
        db.execCount(QStringLiteral("insert into GX_GXJG(ID, JG_NO, gyid) values(?,?,?)"), {1, QStringLiteral("K1"), 2});
        addLine(db, 1, QStringLiteral("P2"), 0, false);
        addItem(db, 1, QStringLiteral("00001"), QStringLiteral("00000"));
        addItem(db, 2, QStringLiteral("0000100001"), QStringLiteral("00001"), 1);
        addQuota(db, 2, QStringLiteral("P1"), 1.0);
        db.execCount(QStringLiteral("insert into SC_RWD(ID, RWDH, WPID) values(?,?,?)"), {1, QStringLiteral("R1"), 2});
        addItem(db, 3, QStringLiteral("00002"), QStringLiteral("00000"));
        addItem(db, 4, QStringLiteral("00003"), QStringLiteral("00000"), 0, 3);
        addPerson(db, QStringLiteral("W01"), QStringLiteral("镀锌厂"), true);
        addPerson(db, QStringLiteral("E01"), QStringLiteral("张三"), false);

        // Row counts of six tables, plus the ordered process codes. The codes let the snapshot
        // also catch a process being renamed in place.
        const auto snapshot = [&] {
            QStringList s;
            for (const char* table : {"JC_WPINFO", "JC_GXINFO", "JC_GYINFO", "JC_GXGY", "JC_GXDEINFO", "JC_WHDEINFO"})
                s << QString::number(count(db, QStringLiteral("select count(*) from ") + QString::fromLatin1(table)));
            QSqlQuery r = db.exec(QStringLiteral("select GXBH from JC_GXINFO order by GXBH"));
            while (r.next())
                s << r.value(0).toString();
            return s.join(QLatin1Char(','));
        };
        const QString before = snapshot();

        // The code, name and trade pointers are captured by value and point at string literals,
        // which live for the whole program.
        const auto newProcess = [&db](const char* code, const char* name, const char* trade) {
            return [&db, code, name, trade] {
                TJC_GXINFO p(db);
                p.setGXBH(q(code));
                p.setGXMC(q(name));
                p.setgzmc(q(trade));
                p.Save();
            };
        };
        const auto subQuota = [&db](double fee, const char* unit) {
            return [&db, fee, unit] {
                TJC_WHDEINFO f(db);
                f.setsub_fid(1);
                f.setsub_jqgz(fee);
                f.setsub_rybh(q(unit));
                f.Save();
            };
        };
        const struct {
            const char* action;
            std::function<void()> run;
            const char* message;
        } cases[] = {
            {"item with blank name", [&] { TJC_WPINFO w(db); w.setWP_MC(QStringLiteral("  ")); }, "物品名称为空,故不能保存!!!"},
            {"delete item with child", deleteOf<TJC_WPINFO>(db, 1), "有下级节点，故不能删除!!!"},
            {"delete item on a task sheet", deleteOf<TJC_WPINFO>(db, 2), "删除在生产任务单中发生了，故不能删除!!!"},
            {"delete material of a part", deleteOf<TJC_WPINFO>(db, 3), "已经在自制件对应的材料中引用了，故不能删除!!!"},
            {"process with blank code", newProcess(" ", "钻孔", "钳工"), "工序编号不能为空!!!"},
            {"process without name", newProcess("P9", "", "钳工"), "工序名称不能为空!!!"},
            {"process repeating content", newProcess("P9", "车外圆", "车工"), "加工内容不能重复!!!"},
            {"process with a used code", newProcess("P3", "钻孔", "钳工"), "工序编号重复了，故不能保存!!!"},
            {"process renamed onto a used code",
             [&] {
                 TJC_GXINFO p(db);
                 p.LoadById(QStringLiteral("P2"));
                 p.setGXBH(QStringLiteral("P1"));
                 p.Save();
             },
             "工序编号重复了，故不能保存!!!"},
            {"delete process on a route", deleteOf<TJC_GXINFO>(db, QStringLiteral("P1")), "在工艺路线表中已经有发生的记录，故不能删除"},
            {"delete process on a line", deleteOf<TJC_GXINFO>(db, QStringLiteral("P2")), "已经在部件加工卡中发生，故不能删除"},
            {"delete route with steps", deleteOf<TJC_GYINFO>(db, 1), "此工艺路线已经有工序了，故不能删除"},
            {"change step of a carded route", [&] { saveStep(db, 2, [](TJC_GXGY& s) { s.setgy_de(9); }); },
             "此工艺路线已经在部件加工卡中应用了，故不能删除"},
            {"add step to a carded route",
             [&] {
                 TJC_GXGY s(db);
                 s.setGY_fID(2);
                 s.setGY_GXBH(QStringLiteral("P1"));
                 s.Save();
             },
             "此工艺路线已经在部件加工卡中应用了，故不能删除"},
            {"move step onto a carded route", [&] { saveStep(db, 1, [](TJC_GXGY& s) { s.setGY_fID(2); }); },
             "此工艺路线已经在部件加工卡中应用了，故不能删除"},
            {"delete step of a carded route", deleteOf<TJC_GXGY>(db, 2), "此工艺路线已经在部件加工卡中应用了，故不能删除"},
            {"quota without process", [&] { TJC_GXDEINFO d(db); d.setGXBH(QString()); }, "工序名称不能为空!!!"},
            {"quota without item", [&] { TJC_GXDEINFO d(db); d.setGXBH(QStringLiteral("P1")); d.setWPID(0); }, "物品编号不能为空"},
            {"unit fee of 0", subQuota(0, "W01"), "加工费不能小于等于零"},
            {"negative unit fee", subQuota(-1.5, "W01"), "加工费不能小于等于零"},
            {"unit fee without unit", subQuota(2, " "), "单位编号不能为空"},
            {"unit fee for an in-house worker", subQuota(2, "E01"), "录入的单位编号不存在，请重新录入"},
            {"unit fee for an unknown unit", subQuota(2, "X99"), "录入的单位编号不存在，请重新录入"},
        };
        for (const auto& c : cases) {
            QString shown;
            // RunCommand returns false on failure and passes the shown message to the callback.
            const bool ok = RunCommand(db, c.run, [&](const QString& e) { shown = e; });
            QVERIFY2(!ok, c.action);
            QVERIFY2(shown == QStringLiteral("错误:") + q(c.message), qPrintable(QString::fromUtf8(c.action) + QStringLiteral(": ") + shown));
            // The snapshot must match after every refusal, so nothing a failed command wrote may
            // remain.
            QVERIFY2(snapshot() == before, c.action);
        }
        // The guards let the free rows go.
        QVERIFY(RunCommand(db, deleteOf<TJC_WPINFO>(db, 4), {}));
        // The unit code " W01 " is expected to be trimmed before it is checked and stored, as the
        // next line shows.
        QVERIFY(RunCommand(db, [&] { TJC_WHDEINFO f(db); f.setsub_fid(1); f.setsub_jqgz(2); f.setsub_rybh(QStringLiteral(" W01 ")); f.Save(); }, {}));
        QCOMPARE(db.scalar(QStringLiteral("select sub_rybh from JC_WHDEINFO")).toString(), QStringLiteral("W01"));
    }

    // The expected figures follow available = on hand minus whatever part of the plan has not yet
    // been issued. With 30 issued against a plan of 50, 20 is still due, so 100 gives 80. With 60
    // issued against 50, nothing is due and all 100 is available.
    void availableStock_data()
    {
        QTest::addColumn<double>("received");
        QTest::addColumn<double>("issued");
        QTest::addColumn<double>("planned");
        QTest::addColumn<double>("onHand");
        QTest::addColumn<double>("available");
        // on hand = received - issued; plans not yet issued come off it
        QTest::newRow("100 on hand, 30 issued, 50 planned") << 130.0 << 30.0 << 50.0 << 100.0 << 80.0;
        QTest::newRow("100 on hand, 60 issued, 50 planned") << 160.0 << 60.0 << 50.0 << 100.0 << 100.0;
        QTest::newRow("issued equals planned") << 150.0 << 50.0 << 50.0 << 100.0 << 100.0;
        QTest::newRow("nothing at all") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    }

    // Receipts go in as two lines, received minus 10 and then 10, so the figures must sum lines.
    // Issues are marked with sub_fg -1. Item 2's 500 must not count towards item 1.
    void availableStock()
    {
        QFETCH(double, received);
        QFETCH(double, issued);
        QFETCH(double, planned);
        QFETCH(double, onHand);
        QFETCH(double, available);
        TestDb t;
        Db& db = t.db();
        addItem(db, 1, QStringLiteral("00001"), QStringLiteral("00000"));
        addItem(db, 2, QStringLiteral("00002"), QStringLiteral("00000"));
        // The lines of one note in a warehouse, as every stock figure counts them.
        db.execCount(QStringLiteral("insert into dbjl(ID, DJLX, ckid, djbh) values(1, 13, 1, 'N1')"));
        const QString move = QStringLiteral("insert into dbjlsub(sub_id, sub_wpid, sub_wpsl, sub_fg) values(1,?,?,?)");
        if (received > 0) {
            db.execCount(move, {1, received - 10, 1});
            db.execCount(move, {1, 10, 1});
        }
        if (issued > 0)
            db.execCount(move, {1, issued, -1});
        db.execCount(move, {2, 500, 1}); // another item's stock
        // The plan is split over two sheets that both name item 1 as the material (dywpid), with
        // planned minus 20 and 20, so the plan must be summed across sheets.
        if (planned > 0) {
            // Two sheets made from the material share the plan.
            db.execCount(QStringLiteral("insert into SC_RWD(ID, RWDH, WPID, dywpid, jltlsl) values(?,?,?,?,?)"),
                         {1, QStringLiteral("R1"), 2, 1, planned - 20});
            db.execCount(QStringLiteral("insert into SC_RWD(ID, RWDH, WPID, dywpid, jltlsl) values(?,?,?,?,?)"),
                         {2, QStringLiteral("R2"), 2, 1, 20});
        }
        TJC_WPINFO w(db);
        w.LoadById(1);
        // Exact comparison of doubles; every value in the table is a whole number.
        QCOMPARE(w.StockOnHand(), onHand);
        QCOMPARE(w.AvailableStock(), available);
    }
};

QTEST_GUILESS_MAIN(TstMasterObjects)
#include "tst_master_objects.moc"
