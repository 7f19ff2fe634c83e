// Screens that other screens open as pickers may be used for picking by anyone, but what they
// change needs the key of the command that normally opens them. Every path from one screen
// to an editing screen, walked by an operator lacking that key: "无权限" and nothing changed.
#include "masterdata/frm_dwinfo.h"
#include "masterdata/frm_gxglzl.h"
#include "masterdata/frm_gxinfo.h"
#include "masterdata/frm_gygxinfo.h"
#include "masterdata/frm_ryinfo.h"
#include "masterdata/frm_wpfl.h"
#include "app/shell/commands.h"
#include "masterdata/register_masterdata.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/screenerrors.h"
#include "production/frm_scrwddj.h"
#include "production/register_production.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/screenenv.h"

#include <QAction>
#include <QSqlRecord>
#include <QToolButton>

using namespace pm;
using namespace pm::test;

namespace {

// The refusal text each path must show: the check at the end counts it and wants exactly one, so a
// path that refuses twice, or not at all, fails.
const QString kNoRight = QStringLiteral("无权限");

// Writes one value through the grid's model, the way typing into a cell would; answers false when
// the field has no column or the model turns the value down.
bool typeInto(DataGrid* g, const QString& field, const QVariant& v)
{
    const int col = g->columnOf(field);
    // The row is the grid's current row, or row 0 when nothing is current, so a value can be typed
    // before any row has been picked.
    return col >= 0 && g->dataModel()->setData(g->dataModel()->index(g->currentIndex().isValid() ? g->currentIndex().row() : 0, col), v, Qt::EditRole);
}

// Everything the paths below could change, as one text.
QString snapshot(Db& db)
{
    // Each query is ordered by its key, so two snapshots are equal only when the rows are equal,
    // whatever order the database returns them in. A row becomes its columns joined by '|', e.g.
    // the seeded process row reads "01|车外圆".
    QStringList out;
    for (const char* sql : {"select ID, GY_GYMC from JC_GYINFO order by ID", "select ID, GY_GXBH, gy_xh, gy_de from JC_GXGY order by ID",
                            "select GXBH, GXMC from JC_GXINFO order by GXBH", "select rybh, ryxm from JC_RYINFO order by rybh",
                            "select WPID, GXBH, DJJE from JC_GXDEINFO order by WPID, GXBH", "select wp_gyid from JC_WPINFO order by ID"}) {
        // Only the tables the paths below can reach are read; a change anywhere else would not
        // show up in the comparison.
        QSqlQuery q = db.exec(QString::fromLatin1(sql));
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.record().count(); ++c)
                row << q.value(c).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

// What is done on the editing screen once the path has reached it.
void editRoutes(QDialog* d, const char* how)
{
    // Only the Tfrm_gygxinfo handler calls this, so the dialog is always that screen.
    auto& f = *static_cast<Tfrm_gygxinfo*>(d);
    // The route list has to be filled before a route can be located in it.
    f.Search(QString(), false);
    const QString h = QString::fromLatin1(how);
    if (h == QLatin1String("step quota")) {
        // Route 7 is the one seeded by the test, and its single step, ID 3, is row 0 of the step
        // grid once the route is current.
        f.dt_gy()->locate(QStringLiteral("ID"), 7);
        auto* grid = child<DataGrid>(&f, "grd_gxgy");
        grid->setCurrentIndex(grid->dataModel()->index(0, 0));
        typeInto(grid, QStringLiteral("gy_de"), QStringLiteral("9"));
        // The quota is typed as 9 over the seeded 0.5; the snapshot comparison afterwards shows
        // whether the post reached JC_GXGY.
        Guarded([&] { f.dt_gxgy()->post(); });
    } else if (h == QLatin1String("paste steps")) {
        // The shared step clipboard is given one step (process 01, number 5) before act_zt, so the
        // paste has something to write.
        Tfrm_gygxinfo::StepClipboard() = {{QStringLiteral("01"), 5}};
        trigger(&f, "act_zt");
    } else if (!h.isEmpty()) {
        // Every other action is triggered by its object name. An empty action does nothing, which
        // the "new route" row relies on: reaching the screen is the whole path there.
        trigger(&f, how);
    }
}

} // namespace

// One data-driven test: each row names the keys the operator holds, the path walked and the action
// tried at the end of it.
class TstSideDoors : public QObject {
    Q_OBJECT
private slots:
    void pathsToEditingScreens_data()
    {
        // These are only the keys of the screen the path starts from; the editing screen's key is
        // never among them.
        QTest::addColumn<QStringList>("keys");      // what the operator holds
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("action");
        const QStringList items{QStringLiteral("wpzl")};
        // Each editing action is tried along both routes to the route screen: from the item screen
        // (key wpzl) and from the task sheet (key scrwdzd).
        for (const char* a : {"act_xz", "act_xg", "act_sc", "act_plgx", "paste steps", "step quota"}) {
            QTest::addRow("物品资料·工艺 %s", a) << items << "items route" << a;
            QTest::addRow("任务单·工艺 %s", a) << QStringList{QStringLiteral("scrwdzd")} << "task sheet route" << a;
        }
        // No action here: the path sets the item's WP_XH to a value no route has, so the route
        // screen is offered for a new route.
        QTest::newRow("物品资料·工艺 new route") << items << "items new route" << "";
        const QStringList routes{QStringLiteral("wpzl"), QStringLiteral("gxlxsz")};
        QTest::newRow("工艺·工序 change") << routes << "route process" << "change";
        QTest::newRow("工艺·工序 delete") << routes << "route process" << "delete";
        // The unit and step screens and the worker picker are walked by an operator with no keys
        // at all.
        QTest::newRow("单位·单位资料") << QStringList{} << "unit picker" << "act_dwzl";
        QTest::newRow("物品资料·定额导出") << items << "items quota export" << "act_dedc";
        QTest::newRow("工序信息更改·批量更新") << QStringList{} << "step screen" << "act_plgx";
        QTest::newRow("工人·人员 change") << QStringList{} << "worker picker" << "change";
    }

    void pathsToEditingScreens()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, path);
        QFETCH(QString, action);
        // The environment logs in an operator holding just these keys.
        ScreenEnv env(keys);
        Db& db = env.db();
        RegisterMasterdataScreens();
        RegisterProductionScreens();
        // Seed data: process 01, route 7 with step 3 on it, item 11 linked to route 7, a quota for
        // item 11 on process 01, and worker 001. Every path has something to change.
        db.execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, gzmc, whf) values('01', '车外圆', '车工', 0)"));
        db.execCount(QStringLiteral("insert into JC_GYINFO(ID, GY_GYMC, gy_gyth, gy_ljmc) values(7, '轴类', 'ZH-1', '轴')"));
        db.execCount(QStringLiteral("insert into JC_GXGY(ID, GY_fID, GY_GXBH, gy_xh, gy_de) values(3, 7, '01', 1, 0.5)"));
        db.execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_XH, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_SFXJ, wp_gyid) "
                                    "values(11, 'A-11', '轴', 'ZH-1', '00001', '00000', 1, 0, '', 7)"));
        db.execCount(QStringLiteral("insert into JC_GXDEINFO(WPID, GXBH, DJJE) values(11, '01', 0.5)"));
        db.execCount(QStringLiteral("insert into JC_RYINFO(rybh, ryxm, iswxdwf) values('001', '张三', 0)"));
        // Taken after seeding and before any screen opens, so only what the path does can make the
        // later snapshot differ.
        const QString before = snapshot(db);

        // Dialogs opened while w is alive are answered by the handlers registered on it, matched
        // by class name; w.shown records the names of those shown.
        ModalScript w;
        // The UTF-8 bytes are held here so the pointer passed to editRoutes stays valid whenever
        // the handler runs.
        const QByteArray a = action.toUtf8();
        w.on(QStringLiteral("Tfrm_gygxinfo"), [&](QDialog* d) {
            editRoutes(d, a.constData());
            return int(QDialog::Rejected);
        });
        // The process screen is reached as a chooser from the route screen; if process 01 cannot
        // be located, it is closed without any attempt.
        w.on(QStringLiteral("Tfrm_gxinfo"), [&](QDialog* d) {
            auto& f = *static_cast<Tfrm_gxinfo*>(d);
            if (!f.dt_gx()->locate(QStringLiteral("GXBH"), QStringLiteral("01")))
                return int(QDialog::Rejected);
            if (action == QLatin1String("delete")) {
                Guarded([&] { f.dt_gx()->remove(); });
            } else {
                f.dt_gx()->setValue(QStringLiteral("GXMC"), QStringLiteral("改过"));
                Guarded([&] { f.dt_gx()->post(); });
            }
            return int(QDialog::Rejected);
        });

        if (path.startsWith(QLatin1String("items"))) {
            if (path == QLatin1String("items new route"))
                db.execCount(QStringLiteral("update JC_WPINFO set WP_XH='没有' where ID=11"));   // no route found: a new one is offered
            // Item 11 must be current, since both actions work on the item the screen has
            // selected.
            Tfrm_wpfl f(nullptr, 0);
            QVERIFY(f.dt_wpinfo->locate(QStringLiteral("ID"), 11));
            if (path == QLatin1String("items quota export"))
                f.act_dedc->trigger();
            else
                f.act_gy->trigger();
        } else if (path == QLatin1String("task sheet route")) {
            Tfrm_scrwddj f;
            // A new sheet in entry mode; btn_gy then opens the route screen from the task sheet.
            f.PrepareNew();
            child<QToolButton>(&f, "btn_gy")->click();
        } else if (path == QLatin1String("route process")) {
            Tfrm_gygxinfo f;
            f.Search(QString(), false);
            f.dt_gy()->locate(QStringLiteral("ID"), 7);
            // AddStepByChooser opens the process screen, where the Tfrm_gxinfo handler tries the
            // change or delete.
            f.AddStepByChooser();
        } else if (path == QLatin1String("unit picker")) {
            w.on(QStringLiteral("frm_dwinfo"), [&](QDialog* d) {
                trigger(d, "act_dwzl");
                return int(QDialog::Rejected);
            });
            // The unit picker is opened by Pick; its handler triggers act_dwzl from inside the
            // picker.
            Tfrm_dwinfo::Pick(nullptr);
        } else if (path == QLatin1String("step screen")) {
            w.on(QStringLiteral("Tfrm_gxglzl"), [&](QDialog* d) {
                auto& f = *static_cast<Tfrm_gxglzl*>(d);
                f.dt_gx()->locate(QStringLiteral("GXBH"), QStringLiteral("01"));
                // All rows are selected, so a batch update would have every step to work on.
                f.grd_gxgy()->selectAll();
                trigger(d, "act_plgx");
                return int(QDialog::Rejected);
            });
            // The step screen is opened through the command table rather than constructed
            // directly.
            ExecuteCommand(QStringLiteral("Tfrm_gxglzl"));
        } else if (path == QLatin1String("worker picker")) {
            w.on(QStringLiteral("frm_ryinfo"), [&](QDialog* d) {
                // The handler declines if the list cannot be found or worker 001 is not in it, so
                // no edit is attempted.
                DataSet* list = d->findChild<DataSet*>(QStringLiteral("dt_ryinfo"));
                if (!list || !list->locate(QStringLiteral("rybh"), QStringLiteral("001")))
                    return int(QDialog::Rejected);
                list->setValue(QStringLiteral("ryxm"), QStringLiteral("李四"));
                Guarded([&] { list->post(); });
                return int(QDialog::Rejected);
            });
            Tfrm_ryinfo::Pick(nullptr, Tfrm_ryinfo::Workers);
        }
        // Exactly one refusal on every path: any editing step reached after the first refusal
        // would have to refuse again and fail this count.
        QCOMPARE(env.msgs().texts().count(kNoRight), 1);
        // Nothing any path touched may differ from the snapshot taken before it.
        QCOMPARE(snapshot(db), before);
        // No editing window behind the refusal was opened.
        for (const char* editor : {"Tfrm_gyinfo", "Tfrm_gydepl", "Tfrm_deplxg", "frm_khinfo", "Tfrm_detc"})
            QVERIFY2(!w.shown.contains(QString::fromLatin1(editor)), editor);
    }
};

// Each test row gets a fresh environment inside the slot, so no rows or rights carry over between
// rows.
QTEST_MAIN(TstSideDoors)
#include "tst_side_doors.moc"
