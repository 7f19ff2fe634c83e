/*
 * Tests the quota screens: the item tree window Tfrm_dhglA, its entry dialog Tfrm_dhdjglA, the
 * export window Tfrm_detc and the export action of the item catalogue Tfrm_wpfl. The helpers in
 * the anonymous namespace write items, processes, persons, quotas and fees straight into the
 * database, and drive choosers and fee rows the way a user does. Each slot, and each pass of a
 * looped case, builds its own ScreenEnv and seeds its own rows. A dialog is answered by a
 * ScopedModalHandler that is installed before the click that opens it and stays alive until that
 * click returns. Shown messages are read back from env.msgs() and cleared between phases.
 */
#include "masterdata/frm_detc.h"
#include "masterdata/frm_dhdjgla.h"
#include "masterdata/frm_dhgla.h"
#include "masterdata/frm_wpfl.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "support/xlsxread.h"
#include "support/screenenv.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

using namespace pm;
using namespace pm::test;

namespace {

// The level number WP_CS is the code length divided by 5, so "00001" gives 1 and "0000100001"
// gives 2. The drawing goes to WP_XH, which the tree shows before "--" in each caption.
void addItem(Db& db, int id, const QString& no, const QString& name, const QString& code, const QString& parent,
             const QString& drawing = QString())
{
    db.execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_XH, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_SFXJ) "
                                "values(?,?,?,?,?,?,?,0,'')"),
                 {id, no, name, drawing, code, parent, int(code.size() / 5)});
    // Any parent of at least 5 characters marks the row whose WP_CCBM equals it with '*' and adds
    // one to its WP_XJCS. With the root parent "00000" no seeded row has that code, so nothing is
    // updated.
    if (parent.size() >= 5)
        db.execCount(QStringLiteral("update JC_WPINFO set WP_SFXJ='*', WP_XJCS=WP_XJCS+1 where WP_CCBM=?"), {parent});
}

// Processes 01 and 02, outside units W01 and W02 and an in-house worker N01.
void addPeopleAndProcesses(Db& db)
{
    db.execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, gzmc) values('01','下料','下料工')"));
    db.execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, gzmc) values('02','车','车工')"));
    db.execCount(QStringLiteral("insert into JC_RYINFO(rybh, ryxm, iswxdwf) values('W01','热处理厂',1)"));
    db.execCount(QStringLiteral("insert into JC_RYINFO(rybh, ryxm, iswxdwf) values('W02','电镀厂',1)"));
    db.execCount(QStringLiteral("insert into JC_RYINFO(rybh, ryxm, iswxdwf) values('N01','张三',0)"));
}

int addQuota(Db& db, int item, const QString& process, const QVariant& rate)
{
    // BFJE is always 0. A null QVariant rate is stored as given, which the export test relies on.
    // The generated AUTOID comes back through "returning".
    return db.scalar(QStringLiteral("insert into JC_GXDEINFO(GXBH, WPID, DJJE, BFJE) values(?,?,?,0) returning AUTOID"),
                     {process, item, rate}).toInt();
}

int addFee(Db& db, int quota, const QString& unit, double fee)
{
    // sub_fid ties the fee to the quota's AUTOID, and sub_zlf is written as 0.
    return db.scalar(QStringLiteral("insert into JC_WHDEINFO(sub_fid, sub_rybh, sub_jqgz, sub_zlf) values(?,?,?,0) returning autoid"),
                     {quota, unit, fee}).toInt();
}

QStringList fees(Db& db, int quota)
{
    QStringList out;
    // Ordering by autoid keeps fees in insertion order, so the comparisons against lists like
    // {"W01=4", "W02=5"} are stable.
    QSqlQuery q = db.exec(QStringLiteral("select sub_rybh, sub_jqgz from JC_WHDEINFO where sub_fid=? order by autoid"), {quota});
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('=') + QString::number(toNumber(q.value(1)));
    return out;
}

QStringList captions(QTreeWidgetItem* node)
{
    QStringList out;
    // Only the direct children of the node are read, and only their first column, so each tree
    // level is checked on its own.
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

// In a stand-in chooser: the row whose field holds the value, then "选中".
int chooseIn(QDialog* d, const QString& field, const QString& value, QStringList* listed = nullptr)
{
    auto* grid = d->findChild<DataGrid*>(QStringLiteral("dbg_list"));
    // When listed is given, the field's value from every offered row is collected before locate
    // moves the cursor. This lets the caller check what the chooser offered.
    if (listed)
        for (int r = 0; r < grid->dataSet()->recordCount(); ++r)
            *listed << grid->dataSet()->value(r, field).toString();
    grid->dataSet()->locate(field, value);
    d->findChild<QPushButton*>(QStringLiteral("bt_sel"))->click();
    return d->result();
}

// A fee row as the user fills it: "增行", the unit through its "...", the fee typed in the cell.
void addFeeRow(Tfrm_dhdjglA* e, const QString& unit, const QVariant& fee)
{
    // A row is added first so the chooser and the fee write below land on the new current row.
    e->bt_addrow->click();
    // An empty unit skips the chooser and leaves the unit cell empty, which produces the
    // empty-unit refusal.
    if (!unit.isEmpty()) {
        // The handler lives only inside this block, so it is gone before the fee cell is written
        // or any other dialog opens.
        ScopedModalHandler h([&](QDialog* d) { return chooseIn(d, QStringLiteral("rybh"), unit); });
        e->dbg_whde->clickButton(e->dbg_whde->columnOf(QStringLiteral("sub_rybh")));
    }
    const int row = e->dt_whde->currentRow();
    // The fee is written through the grid's model at the current row's sub_jqgz column, as typing
    // in the cell would.
    e->dbg_whde->model()->setData(e->dbg_whde->model()->index(row, e->dbg_whde->columnOf(QStringLiteral("sub_jqgz"))), fee);
}

} // namespace

class TstQuotaScreens : public QObject {
    Q_OBJECT
private slots:
    void treeOfThreeLevels()
    {
        // Two passes: with a seeded row of code '0' that row becomes the single top node, and
        // without it a node captioned "物品目录" takes its place.
        for (const bool ownRoot : {true, false}) {
            ScreenEnv env;
            Db& db = env.db();
            if (ownRoot)
                db.execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_MC, WP_XH, WP_CCBM, WP_SJBM) values(99, '全部', 'ALL', '0', '0')"));
            // Codes grow by five characters per level, so item 4 ("00001000010000100001") sits on
            // the fourth level under items 1, 2 and 3.
            addItem(db, 1, QStringLiteral("A"), q8("泵"), QStringLiteral("00001"), QStringLiteral("00000"), QStringLiteral("B1"));
            addItem(db, 2, QStringLiteral("B"), q8("泵体"), QStringLiteral("0000100001"), QStringLiteral("00001"), QStringLiteral("B2"));
            addItem(db, 3, QStringLiteral("C"), q8("壳"), QStringLiteral("000010000100001"), QStringLiteral("0000100001"));
            addItem(db, 4, QStringLiteral("D"), q8("螺钉"), QStringLiteral("00001000010000100001"), QStringLiteral("000010000100001"));
            addItem(db, 5, QStringLiteral("E"), q8("材料"), QStringLiteral("00002"), QStringLiteral("00000"));
            Tfrm_dhglA f;
            QCOMPARE(f.windowTitle(), q8("定额管理"));
            QCOMPARE(f.tv_wp->topLevelItemCount(), 1);
            QTreeWidgetItem* root = f.tv_wp->topLevelItem(0);
            QCOMPARE(root->text(0), ownRoot ? QStringLiteral("ALL--") + q8("全部") : q8("物品目录"));
            // An item with no drawing still gets the "--" separator, so its caption starts with
            // "--".
            QCOMPARE(captions(root), QStringList({QStringLiteral("B1--") + q8("泵"), QStringLiteral("--") + q8("材料")}));
            QCOMPARE(captions(root->child(0)), QStringList({QStringLiteral("B2--") + q8("泵体")}));
            QCOMPARE(captions(root->child(0)->child(0)), QStringList({QStringLiteral("--") + q8("壳")}));
            QCOMPARE(root->child(0)->child(0)->child(0)->childCount(), 0);   // the fourth level is not shown
            // The fourth-level item has no tree node at all, not just a hidden one.
            QVERIFY(!f.nodeOf(4));
            // Building the window selects nothing, which the button checks in the next slot depend
            // on.
            QVERIFY(!f.currentItem());
        }
    }

    void addEditDeleteQuotas()
    {
        ScreenEnv env;
        Db& db = env.db();
        addPeopleAndProcesses(db);
        addItem(db, 1, QStringLiteral("LJ"), q8("零件"), QStringLiteral("00001"), QStringLiteral("00000"));
        addItem(db, 2, QStringLiteral("LJ-1"), q8("轴"), QStringLiteral("0000100001"), QStringLiteral("00001"), QStringLiteral("Z-1"));
        const int first = addQuota(db, 2, QStringLiteral("01"), 1.5);
        const int firstFee = addFee(db, first, QStringLiteral("W01"), 4);

        Tfrm_dhglA f;
        f.show();
        int shown = 0;
        // Counts every modal not answered by an inner handler. The test expects the count to stay
        // 0 through the add and edit below, whose dialogs are answered by the handlers installed
        // there.
        ScopedModalHandler none([&](QDialog*) {
            ++shown;
            return int(QDialog::Rejected);
        });
        // Nothing is current before a click.
        f.bt_add->click();
        f.bt_edit->click();
        f.bt_del->click();
        QCOMPARE(shown, 0);
        QVERIFY(env.msgs().entries().isEmpty());

        // A category takes no quotas.
        f.tv_wp->setCurrentItem(f.nodeOf(1));
        QCOMPARE(f.lb_ml->text(), q8("当前目录：零件"));
        f.bt_add->click();
        f.bt_edit->click();
        QCOMPARE(env.msgs().texts(), QStringList({q8("不是下级的不能新增!!!"), q8("不是下级的不能新增!!!")}));
        QCOMPARE(env.msgs().last()->caption, q8("提示"));
        QCOMPARE(shown, 0);

        // A click on the item lists its quotas.
        QTreeWidgetItem* node = f.nodeOf(2);
        // The click must hit the node's visual rectangle, so the item is scrolled into view first.
        // A real mouse click runs the screen's own click handling, which loads that item's quotas.
        f.tv_wp->scrollToItem(node);
        QTest::mouseClick(f.tv_wp->viewport(), Qt::LeftButton, {}, f.tv_wp->visualItemRect(node).center());
        QCOMPARE(f.lb_ml->text(), q8("当前目录：轴"));
        QCOMPARE(f.dt_de->recordCount(), 1);
        QCOMPARE(f.dt_de->asString(QStringLiteral("gxmc")), q8("下料"));
        QCOMPARE(f.dt_de->asString(QStringLiteral("wp_xh")), QStringLiteral("Z-1"));

        // New quota: process and unit through their choosers, typed rate and fee.
        env.msgs().clear();
        QStringList units;
        {
            ScopedModalHandler h([&](QDialog* d) {
                auto* e = qobject_cast<Tfrm_dhdjglA*>(d);
                // The QCOMPARE checks sit in void lambdas because a failed QCOMPARE returns from
                // its enclosing function, and the dialog handler itself must return an int.
                [&] {
                    QCOMPARE(e->windowTitle(), q8("定额管理登记"));
                    QCOMPARE(e->tag(), 0);
                    QCOMPARE(e->wp_no->text(), QStringLiteral("LJ-1"));
                    QCOMPARE(e->wp_mc->text(), q8("轴"));
                }();
                {
                    // A nested handler answers the process chooser that bt_gx opens, taking the
                    // row with GXBH "02".
                    ScopedModalHandler p([&](QDialog* c) { return chooseIn(c, QStringLiteral("GXBH"), QStringLiteral("02")); });
                    e->bt_gx->click();
                }
                typeInto(e->DJJE, QStringLiteral("3.5"));
                e->bt_addrow->click();
                {
                    // units collects every rybh the unit chooser offers. The check after the
                    // dialog expects W01 and W02 but not the in-house N01.
                    ScopedModalHandler p([&](QDialog* c) { return chooseIn(c, QStringLiteral("rybh"), QStringLiteral("W02"), &units); });
                    e->dbg_whde->clickButton(e->dbg_whde->columnOf(QStringLiteral("sub_rybh")));
                }
                const int row = e->dt_whde->currentRow();
                e->dbg_whde->model()->setData(e->dbg_whde->model()->index(row, e->dbg_whde->columnOf(QStringLiteral("sub_jqgz"))), 6);
                [&] {
                    QCOMPARE(e->GXBH->text(), QStringLiteral("02"));
                    QCOMPARE(e->gxmc->text(), q8("车"));
                    QCOMPARE(e->dt_whde->asString(QStringLiteral("ryxm")), q8("电镀厂"));
                }();
                // The second new row stays blank. Only the W02 row is written, as the fee check
                // after the dialog shows.
                e->bt_addrow->click();   // an untouched row is no fee
                e->bt_ok->click();
                return e->result();
            });
            f.bt_add->click();
        }
        QCOMPARE(units, QStringList({QStringLiteral("W01"), QStringLiteral("W02")}));   // outside units only
        QCOMPARE(env.msgs().texts(), QStringList({q8("保存成功")}));
        // The count helper returns the query's first value as an int, here the new quota's AUTOID
        // rather than a row count.
        const int second = count(db, QStringLiteral("select AUTOID from JC_GXDEINFO where WPID=2 and GXBH='02'"));
        QVERIFY(second > 0);
        QCOMPARE(toNumber(db.scalar(QStringLiteral("select DJJE from JC_GXDEINFO where AUTOID=?"), {second})), 3.5);
        QCOMPARE(fees(db, second), QStringList({QStringLiteral("W02=6")}));
        // The saved fee row's sub_djrq is filled with the server's date, not with a date from the
        // client.
        QCOMPARE(toDate(db.scalar(QStringLiteral("select sub_djrq from JC_WHDEINFO where sub_fid=?"), {second})), db.serverDate());
        QCOMPARE(f.dt_de->recordCount(), 2);
        // After the save the new quota is the current row of the window's list, so the edit below
        // opens it.
        QCOMPARE(f.dt_de->asInt(QStringLiteral("AUTOID")), second);

        // Edit: a new rate, and the fee list emptied removes every fee of that quota.
        env.msgs().clear();
        {
            ScopedModalHandler h([&](QDialog* d) {
                auto* e = qobject_cast<Tfrm_dhdjglA*>(d);
                [&] {
                    // tag 1 marks editing; the add above saw tag 0.
                    QCOMPARE(e->tag(), 1);
                    QCOMPARE(e->DJJE->text(), QStringLiteral("3.5"));
                    QCOMPARE(e->dt_whde->recordCount(), 1);
                }();
                typeInto(e->DJJE, QStringLiteral("4.25"));
                // The yes answer is queued before bt_delrow, whose confirmation consumes it.
                env.msgs().answer(true);
                e->bt_delrow->click();
                e->bt_ok->click();
                return e->result();
            });
            f.bt_edit->click();
        }
        QCOMPARE(env.msgs().texts(), QStringList({q8("删除当前记录吗？"), q8("保存成功")}));
        QCOMPARE(toNumber(db.scalar(QStringLiteral("select DJJE from JC_GXDEINFO where AUTOID=?"), {second})), 4.25);
        QVERIFY(fees(db, second).isEmpty());
        // Emptying the second quota's fees leaves the first quota's fee row untouched.
        QCOMPARE(fees(db, first), QStringList({QStringLiteral("W01=4")}));
        QCOMPARE(toNumber(f.dt_de->value(QStringLiteral("DJJE"))), 4.25);

        // Delete takes the quota's fees with it.
        env.msgs().clear();
        QVERIFY(f.dt_de->locate(QStringLiteral("AUTOID"), first));
        env.msgs().answer(true);
        f.bt_del->click();
        // Deleting from the main window reports "保存成功!!!", a different text from the entry
        // dialog's "保存成功".
        QCOMPARE(env.msgs().texts(), QStringList({q8("删除当前记录吗？"), q8("保存成功!!!")}));
        QCOMPARE(env.msgs().entries().at(0).caption, q8("提示"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_GXDEINFO where AUTOID=?"), {first}), 0);
        // The fee row is gone by its own autoid, so the delete removes the quota's fees as well as
        // the quota.
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WHDEINFO where autoid=?"), {firstFee}), 0);
        QCOMPARE(f.dt_de->recordCount(), 1);
        QCOMPARE(shown, 0);
    }

    // The fees are saved row by row in the quota's transaction: one refused row leaves nothing
    // of the save, the old fees stay, and the user is told why, never "保存成功".
    void oneRefusedFeeKeepsEverything()
    {
        // The three refusals are a zero fee, a person who is no outside unit, and an empty unit
        // number.
        const struct {
            const char* unit;
            double fee;
            const char* message;
        } cases[] = {{"W02", 0, "错误:加工费不能小于等于零"},
                     {"N01", 5, "错误:录入的单位编号不存在，请重新录入"},
                     {"", 5, "错误:单位编号不能为空"}};
        for (const auto& c : cases) {
            ScreenEnv env;
            Db& db = env.db();
            addPeopleAndProcesses(db);
            addItem(db, 2, QStringLiteral("LJ-1"), q8("轴"), QStringLiteral("00001"), QStringLiteral("00000"));
            const int quota = addQuota(db, 2, QStringLiteral("01"), 1.5);
            addFee(db, quota, QStringLiteral("W01"), 4);
            addFee(db, quota, QStringLiteral("W02"), 5);

            // The dialog is opened to edit a quota that already has fees W01=4 and W02=5, so what
            // the refused save left behind can be checked.
            Tfrm_dhdjglA e(nullptr, 1);
            e.openEdit(quota);
            e.show();
            typeInto(e.DJJE, QStringLiteral("9"));
            // A valid W01 row at 7 comes first, so the refused row is always the last one.
            addFeeRow(&e, QStringLiteral("W01"), 7);
            // The unit chooser does not offer N01, so the value is written over the cell of the
            // W01 row just added. That case ends with 3 fee rows; the others have 4.
            if (QByteArray(c.unit) == "N01")
                e.dt_whde->setValue(QStringLiteral("sub_rybh"), QStringLiteral("N01"));   // typed over the cell
            else
                addFeeRow(&e, QString::fromLatin1(c.unit), c.fee);
            if (QByteArray(c.unit).isEmpty())
                QVERIFY(e.dt_whde->asString(QStringLiteral("sub_rybh")).isEmpty());
            // Moving to the first row before saving lets the check on recNo show that the save
            // itself moved to the refused row.
            e.dt_whde->first();
            e.bt_ok->click();

            QCOMPARE(env.msgs().texts(), QStringList({q8(c.message)}));
            // recNo counts from 1, so recNo equal to recordCount means the last row: 3 of 3 for
            // N01, 4 of 4 for the others.
            QCOMPARE(e.dt_whde->recNo(), e.dt_whde->recordCount());   // the refused (last) row is current
            QVERIFY(e.isVisible());
            QCOMPARE(e.result(), int(QDialog::Rejected));
            // The new rate of 9 is not kept either, so the refused fee undoes the whole save, not
            // just its own row.
            QCOMPARE(toNumber(db.scalar(QStringLiteral("select DJJE from JC_GXDEINFO where AUTOID=?"), {quota})), 1.5);
            QCOMPARE(fees(db, quota), QStringList({QStringLiteral("W01=4"), QStringLiteral("W02=5")}));
            QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WHDEINFO")), 2);
        }

        // A new quota without a process is refused and leaves no row.
        ScreenEnv env;
        Db& db = env.db();
        addPeopleAndProcesses(db);
        addItem(db, 2, QStringLiteral("LJ-1"), q8("轴"), QStringLiteral("00001"), QStringLiteral("00000"));
        // A new quota for item 2, opened with tag 0 and no process chosen; the fee row itself is
        // valid.
        Tfrm_dhdjglA e(nullptr, 0);
        e.openNew(2, QStringLiteral("LJ-1"), q8("轴"));
        typeInto(e.DJJE, QStringLiteral("2"));
        addFeeRow(&e, QStringLiteral("W01"), 3);
        e.bt_ok->click();
        QCOMPARE(env.msgs().texts(), QStringList({q8("错误:工序名称不能为空!!!")}));
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_GXDEINFO")), 0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WHDEINFO")), 0);
    }

    void exportChoices()
    {
        ScreenEnv env;
        Db& db = env.db();
        addPeopleAndProcesses(db);
        addItem(db, 1, QStringLiteral("A"), q8("轴"), QStringLiteral("00001"), QStringLiteral("00000"), QStringLiteral("Z-1"));
        addItem(db, 2, QStringLiteral("B"), q8("套"), QStringLiteral("00002"), QStringLiteral("00000"), QStringLiteral("T-1"));
        // Item 1 gets a rate of 0 and a null rate, and item 2 gets 2.5. This separates the three
        // export choices.
        addQuota(db, 1, QStringLiteral("01"), 0);
        addQuota(db, 1, QStringLiteral("02"), QVariant());
        addQuota(db, 2, QStringLiteral("02"), 2.5);
        QTemporaryDir dir;
        const struct {
            const char* choice;
            QStringList names;
        } cases[] = {{"rb_all", {q8("套"), q8("轴"), q8("轴")}},
                     {"rb_zero", {q8("轴"), q8("轴")}},
                     {"rb_nonzero", {q8("套")}}};
        Tfrm_detc f;
        QCOMPARE(f.windowTitle(), q8("定额导出"));
        QVERIFY(f.rb_all->isChecked());
        for (const auto& c : cases) {
            const QString path = dir.filePath(QString::fromLatin1(c.choice) + QStringLiteral(".xlsx"));
            // Each save path is queued before its export. pending() being 0 at the end shows every
            // queued path was asked for and used.
            env.msgs().choosePath(path);
            f.findChild<QRadioButton*>(QString::fromLatin1(c.choice))->setChecked(true);
            f.bt_ok->click();
            const XlsxSheet sheet = readXlsx(path);
            QVERIFY2(sheet.ok, qPrintable(sheet.error));
            QStringList titles;
            for (int col = 0; col < 7; ++col)
                titles << sheet.text(cellRef(0, col));
            QCOMPARE(titles, QStringList({q8("品名"), q8("工序号"), q8("工序名称"), q8("型号"), q8("图号"), q8("定额"), q8("报废")}));
            QStringList names;
            for (int row = 1; row < sheet.maxRow; ++row)
                names << sheet.text(cellRef(row, 0));
            QCOMPARE(names, c.names);
        }
        QCOMPARE(env.msgs().pending(), 0);
    }

    // The item catalogue's "定额导出" opens the export window.
    void exportFromCatalogue()
    {
        ScreenEnv env;
        // The catalogue window is built without being shown; triggering the action is enough to
        // open the export window.
        Tfrm_wpfl f(nullptr, 0);
        QStringList opened;
        ScopedModalHandler h([&](QDialog* d) {
            opened << d->windowTitle();
            return int(QDialog::Rejected);
        });
        f.act_dedc->trigger();
        // Exactly one modal opened, and its title is the export window's.
        QCOMPARE(opened, QStringList({q8("定额导出")}));
    }
};

QTEST_MAIN(TstQuotaScreens)
#include "tst_quota_screens.moc"
