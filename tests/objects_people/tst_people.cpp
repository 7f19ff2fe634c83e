/*
 * Qt tests for the unit tree (TJC_DWINFO), people (TJC_RYINFO), warehouses (TJC_CKINFO) and
 * operators (Tkh_yhyinfo), each slot on a fresh test::TestDb. Fixture rows are made either through
 * the objects under test, so their codes and marks are set as the objects set them, or by raw
 * inserts that skip every rule so a case can start from a state the objects would not build.
 * Writes that must persist go through command, which commits through RunCommand and reports the
 * error text. Cases that must not disturb the shared fixture go through trial, which always rolls
 * back.
 */
#include "data/objects/dblink.h"
#include "data/objects/operators.h"
#include "data/objects/partners.h"
#include "data/objects/personnel.h"
#include "data/objects/warehouse.h"
#include "support/testdb.h"

#include <QtTest>
#include <functional>

using namespace pm;

namespace {

// count and text serve any single-value query, not only counts; operatorSettings uses count to
// read an autoid.
int count(Db& db, const QString& sql, const QVariantList& b = {}) { return db.scalar(sql, b).toInt(); }
QString text(Db& db, const QString& sql, const QVariantList& b = {}) { return db.scalar(sql, b).toString(); }

// Runs one command and returns the text it failed with, empty when it committed.
QString command(Db& db, const std::function<void()>& body)
{
    // error stays empty unless RunCommand calls the handler, so an empty result is how callers
    // recognise a commit.
    QString error;
    RunCommand(db, body, [&](const QString& e) { error = e; });
    return error;
}

// Runs a case and undoes it whatever happened, so cases of one table share a fixture.
QString trial(Db& db, const std::function<void()>& body)
{
    // Unlike command, the body runs inside a plain Transaction, and an Error thrown by a setter,
    // Save or Delete is caught here with its text.
    Transaction tx(db);
    QString error;
    try {
        body();
    } catch (const Error& e) {
        error = e.text();
    }
    // The rollback runs whether the body threw an Error or finished, so a case that succeeded
    // leaves no row behind either; unitTreeLimits relies on this when it still counts 3 rows.
    tx.rollback();
    return error;
}

// The ID and dw_bcbm a saved unit was given, for later lookups and as the parent code of its
// children.
struct Unit {
    int id = 0;
    QString code;
};

// Builds a unit through TJC_DWINFO and commits it, so the object chooses the code and marks the
// parent. Any failure aborts the whole run with qFatal, because every later check depends on the
// fixture.
Unit newUnit(Db& db, const QString& name, const QString& type, const QString& parent = TJC_DWINFO::TopParent)
{
    Unit u;
    const QString error = command(db, [&] {
        TJC_DWINFO o(db);
        o.set_dw_no(QString());
        o.set_dw_mc(name);
        o.set_dw_lx(type);
        o.set_dw_sjbm(parent);
        o.Save();
        // Read inside the body after Save, so u holds the ID and code that Save assigned.
        u = {o.ID(), o.dw_bcbm()};
    });
    if (!error.isEmpty())
        qFatal("fixture unit %s: %s", qPrintable(name), qPrintable(error));
    return u;
}

// In these tests "*" is the mark of a unit that has children, and an empty string is the mark of
// one that has none; coalesce reads a NULL mark as empty.
QString flagOf(Db& db, const QString& code)
{
    return text(db, QStringLiteral("select coalesce(dw_sfxj,'') from JC_DWINFO where dw_bcbm=?"), {code});
}

// A raw insert skips TJC_DWINFO's rules, so a case can plant a code such as 00009 or a five-group
// path. dw_sfxj is written empty, so the parent gets no mark.
void rawUnit(Db& db, int id, const QString& name, const QString& type, const QString& parent, const QString& code)
{
    db.execCount(QStringLiteral("insert into JC_DWINFO(ID,dw_mc,dw_lx,dw_sjbm,dw_bcbm,dw_sfxj) values(?,?,?,?,?,'')"),
                 {id, name, type, parent, code});
}

// Raw JC_RYINFO row; iswxdwf is stored as 1 for outsourced and 0 otherwise.
void person(Db& db, const QString& no, const QString& name, bool outsourced)
{
    db.execCount(QStringLiteral("insert into JC_RYINFO(rybh,ryxm,iswxdwf) values(?,?,?)"), {no, name, outsourced ? 1 : 0});
}

} // namespace

class TstPeople : public QObject {
    Q_OBJECT
private slots:
    void unitTreeCodes()
    {
        test::TestDb t;
        Db& db = t.db();
        const Unit a = newUnit(db, QStringLiteral("供应商"), QStringLiteral("G"));
        const Unit b = newUnit(db, QStringLiteral("客户"), QStringLiteral("K"));
        // Top-level codes are single five-digit groups, numbered from 00001 across types G and K
        // alike.
        QCOMPARE(a.code, QStringLiteral("00001"));
        QCOMPARE(b.code, QStringLiteral("00002"));
        QCOMPARE(flagOf(db, a.code), QString());

        const Unit a1 = newUnit(db, QStringLiteral("钢材厂"), QStringLiteral("G"), a.code);
        const Unit a2 = newUnit(db, QStringLiteral("铸造厂"), QStringLiteral("G"), a.code);
        const Unit a21 = newUnit(db, QStringLiteral("铸造一车间"), QStringLiteral("G"), a2.code);
        // A child's code is its parent's code plus a five-digit group counted within that parent:
        // a2 is 00001+00002, and a21 is a2's code+00001.
        QCOMPARE(a1.code, QStringLiteral("0000100001"));
        QCOMPARE(a2.code, QStringLiteral("0000100002"));
        QCOMPARE(a21.code, QStringLiteral("000010000200001"));
        QCOMPARE(flagOf(db, a.code), QStringLiteral("*"));
        QCOMPARE(flagOf(db, a2.code), QStringLiteral("*"));

        // Deleting one child leaves the mark while another remains; the last one clears it.
        const auto remove = [&](int id) {
            return command(db, [&] {
                TJC_DWINFO o(db);
                o.LoadById(id);
                o.Delete();
            });
        };
        // Deleting a21, the only child of a2, clears a2's mark. Deleting a1 leaves a's mark,
        // because a2 is still there. Deleting a2 as well clears it.
        QCOMPARE(remove(a21.id), QString());
        QCOMPARE(flagOf(db, a2.code), QString());
        QCOMPARE(remove(a1.id), QString());
        QCOMPARE(flagOf(db, a.code), QStringLiteral("*"));
        QCOMPARE(remove(a2.id), QString());
        QCOMPARE(flagOf(db, a.code), QString());

        // The group is the numeric maximum plus one, zero-filled.
        rawUnit(db, 50, QStringLiteral("九号"), QStringLiteral("K"), TJC_DWINFO::TopParent, QStringLiteral("00009"));
        // With groups 00001, 00002 and the raw 00009 under the top, the next group is 9+1=10,
        // zero-filled to 00010 rather than following the row count.
        QCOMPARE(newUnit(db, QStringLiteral("十号"), QStringLiteral("K")).code, QStringLiteral("00010"));
    }

    void unitTreeLimits()
    {
        test::TestDb t;
        Db& db = t.db();
        // Five groups of five digits; deep.left(20) is its four-group parent.
        const QString deep = QStringLiteral("0000100001000010000100001");
        rawUnit(db, 1, QStringLiteral("顶"), QStringLiteral("G"), TJC_DWINFO::TopParent, QStringLiteral("00001"));
        rawUnit(db, 2, QStringLiteral("五级"), QStringLiteral("G"), deep.left(20), deep);
        // 99999 is the highest five-digit group, so no further child fits under 00001.
        rawUnit(db, 3, QStringLiteral("满"), QStringLiteral("G"), QStringLiteral("00001"), QStringLiteral("0000199999"));
        const struct {
            const char* parent;
            const char* error;
        } cases[] = {
            {"0000100001000010000100001", "错误:单位最多只能分五级"},
            {"00001", "错误:同一上级下的单位已满，不能再增加"},
        };
        for (const auto& c : cases) {
            const QString error = trial(db, [&] {
                TJC_DWINFO o(db);
                o.set_dw_mc(QStringLiteral("新单位"));
                o.set_dw_lx(QStringLiteral("G"));
                o.set_dw_sjbm(QString::fromLatin1(c.parent));
                o.Save();
            });
            // The first case adds under a five-group unit, which would make a sixth level. The
            // second adds under 00001, whose next group would be 99999+1. Each must fail with its
            // own text.
            QCOMPARE(error, QString::fromUtf8(c.error));
        }
        // Only the three raw rows remain, so neither failed Save left a row behind.
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_DWINFO")), 3);
    }

    void unitTypeRules()
    {
        test::TestDb t;
        Db& db = t.db();
        const Unit g = newUnit(db, QStringLiteral("供应商"), QStringLiteral("G"));
        const Unit g1 = newUnit(db, QStringLiteral("钢材厂"), QStringLiteral("G"), g.code);
        const Unit k = newUnit(db, QStringLiteral("客户"), QStringLiteral("K"));
        // The closure copies id and type because it is stored in cases and run later, after retype
        // has returned.
        const auto retype = [&](int id, const char* type) {
            return [&db, id, type] {
                TJC_DWINFO o(db);
                o.LoadById(id);
                o.set_dw_lx(QString::fromLatin1(type));
                o.Save();
            };
        };
        // The closure copies the parent for the same reason, since the case table outlives each
        // add call.
        const auto add = [&](const QString& parent, const char* type) {
            return [&db, parent, type] {
                TJC_DWINFO o(db);
                o.set_dw_mc(QStringLiteral("新单位"));
                o.set_dw_lx(QString::fromLatin1(type));
                o.set_dw_sjbm(parent);
                o.Save();
            };
        };
        const struct {
            const char* name;
            std::function<void()> body;
            const char* error;
        } cases[] = {
            {"top without children changes type", retype(k.id, "G"), ""},
            {"top with a child keeps its type", retype(g.id, "K"), "错误:有下代码，单位性质不能修改"},
            {"child takes another type", retype(g1.id, "K"), "错误:单位类型不对，"},
            {"customer under a supplier", add(g.code, "K"), "错误:单位类型不对，"},
            {"customer two levels below a supplier", add(g1.code, "K"), "错误:单位类型不对，"},
            {"supplier two levels below a supplier", add(g1.code, "G"), ""},
            {"no type", add(TJC_DWINFO::TopParent, "  "), "错误:单位类型必须选择"},
            {"parent that does not exist", add(QStringLiteral("00077"), "K"), "错误:单位类型不对，"},
        };
        // Every case runs through trial, so g, g1 and k are unchanged for the next case. The case
        // name is the failure message.
        for (const auto& c : cases)
            QVERIFY2(trial(db, c.body) == QString::fromUtf8(c.error), c.name);
    }

    void unitNames()
    {
        test::TestDb t;
        Db& db = t.db();
        const Unit a = newUnit(db, QStringLiteral("甲厂"), QStringLiteral("G"));
        newUnit(db, QStringLiteral("乙厂"), QStringLiteral("G"));
        const auto name = [&](int id, const QString& v) {
            // No Save is called: the name rules fire in set_dw_mc itself. With a zero id the
            // object is new, with another id it is loaded first.
            return trial(db, [&] {
                TJC_DWINFO o(db);
                if (id)
                    o.LoadById(id);
                o.set_dw_mc(v);
            });
        };
        // A null name fails, but two spaces pass, so the check does not trim. A name that another
        // unit already uses fails whether the object is new or loaded.
        QCOMPARE(name(0, QString()), QStringLiteral("错误:单位名称不能为空!!!"));
        QCOMPARE(name(0, QStringLiteral("  ")), QString());
        QCOMPARE(name(0, QStringLiteral("甲厂")), QStringLiteral("错误:单位名称不能重复!!!"));
        QCOMPARE(name(a.id, QStringLiteral("乙厂")), QStringLiteral("错误:单位名称不能重复!!!"));
        // Setting a unit's own current name is accepted, so the duplicate check leaves out the
        // record itself. The other edit, dw_lxdh, is saved.
        QCOMPARE(command(db, [&] {
                     TJC_DWINFO o(db);
                     o.LoadById(a.id);
                     o.set_dw_mc(QStringLiteral("甲厂"));
                     o.set_dw_lxdh(QStringLiteral("0571-1234"));
                     o.Save();
                 }),
                 QString());
        QCOMPARE(text(db, QStringLiteral("select dw_lxdh from JC_DWINFO where ID=?"), {a.id}), QStringLiteral("0571-1234"));
        // Saving an existing unit keeps the dw_bcbm it already had.
        QCOMPARE(text(db, QStringLiteral("select dw_bcbm from JC_DWINFO where ID=?"), {a.id}), a.code); // never renumbered
    }

    void unitDeleteGuards()
    {
        test::TestDb t;
        Db& db = t.db();
        const Unit top = newUnit(db, QStringLiteral("供应商"), QStringLiteral("G"));
        const Unit used = newUnit(db, QStringLiteral("钢材厂"), QStringLiteral("G"), top.code);
        // A dbjl row whose DWID points at the child is enough to make the unit count as used.
        db.execCount(QStringLiteral("insert into dbjl(ID,DJLX,DWID,djbh) values(1,13,?,'QR1')"), {used.id});
        const auto remove = [&](int id) {
            return trial(db, [&] {
                TJC_DWINFO o(db);
                o.LoadById(id);
                o.Delete();
            });
        };
        // The top unit is refused because of its child, and the child is refused because of the
        // dbjl row.
        QCOMPARE(remove(top.id), QStringLiteral("错误:有下级节点，故不能删除!!!"));
        QCOMPARE(remove(used.id), QStringLiteral("错误: 已经在单据中发生，故不能删除!!!"));
    }

    void personKindChange()
    {
        test::TestDb t;
        Db& db = t.db();
        db.execCount(QStringLiteral("insert into SC_RWDSUB(ID,SUB_WHF) values(1,0),(2,1)"));
        person(db, QStringLiteral("001"), QStringLiteral("张三"), false); // intake on an in-house line
        person(db, QStringLiteral("002"), QStringLiteral("李四"), false); // intake on an outsourced line only
        person(db, QStringLiteral("003"), QStringLiteral("王五"), false); // nothing
        person(db, QStringLiteral("W01"), QStringLiteral("外协厂"), true);   // issue on an outsourced line
        person(db, QStringLiteral("W02"), QStringLiteral("热处理厂"), true); // issue on an in-house line only
        db.execCount(QStringLiteral("insert into SC_RKD(ID,SUB_FID,SUB_CZY) values(1,1,'张三'),(2,2,'李四')"));
        db.execCount(QStringLiteral("insert into SC_LLD(ID,SUB_FID,SUB_CZY) values(1,2,'外协厂'),(2,1,'热处理厂')"));
        const struct {
            const char* no;
            const char* rename;
            bool outsourced;
            const char* error;
        } cases[] = {
            {"001", nullptr, true, "错误:已经有发生的单据，不能把属性改成委外!!!"},
            {"001", "张三丰", true, "错误:已经有发生的单据，不能把属性改成委外!!!"},
            {"002", nullptr, true, ""},
            {"003", nullptr, true, ""},
            {"W01", nullptr, false, "错误:已经有发生的单据，不能把属性改成其他的!!!"},
            {"W02", nullptr, false, ""},
            {"001", "张三丰", false, ""}, // same kind: no test
        };
        for (const auto& c : cases) {
            const QString error = trial(db, [&] {
                TJC_RYINFO p(db);
                p.LoadById(QString::fromLatin1(c.no));
                // On failure QVERIFY returns only from this lambda; QTest still records the
                // failure.
                QVERIFY(p.Found);
                if (c.rename)
                    p.set_ryxm(QString::fromUtf8(c.rename));
                p.set_iswxdwf(c.outsourced);
                p.Save();
            });
            // The message carries the person number and the actual error text, so a mismatch shows
            // which row failed.
            QVERIFY2(error == QString::fromUtf8(c.error), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.no), error)));
        }
    }

    void personCodeChangedInPlace()
    {
        test::TestDb t;
        Db& db = t.db();
        person(db, QStringLiteral("W01"), QStringLiteral("外协厂"), true);
        db.execCount(QStringLiteral("insert into JC_WHDEINFO(sub_fid,sub_rybh,sub_jqgz) values(1,'W01',2.5)"));
        db.execCount(QStringLiteral("insert into GX_GXJG(ID,JG_NO,LY_RYBH) values(1,'00001','W01')"));
        // Changing rybh on a loaded person rewrites the same row instead of adding one, and
        // carries the new number into JC_WHDEINFO.sub_rybh and GX_GXJG.LY_RYBH.
        QCOMPARE(command(db, [&] {
                     TJC_RYINFO p(db);
                     p.LoadById(QStringLiteral("W01"));
                     p.set_rybh(QStringLiteral("W09"));
                     p.set_ryxm(QStringLiteral("外协一厂"));
                     p.set_iswxdwf(true);
                     p.Save();
                 }),
                 QString());
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_RYINFO")), 1);
        QCOMPARE(text(db, QStringLiteral("select ryxm from JC_RYINFO where rybh='W09'")), QStringLiteral("外协一厂"));
        // Its fees and cards follow the new number.
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WHDEINFO where sub_rybh='W09'")), 1);
        QCOMPARE(count(db, QStringLiteral("select count(*) from GX_GXJG where LY_RYBH='W09'")), 1);
        TJC_RYINFO old(db);
        old.LoadById(QStringLiteral("W01"));
        QVERIFY(!old.Found);
    }

    void personDelete()
    {
        test::TestDb t;
        Db& db = t.db();
        person(db, QStringLiteral("W01"), QStringLiteral("外协厂"), true);
        person(db, QStringLiteral("001"), QStringLiteral("张三"), false);
        db.execCount(QStringLiteral("insert into JC_WHDEINFO(sub_fid,sub_rybh,sub_jqgz) values(1,'W01',2.5)"));
        db.execCount(QStringLiteral("insert into SC_RKD(ID,SUB_FID,SUB_CZY) values(1,1,'张三')"));
        db.execCount(QStringLiteral("insert into SC_LLD(ID,SUB_FID,SUB_CZY) values(1,1,'张三')"));
        const auto remove = [&](const QString& no) {
            return command(db, [&] {
                TJC_RYINFO p(db);
                p.LoadById(no);
                p.Delete();
            });
        };
        // The JC_WHDEINFO row holds W01, so deleting W01 is refused.
        QCOMPARE(remove(QStringLiteral("W01")), QStringLiteral("错误:已经有发生的记录，估不能删除!!!"));
        // 001 has intake and issue rows under its name, yet the delete commits.
        QCOMPARE(remove(QStringLiteral("001")), QString()); // issues and intakes do not hold a person
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_RYINFO")), 1);
    }

    void warehouses()
    {
        test::TestDb t;
        Db& db = t.db();
        int used = 0, spare = 0;
        QCOMPARE(command(db, [&] {
                     // One command saves both warehouses. The pointer chosen decides number and
                     // name, and each ID is read back after its own Save, which gives 1 and 2 in
                     // save order.
                     for (int* id : {&used, &spare}) {
                         TJC_CKINFO w(db);
                         w.set_CK_NO(id == &used ? QStringLiteral("01") : QStringLiteral("02"));
                         w.set_CK_MC(id == &used ? QStringLiteral("成品库") : QStringLiteral("原料库"));
                         w.Save();
                         *id = w.ID();
                     }
                 }),
                 QString());
        QCOMPARE(used, 1);
        QCOMPARE(spare, 2);
        // A dbjl row with ckid set to the first warehouse marks it as used.
        db.execCount(QStringLiteral("insert into dbjl(ID,DJLX,ckid,djbh) values(1,13,?,'QR1')"), {used});
        const auto remove = [&](int id) {
            return command(db, [&] {
                TJC_CKINFO w(db);
                w.LoadById(id);
                w.Delete();
            });
        };
        QCOMPARE(remove(used), QStringLiteral("错误:单据已经发生，估不能删除!!!"));
        QCOMPARE(remove(spare), QString());
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_CKINFO")), 1);
    }

    void operatorSettings()
    {
        test::TestDb t;
        Db& db = t.db();
        // The seeded operator with kh_no '00' is the one loaded in every case.
        const int admin = count(db, QStringLiteral("select autoid from kh_yhyinfo where kh_no='00'"));
        const auto rows = [&](const QList<QPair<const char*, int>>& settings) {
            // Every case replaces SYS_CS wholly, and all rows share ID 1, so the settings are told
            // apart only by SNAME.
            db.execCount(QStringLiteral("delete from SYS_CS"));
            for (const auto& s : settings)
                db.execCount(QStringLiteral("insert into SYS_CS(ID,SNAME,SVALUE) values(1,?,?)"), {QString::fromLatin1(s.first), s.second});
        };
        const struct {
            const char* name;
            QList<QPair<const char*, int>> settings;
            int scrwdhs, scrwdzff, gxzdshf, whdshyf;
        } cases[] = {
            {"all four", {{"scrwdhs", 12}, {"scrwdzff", 1}, {"gxzdshf", 1}, {"whdshyf", 0}}, 12, 1, 1, 0},
            {"whdshyf 0 first", {{"whdshyf", 0}, {"scrwdhs", 8}, {"other", 5}}, 8, 0, 0, 0},
            {"no whdshyf row", {{"scrwdhs", 8}, {"gxzdshf", 1}}, 8, 0, 1, 1},
            {"empty table", {}, 0, 0, 0, 1},
        };
        for (const auto& c : cases) {
            rows(c.settings);
            // A new object per case, loaded after rows() runs, reads the current settings.
            Tkh_yhyinfo op(db);
            op.LoadById(admin);
            QVERIFY2(op.Found, c.name);
            QVERIFY2(op.scrwdhs() == c.scrwdhs && op.scrwdzff() == c.scrwdzff && op.gxzdshf() == c.gxzdshf
                         && op.whdshyf() == c.whdshyf,
                     c.name);
        }
        Tkh_yhyinfo missing(db); // not found: nothing is read
        missing.LoadById(999);
        QVERIFY(!missing.Found);
        // whdshyf is 0 here, not the default 1, so the settings are read only for a record that
        // was found.
        QCOMPARE(missing.whdshyf(), 0);
    }

    void operatorPermissions()
    {
        test::TestDb t;
        Db& db = t.db();
        const auto& keys = Tkh_yhyinfo::PermissionKeys();
        int id = 0;
        QCOMPARE(command(db, [&] {
                     Tkh_yhyinfo n(db);
                     n.set_kh_no(QStringLiteral("01"));
                     n.set_kh_xm(QStringLiteral("操作员"));
                     n.set_kh_isczy(true);
                     n.Save();
                     // autoid is read after Save inside the command, so it is the value the insert
                     // produced.
                     id = n.autoid();
                 }),
                 QString());
        QVERIFY(id > 0);

        Tkh_yhyinfo op(db);
        op.LoadById(id);
        QVERIFY(op.Found);
        // A new operator with no SYS_CZYQXB rows holds none of the keys.
        for (const QString& k : keys)
            QVERIFY2(!op.HasPermission(k), qPrintable(k)); // no rows: nothing granted

        // qxzt 1 grants a key and 0 does not. A key outside PermissionKeys is not granted even
        // with qxzt 1.
        db.execCount(QStringLiteral("insert into SYS_CZYQXB(ryid,qxmc,qxzt) values(?,'ryxx',1),(?,'bf',0),(?,'whck',1),(?,'nosuchkey',1)"),
                     {id, id, id, id});
        // Reload is needed to see the rows inserted after the load.
        op.Reload();
        QVERIFY(op.HasPermission(QStringLiteral("ryxx")));
        QVERIFY(op.HasPermission(QStringLiteral("whck")));
        QVERIFY(!op.HasPermission(QStringLiteral("bf")));
        QVERIFY(!op.HasPermission(QStringLiteral("nosuchkey")));

        // A row removed meanwhile is a permission taken away.
        db.execCount(QStringLiteral("delete from SYS_CZYQXB where ryid=? and qxmc='ryxx'"), {id});
        op.Reload();
        QVERIFY(!op.HasPermission(QStringLiteral("ryxx")));
        QVERIFY(op.HasPermission(QStringLiteral("whck")));

        // A row that has gone leaves the object as it was.
        db.execCount(QStringLiteral("delete from kh_yhyinfo where autoid=?"), {id});
        // With the kh_yhyinfo row deleted, Reload keeps both the fields and the permissions it
        // had.
        op.Reload();
        QCOMPARE(op.kh_xm(), QStringLiteral("操作员"));
        QVERIFY(op.HasPermission(QStringLiteral("whck")));

        // The seeded administrator holds every key.
        Tkh_yhyinfo admin(db);
        // The seeded administrator holds every key without any row inserted by this test.
        admin.LoadById(count(db, QStringLiteral("select autoid from kh_yhyinfo where kh_no='00'")));
        for (const QString& k : keys)
            QVERIFY2(admin.HasPermission(k), qPrintable(k));
    }

    void operatorKeepsUneditedColumns()
    {
        test::TestDb t;
        Db& db = t.db();
        // A raw insert fills columns the edit below never touches, with returning giving the new
        // autoid.
        const int id = db.scalar(QStringLiteral("insert into kh_yhyinfo(kh_no,kh_xm,kh_ps,kh_isczy,kh_qx,kh_iscx) "
                                                "values('05','甲','$argon2id$x',1,'QX',1) returning autoid")).toInt();
        QCOMPARE(command(db, [&] {
                     Tkh_yhyinfo op(db);
                     op.LoadById(id);
                     op.set_kh_lxdw(QStringLiteral("138"));
                     op.Save();
                 }),
                 QString());
        // After setting only kh_lxdw and saving, kh_ps, kh_qx and kh_iscx must still hold the
        // inserted values, so Save leaves them as stored.
        QSqlQuery q = db.exec(QStringLiteral("select kh_ps,kh_qx,kh_iscx,kh_lxdw from kh_yhyinfo where autoid=?"), {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("$argon2id$x"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("QX"));
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toString(), QStringLiteral("138"));
    }
};

// Runs each private slot of TstPeople in declaration order without a GUI application.
QTEST_GUILESS_MAIN(TstPeople)
#include "tst_people.moc"
