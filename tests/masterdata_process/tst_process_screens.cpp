// The process and route screens driven as a user drives them: cells typed into the grids,
// buttons and menu commands clicked, nested windows answered, then the database and the
// messages shown are checked.
#include "app/datamodule.h"
#include "app/shell/screens.h"
#include "masterdata/frm_deplxg.h"
#include "masterdata/frm_gxglzl.h"
#include "masterdata/frm_gxinfo.h"
#include "masterdata/frm_gxsel.h"
#include "masterdata/frm_gydepl.h"
#include "masterdata/frm_gygxinfo.h"
#include "masterdata/frm_gyinfo.h"
#include "masterdata/register_process.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/scripteddialogs.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/screenenv.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

using namespace pm;
using namespace pm::test;

namespace {

// Caption expected on each message box the screens show; the checks compare it against the first
// or last captured entry.
const QString kTip = QStringLiteral("提示");
// Closing message expected after each specific save error. The screens show the reason first and
// this text second.
const QString kSaveFailed = QStringLiteral("保存失败");
// Closing message expected after each specific delete error. It follows the confirmation and the
// reason.
const QString kDeleteFailed = QStringLiteral("删除失败");

// Types a value into a cell the way the grid's editor hands it over.
bool typeInto(DataGrid* g, int row, const QString& field, const QVariant& v)
{
    // columnOf gives a negative number for a field the grid does not show. The helper then returns
    // false without touching the model. Otherwise the model's own setData answer is returned, so a
    // refused value (not a number, a read-only column) shows up as false.
    const int col = g->columnOf(field);
    // EditRole is the role the grid's cell editor commits with, so the model runs the same
    // conversion and checks a typed cell would.
    return col >= 0 && g->dataModel()->setData(g->dataModel()->index(row, col), v, Qt::EditRole);
}

// The old selection is cleared first so that rows picked by earlier steps do not stay selected.
// Each listed row is then added as a whole row through its column-0 index.
void selectRows(DataGrid* g, const QList<int>& rows)
{
    // Without this, a batch command would also act on whatever row the grid had selected by
    // itself.
    g->selectionModel()->clearSelection();
    for (int r : rows)
        g->selectionModel()->select(g->dataModel()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Runs three rounds of pending events, so that work posted while an earlier event was handled also
// gets done. The checks that follow then read the screen after its queued reactions.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The route batch window answered: the process moved to the work list with its quota, saved.
void answerBatch(ModalScript& w, const QString& code, const QString& quota)
{
    // Registered by window class name; ModalScript hands each matching dialog to this handler and
    // uses its return value as the dialog's result.
    w.on(QStringLiteral("Tfrm_gydepl"), [code, quota](QDialog* d) {
        // The batch window starts with an empty work list. Moving one process in therefore leaves
        // it at row 0, which is where the quota is typed.
        auto* b = static_cast<Tfrm_gydepl*>(d);
        b->dt_gx()->locate(QStringLiteral("GXBH"), code);
        // "btn_jr" moves the located process from the process list to the work list.
        click(b, "btn_jr");
        typeInto(child<DataGrid>(b, "grd_gxde"), 0, QStringLiteral("DJJE"), quota);
        // "btn_bc" accepts the window; returning result() passes that acceptance back to the
        // screen that opened it.
        click(b, "btn_bc");
        return b->result();
    });
}

} // namespace

// Each test slot gets a fresh ScreenEnv from init() and loses it in cleanup(), so rows added by
// one test never reach the next.
class TestProcessScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenEnv> env_;

    // The database of the current environment; it is only valid between init() and cleanup().
    Db& db() { return env_->db(); }
    // Reads the first column of the first row as an int. Besides counts, it is also used to read
    // one numeric field, e.g. xsgz expected to be 26.
    int count(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toInt(); }

    // Inserts a process with an empty ljmc and zero xsgz and whf; the save test checks that whf
    // stays 0 for rows saved through the screen.
    void addProcess(const QString& code, const QString& name, const QString& trade)
    {
        // execCount runs the statement with the values bound to the placeholders in order.
        db().execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, gzmc, ljmc, xsgz, whf) values(?,?,?,'',0,0)"),
                       {code, name, trade});
    }
    // Drawing and part name default to empty strings; the search tests fill them in to have
    // something to match.
    void addRoute(int id, const QString& name, const QString& drawing = QString(), const QString& part = QString())
    {
        // The route ID is given explicitly, so tests can refer to routes by ID (2, 3, 4...) and to
        // the hidden route 1.
        db().execCount(QStringLiteral("insert into JC_GYINFO(ID, GY_GYMC, gy_gyth, gy_ljmc) values(?,?,?,?)"),
                       {id, name, drawing, part});
    }
    // Adds a step with gy_sj fixed at 0. GY_fID holds the route's ID, and gy_xh the step's
    // sequence on that route.
    void addStep(int id, int route, const QString& process, int seq, double quota)
    {
        // Only the step row is written: no quota rows are created for the route's items, unlike
        // steps saved through the route screen.
        db().execCount(QStringLiteral("insert into JC_GXGY(ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) values(?,?,?,?,?,0)"),
                       {id, route, process, seq, quota});
    }
    // Links an item to a route through wp_gyid. WP_CCBM is the ID padded to five digits, e.g. 11
    // becomes "00011", and WP_MC is the word 零件 followed by the ID.
    void addItem(int id, const QString& no, int route)
    {
        db().execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_CCBM, WP_SJBM, WP_CS, wp_gyid) "
                                      "values(?,?,?,?,'00000',1,?)"),
                       {id, no, QStringLiteral("零件%1").arg(id), QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0')), route});
    }
    // Makes a route count as used on cards. The route screens then refuse to change that route's
    // steps.
    void putRouteOnCard(int route)
    {
        // The card row's ID is 900 plus the route ID (route 3 gives 903), so several routes can be
        // put on cards in one test.
        db().execCount(QStringLiteral("insert into GX_GXJG(ID, gyid) values(?,?)"), {900 + route, route});
    }
    // (GXBH=DJJE) of an item's quota rows, sorted.
    QStringList quotasOf(int item)
    {
        // Builds strings like "02=1.25" for every quota row of the item.
        QStringList out;
        // Reads the item's quota rows by WPID, one row per process code.
        QSqlQuery q = db().exec(QStringLiteral("select GXBH, DJJE from JC_GXDEINFO where WPID=?"), {item});
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('=') + QString::number(toNumber(q.value(1)));
        // Sorting makes the comparison independent of the order the database returns rows in.
        out.sort();
        return out;
    }
    // The stored quota of one route step, read by the step's ID.
    double stepQuota(int id) { return toNumber(db().scalar(QStringLiteral("select gy_de from JC_GXGY where ID=?"), {id})); }

private slots:
    // Called before every test slot.
    void init()
    {
        // The three names passed to ScreenEnv are taken as they stand; the environment owns the
        // database the screens and helpers use.
        env_ = std::make_unique<ScreenEnv>(QStringList{QStringLiteral("gxxx"), QStringLiteral("gxlxsz"), QStringLiteral("jqgzde")});
        // The step clipboard belongs to the class, not to one window. Clearing it keeps a copy
        // from one test out of the next, and route_copyAndPaste depends on that when it first
        // pastes with nothing copied.
        Tfrm_gygxinfo::StepClipboard().clear();

        // Four processes under three trades: 01 alone under 下料工, 02 and 03 under 车工, and 04 alone
        // under 钻工. Later counts of 4, 2 and 1 rest on this.
        addProcess(QStringLiteral("01"), QStringLiteral("下料"), QStringLiteral("下料工"));
        addProcess(QStringLiteral("02"), QStringLiteral("车外圆"), QStringLiteral("车工"));
        addProcess(QStringLiteral("03"), QStringLiteral("车端面"), QStringLiteral("车工"));
        addProcess(QStringLiteral("04"), QStringLiteral("钻孔"), QStringLiteral("钻工"));
    }

    // Destroying the environment after each test discards its database.
    void cleanup() { env_.reset(); }

    // Each command opens its screen with its lists read.
    void openers_openTheirScreens()
    {
        // The screens must be registered before FindScreen can look them up by name.
        RegisterProcessScreens();
        addRoute(2, QStringLiteral("轴"));
        addStep(1, 2, QStringLiteral("02"), 1, 1.5);
        // Each handler reads what the screen loaded and returns Rejected, so every opener returns
        // straight after its window is shown.
        ModalScript w;
        int processes = -1, steps = -1, routes = -1;
        w.on(QStringLiteral("Tfrm_gxinfo"), [&](QDialog* d) {
            auto* f = static_cast<Tfrm_gxinfo*>(d);
            // The process list only holds one trade's processes at a time. The sum over every
            // trade row gives 1 + 2 + 1 = 4.
            processes = 0;
            for (int r = 0; r < f->dt_gz()->recordCount(); ++r) {
                f->dt_gz()->moveTo(r);
                processes += f->dt_gx()->recordCount();
            }
            return QDialog::Rejected;
        });
        w.on(QStringLiteral("Tfrm_gxglzl"), [&](QDialog* d) {
            auto* f = static_cast<Tfrm_gxglzl*>(d);
            // The step list follows the current process, so locating 02 shows that process's
            // steps: the one added above.
            f->dt_gx()->locate(QStringLiteral("GXBH"), QStringLiteral("02"));
            steps = f->dt_gxgy()->recordCount();
            return QDialog::Rejected;
        });
        w.on(QStringLiteral("Tfrm_gygxinfo"), [&](QDialog* d) {
            routes = static_cast<Tfrm_gygxinfo*>(d)->dt_gy()->recordCount();
            return QDialog::Rejected;
        });
        // The lookup keys are a mix of command names and a window class name; the test expects
        // FindScreen to resolve each of them.
        for (const char* id : {"act_gxzl", "Tfrm_gxglzl", "act_gxlxsz"}) {
            const ScreenOpener open = FindScreen(QString::fromLatin1(id));
            QVERIFY2(bool(open), id);
            open();
        }
        // shown records the class name of each window in the order it opened, which also proves
        // each command opened only one window.
        QCOMPARE(w.shown, (QStringList{QStringLiteral("Tfrm_gxinfo"), QStringLiteral("Tfrm_gxglzl"), QStringLiteral("Tfrm_gygxinfo")}));
        QCOMPARE(processes, 4);   // each under its trade
        QCOMPARE(steps, 1);
        QCOMPARE(routes, 1);
    }

    // ---- process screen ---------------------------------------------------------------------

    void process_addUnderTradeAndRename()
    {
        // ScopedDialogs captures message boxes while it lives, instead of showing them, and lets
        // texts() list what would have been shown.
        ScopedDialogs msgs;
        Tfrm_gxinfo f(nullptr, 0);
        DataSet* gz = f.dt_gz();
        DataSet* gx = f.dt_gx();
        auto* grid = child<DataGrid>(&f, "grd_gx");
        // Locating the trade filters the process list to that trade's two processes, 02 and 03.
        QVERIFY(gz->locate(QStringLiteral("gzmc"), QStringLiteral("车工")));
        QCOMPARE(gx->recordCount(), 2);

        // The new row is inserted into the process list and inherits the current trade, as the
        // next check confirms.
        trigger(&f, "nav_insert");
        const int row = gx->currentRow();
        QCOMPARE(gx->asString(QStringLiteral("gzmc")), QStringLiteral("车工"));   // the new row takes the trade
        QVERIFY(typeInto(grid, row, QStringLiteral("GXBH"), QStringLiteral("05")));
        QVERIFY(typeInto(grid, row, QStringLiteral("GXMC"), QStringLiteral("车螺纹")));
        // xsgz is typed as text and read back from the table as the integer 30.
        QVERIFY(typeInto(grid, row, QStringLiteral("xsgz"), QStringLiteral("30")));
        QVERIFY(typeInto(grid, row, QStringLiteral("ljmc"), QStringLiteral("丝杠")));
        // nav_post saves the row; an empty message list and Browse state mean it went through
        // without a refusal.
        trigger(&f, "nav_post");
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(gx->state(), DataSet::Browse);
        QSqlQuery q = db().exec(QStringLiteral("select GXMC, gzmc, xsgz, ljmc, whf from JC_GXINFO where GXBH='05'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("车螺纹"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("车工"));
        QCOMPARE(q.value(2).toInt(), 30);
        QCOMPARE(q.value(3).toString(), QStringLiteral("丝杠"));
        // whf was never typed, yet it is stored as 0.
        QCOMPARE(q.value(4).toInt(), 0);

        // A changed code is written over the row it was loaded as.
        QVERIFY(gx->locate(QStringLiteral("GXBH"), QStringLiteral("05")));
        // Changing the key of an existing row, then posting, must update that row in place.
        QVERIFY(typeInto(grid, gx->currentRow(), QStringLiteral("GXBH"), QStringLiteral("06")));
        gx->post();
        // One row across both codes shows the old row was changed, not copied to a second row.
        QCOMPARE(count(QStringLiteral("select count(*) from JC_GXINFO where GXBH in ('05','06')")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from JC_GXINFO where GXBH='06' and GXMC=?"), {QStringLiteral("车螺纹")}), 1);

        // A process given a trade nobody had yet shows under that trade once saved.
        trigger(&f, "nav_insert");
        // The trade is typed first, so the row belongs to a trade that has no process yet.
        QVERIFY(typeInto(grid, gx->currentRow(), QStringLiteral("gzmc"), QStringLiteral("磨工")));
        QVERIFY(typeInto(grid, gx->currentRow(), QStringLiteral("GXBH"), QStringLiteral("07")));
        QVERIFY(typeInto(grid, gx->currentRow(), QStringLiteral("GXMC"), QStringLiteral("磨外圆")));
        trigger(&f, "nav_post");
        // The trade list and process list react to the post through queued events, so they are
        // read only after settle().
        settle();
        QCOMPARE(gz->asString(QStringLiteral("gzmc")), QStringLiteral("磨工"));
        QCOMPARE(gx->asString(QStringLiteral("GXBH")), QStringLiteral("07"));
        // Only 07 is listed: the screen has moved to the new trade, whose only process is this
        // one.
        QCOMPARE(gx->recordCount(), 1);
    }

    // Each row drives one refused insert under a trade, with the reason the screen is expected to
    // give.
    void process_saveRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("trade");
        QTest::addColumn<QString>("error");
        // Code 02 already exists.
        QTest::newRow("duplicate code") << "02" << "车内孔" << "车工" << "错误:工序编号重复了，故不能保存!!!";
        // Content 车外圆 under 车工 already exists as process 02, so a new code does not help.
        QTest::newRow("duplicate content and trade") << "09" << "车外圆" << "车工" << "错误:加工内容不能重复!!!";
        // The code holds only spaces, and it is refused just as an empty code would be.
        QTest::newRow("empty code") << "  " << "车内孔" << "车工" << "错误:工序编号不能为空!!!";
        QTest::newRow("empty content") << "09" << "" << "车工" << "错误:工序名称不能为空!!!";
    }

    void process_saveRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, trade);
        QFETCH(QString, error);
        ScopedDialogs msgs;
        Tfrm_gxinfo f(nullptr, 0);
        auto* grid = child<DataGrid>(&f, "grd_gx");
        QVERIFY(f.dt_gz()->locate(QStringLiteral("gzmc"), trade));
        trigger(&f, "nav_insert");
        const int row = f.dt_gx()->currentRow();
        QVERIFY(typeInto(grid, row, QStringLiteral("GXBH"), code));
        // The result is not checked, so the empty-content row runs whether or not the grid takes
        // an empty string.
        typeInto(grid, row, QStringLiteral("GXMC"), name);
        // xsgz is passed as an int here, not as text.
        QVERIFY(typeInto(grid, row, QStringLiteral("xsgz"), 12));
        trigger(&f, "nav_post");
        // The specific reason comes first and the general save failure second.
        QCOMPARE(msgs->texts(), (QStringList{error, kSaveFailed}));
        QCOMPARE(msgs->entries().last().caption, kTip);
        // The refused row stays in Insert state with what was typed.
        QCOMPARE(f.dt_gx()->state(), DataSet::Insert);   // the row stays as the user left it
        // The table still holds the four seeded processes, and 02 below is unchanged.
        QCOMPARE(count(QStringLiteral("select count(*) from JC_GXINFO")), 4);
        QCOMPARE(count(QStringLiteral("select count(*) from JC_GXINFO where GXBH='02' and GXMC=?"), {QStringLiteral("车外圆")}), 1);
    }

    // Renaming a code that route steps use would leave them naming no process.
    void process_renameOfUsedCodeRefused()
    {
        // A step of route 2 now uses process 02.
        addRoute(2, QStringLiteral("轴"));
        addStep(1, 2, QStringLiteral("02"), 1, 0);
        ScopedDialogs msgs;
        Tfrm_gxinfo f(nullptr, 0);
        auto* grid = child<DataGrid>(&f, "grd_gx");
        QVERIFY(f.dt_gz()->locate(QStringLiteral("gzmc"), QStringLiteral("车工")));
        QVERIFY(f.dt_gx()->locate(QStringLiteral("GXBH"), QStringLiteral("02")));
        // The code is changed from 02 to 12 on a process that a step uses.
        QVERIFY(typeInto(grid, f.dt_gx()->currentRow(), QStringLiteral("GXBH"), QStringLiteral("12")));
        trigger(&f, "nav_post");
        QCOMPARE(msgs->texts(), (QStringList{QStringLiteral("错误:此工序已经被使用，故不能修改工序编号"), kSaveFailed}));
        // The stored code is still 02.
        QCOMPARE(count(QStringLiteral("select count(*) from JC_GXINFO where GXBH='02'")), 1);

        // Its other fields still change.
        msgs->clear();
        // Cancelling puts the row back to code 02. Without it the next post would still carry the
        // code change and be refused again.
        trigger(&f, "nav_cancel");
        QVERIFY(typeInto(grid, f.dt_gx()->currentRow(), QStringLiteral("xsgz"), QStringLiteral("26")));
        trigger(&f, "nav_post");
        QCOMPARE(msgs->texts(), QStringList());
        // Here count() reads the xsgz value itself, not a number of rows.
        QCOMPARE(count(QStringLiteral("select xsgz from JC_GXINFO where GXBH='02'")), 26);
    }

    // usedBy names the table given a row that uses process 04; an empty name leaves 04 unused.
    void process_deleteGuards_data()
    {
        QTest::addColumn<QString>("usedBy");
        QTest::addColumn<QString>("error");
        QTest::newRow("route step") << "JC_GXGY" << "错误:在工艺路线表中已经有发生的记录，故不能删除";
        QTest::newRow("task sheet line") << "SC_RWDSUB" << "错误:已经在部件加工卡中发生，故不能删除";
        QTest::newRow("unused") << "" << "";
    }

    void process_deleteGuards()
    {
        QFETCH(QString, usedBy);
        QFETCH(QString, error);
        // A route step on process 04 blocks the delete through the route-step check.
        if (usedBy == QLatin1String("JC_GXGY")) {
            addRoute(2, QStringLiteral("轴"));
            addStep(1, 2, QStringLiteral("04"), 1, 0);
        } else if (usedBy == QLatin1String("SC_RWDSUB")) {
            // A task sheet line on process 04 blocks the delete through the task-sheet check.
            db().execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH) values(1,1,'04')"));
        }
        ScopedDialogs msgs;
        // Every confirmation is answered yes, so each case gets past the question to the guards.
        msgs->answer(true);   // the navigator asks before deleting
        Tfrm_gxinfo f(nullptr, 0);
        // 04 is the only process under 钻工, so it becomes the current row.
        QVERIFY(f.dt_gz()->locate(QStringLiteral("gzmc"), QStringLiteral("钻工")));
        QCOMPARE(f.dt_gx()->asString(QStringLiteral("GXBH")), QStringLiteral("04"));
        trigger(&f, "nav_delete");
        const int left = count(QStringLiteral("select count(*) from JC_GXINFO where GXBH='04'"));
        // The delete confirmation is the first message in both cases; only a blocked delete adds
        // the reason and the closing failure message.
        if (error.isEmpty()) {
            QCOMPARE(left, 0);
            QCOMPARE(f.dt_gx()->recordCount(), 0);
            QCOMPARE(msgs->texts(), QStringList{QStringLiteral("删除当前记录吗？")});
        } else {
            QCOMPARE(left, 1);
            QCOMPARE(f.dt_gx()->recordCount(), 1);
            QCOMPARE(msgs->texts(), (QStringList{QStringLiteral("删除当前记录吗？"), error, kDeleteFailed}));
        }
    }

    // Pick opens the process window as a chooser and returns the chosen row, or nothing when the
    // window is closed without a choice.
    void process_picker()
    {
        // The check at the end of this test covers all three blocks: no part of the chooser shows
        // a message.
        ScopedDialogs msgs;
        {
            // Chosen with "选中" on a process of another trade.
            ModalScript w;
            // The trade must be located before the process, because the process list only holds
            // the current trade's processes.
            w.on(QStringLiteral("Tfrm_gxinfo"), [](QDialog* d) {
                auto* f = static_cast<Tfrm_gxinfo*>(d);
                f->dt_gz()->locate(QStringLiteral("gzmc"), QStringLiteral("车工"));
                f->dt_gx()->locate(QStringLiteral("GXBH"), QStringLiteral("03"));
                click(f, "btn_xz");
                // The handler returns the window's own result, so Pick sees whatever "btn_xz" set.
                return f->result();
            });
            const auto row = Tfrm_gxinfo::Pick(nullptr);
            QVERIFY(row.has_value());
            QCOMPARE(row->value(QStringLiteral("GXBH")).toString(), QStringLiteral("03"));
            QCOMPARE(row->value(QStringLiteral("GXMC")).toString(), QStringLiteral("车端面"));
        }
        {
            // A double-click chooses too; closing chooses nothing.
            ModalScript w;
            w.on(QStringLiteral("Tfrm_gxinfo"), [](QDialog* d) {
                auto* f = static_cast<Tfrm_gxinfo*>(d);
                f->dt_gz()->locate(QStringLiteral("gzmc"), QStringLiteral("下料工"));
                // 01 is the only process under 下料工, so a double-click near the viewport's top-left
                // corner lands on it.
                QTest::mouseDClick(child<DataGrid>(f, "grd_gx")->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
                return f->result();
            });
            const auto row = Tfrm_gxinfo::Pick(nullptr);
            QVERIFY(row.has_value());
            QCOMPARE(row->value(QStringLiteral("GXBH")).toString(), QStringLiteral("01"));
            // Registering again for the same class name sets up the next Pick, which closes the
            // window without choosing.
            w.on(QStringLiteral("Tfrm_gxinfo"), [](QDialog* d) {
                click(d, "btn_close");
                return d->result();
            });
            QVERIFY(!Tfrm_gxinfo::Pick(nullptr).has_value());
        }
        {
            // Nothing to choose: "选中" keeps the window open; a double-click in management does nothing.
            db().execCount(QStringLiteral("delete from JC_GXINFO"));
            // This window is built with 1 as its second argument, where the other tests pass 0.
            Tfrm_gxinfo f(nullptr, 1);
            click(&f, "btn_xz");
            // The window was never accepted, so its result stays Rejected.
            QCOMPARE(f.result(), int(QDialog::Rejected));
        }
        QCOMPARE(msgs->texts(), QStringList());
    }

    // ---- route screen -----------------------------------------------------------------------

    void route_entryEditAndDelete()
    {
        ScopedDialogs msgs;
        // A route named 无 is stored but never listed.
        addRoute(1, QStringLiteral("无"));
        Tfrm_gygxinfo f;
        QCOMPARE(f.dt_gy()->recordCount(), 0);   // "无" is not a route to show

        ModalScript w;
        // The route entry window is filled in and saved with "BitBtn1".
        w.on(QStringLiteral("Tfrm_gyinfo"), [](QDialog* d) {
            auto* e = static_cast<Tfrm_gyinfo*>(d);
            e->edt_gymc()->setText(QStringLiteral("轴类加工"));
            e->edt_ljmc()->setText(QStringLiteral("传动轴"));
            e->edt_gyth()->setText(QStringLiteral("CB-01"));
            click(e, "BitBtn1");
            return e->result();
        });
        // With route 1 already stored, the new route is expected to get ID 2.
        trigger(&f, "act_xz");
        QCOMPARE(count(QStringLiteral("select count(*) from JC_GYINFO where ID=2 and GY_GYMC=? and gy_ljmc=? and gy_gyth=?"),
                       {QStringLiteral("轴类加工"), QStringLiteral("传动轴"), QStringLiteral("CB-01")}),
                 1);
        // The new route is listed and current, while route 1 stays hidden.
        QCOMPARE(f.dt_gy()->recordCount(), 1);
        QCOMPARE(f.dt_gy()->asInt(QStringLiteral("ID")), 2);

        // Edit: the boxes show the route; the list follows the change.
        QString shownName;
        // This handler records what the name box shows on opening, so the check can prove the edit
        // window is filled from the current route.
        w.on(QStringLiteral("Tfrm_gyinfo"), [&](QDialog* d) {
            auto* e = static_cast<Tfrm_gyinfo*>(d);
            shownName = e->edt_gymc()->text();
            e->edt_gyth()->setText(QStringLiteral("CB-02"));
            click(e, "BitBtn1");
            return e->result();
        });
        trigger(&f, "act_xg");
        QCOMPARE(shownName, QStringLiteral("轴类加工"));
        // Two routes in the table after the edit show it updated the route and did not add one.
        QCOMPARE(f.dt_gy()->asString(QStringLiteral("gy_gyth")), QStringLiteral("CB-02"));
        QCOMPARE(count(QStringLiteral("select count(*) from JC_GYINFO")), 2);

        // A route without a name is refused; the window stays for the name.
        msgs->clear();
        // The name is left empty. The handler notes whether the window is still visible after the
        // save click, before returning.
        w.on(QStringLiteral("Tfrm_gyinfo"), [&](QDialog* d) {
            auto* e = static_cast<Tfrm_gyinfo*>(d);
            e->edt_ljmc()->setText(QStringLiteral("无名件"));
            click(e, "BitBtn1");
            shownName = e->isVisible() ? QStringLiteral("open") : QStringLiteral("closed");
            return e->result();
        });
        trigger(&f, "act_xz");
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("错误:流程路线不能为空!!!")});
        QCOMPARE(shownName, QStringLiteral("open"));
        QCOMPARE(count(QStringLiteral("select count(*) from JC_GYINFO")), 2);

        // Every delete asks first; a route with steps stays; without them it goes.
        msgs->clear();
        // A step on route 2 is added directly in the database, so the second delete meets the step
        // check.
        addStep(10, 2, QStringLiteral("01"), 1, 0);
        // The first confirmation is answered no and the second yes. The first act_sc therefore
        // stops at the question; the second reaches the step check.
        msgs->answer({false, true});
        trigger(&f, "act_sc");
        trigger(&f, "act_sc");
        QCOMPARE(msgs->texts(), (QStringList{QStringLiteral("删除当前记录吗？"), QStringLiteral("删除当前记录吗？"),
                                             QStringLiteral("错误:此工艺路线已经有工序了，故不能删除")}));
        QCOMPARE(msgs->entries().at(0).caption, kTip);
        // The route is still listed after both attempts.
        QCOMPARE(f.dt_gy()->recordCount(), 1);
        msgs->clear();
        // Two yes answers: one for the step delete and one for the route delete that follows.
        msgs->answer({true, true});
        // Reopening the route list reloads the steps of the current route, including the step
        // added straight to the database.
        f.dt_gy()->reopen();
        QCOMPARE(f.dt_gxgy()->recordCount(), 1);
        // Removing the step first is what lets the route delete go through.
        trigger(&f, "nav_delete");
        QCOMPARE(f.dt_gxgy()->recordCount(), 0);
        trigger(&f, "act_sc");
        QCOMPARE(msgs->texts(), (QStringList{QStringLiteral("删除当前记录吗？"), QStringLiteral("删除当前记录吗？"),
                                             QStringLiteral("删除成功")}));
        QCOMPARE(msgs->entries().last().caption, kTip);
        // The route is gone from the table and from the list.
        QCOMPARE(count(QStringLiteral("select count(*) from JC_GYINFO where ID=2")), 0);
        QCOMPARE(f.dt_gy()->recordCount(), 0);
    }

    // Three steps added through the process chooser: every item on the route gets three
    // quota rows; a changed quota reaches them and keeps the outside units' rates.
    void route_stepsCarryQuotasToItems()
    {
        ScopedDialogs msgs;
        addRoute(2, QStringLiteral("轴"));
        addRoute(3, QStringLiteral("套"));
        // Two items on route 2 and one on route 3; only route 2's items should get quota rows.
        addItem(11, QStringLiteral("A-11"), 2);
        addItem(12, QStringLiteral("A-12"), 2);
        addItem(13, QStringLiteral("B-13"), 3);
        Tfrm_gygxinfo f;
        QVERIFY(f.dt_gy()->locate(QStringLiteral("ID"), 2));
        // The step grid of the current route; double-clicks on it open the process chooser.
        auto* grid = child<DataGrid>(&f, "grd_gxgy");

        QString picking;
        ModalScript w;
        // The chooser is searched trade by trade, because a process can only be located while its
        // trade is current.
        w.on(QStringLiteral("Tfrm_gxinfo"), [&](QDialog* d) {
            auto* p = static_cast<Tfrm_gxinfo*>(d);
            for (int r = 0; r < p->dt_gz()->recordCount(); ++r) {
                p->dt_gz()->moveTo(r);
                if (p->dt_gx()->locate(QStringLiteral("GXBH"), picking))
                    break;
            }
            click(p, "btn_xz");
            return p->result();
        });
        // Each double-click opens the chooser for the code currently in `picking` and adds one
        // step, three in all.
        for (const char* code : {"01", "02", "04"}) {
            picking = QString::fromLatin1(code);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        }
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(f.dt_gxgy()->recordCount(), 3);
        QCOMPARE(count(QStringLiteral("select count(*) from JC_GXGY where GY_fID=2")), 3);
        // A positive ID on the current row shows the key the database assigned was written back
        // into the screen's row.
        QVERIFY(f.dt_gxgy()->asInt(QStringLiteral("ID")) > 0);   // the saved key is back in the row
        // Each item of route 2 gets one quota row per new step, at 0; item 13 is on route 3 and
        // gets none.
        QCOMPARE(quotasOf(11), (QStringList{QStringLiteral("01=0"), QStringLiteral("02=0"), QStringLiteral("04=0")}));
        QCOMPARE(quotasOf(12), quotasOf(11));
        QCOMPARE(quotasOf(13), QStringList());

        // Sequence and quota typed into the step of process 02.
        const int quota02 = db().scalar(QStringLiteral("select AUTOID from JC_GXDEINFO where WPID=11 and GXBH='02'")).toInt();
        // iswxdwf 1 marks W01 as an outside unit.
        db().execCount(QStringLiteral("insert into JC_RYINFO(rybh, ryxm, iswxdwf) values('W01','外协一厂',1)"));
        db().execCount(QStringLiteral("insert into JC_WHDEINFO(sub_fid, sub_rybh, sub_jqgz, sub_zlf) values(?,'W01',3,0)"), {quota02});
        QVERIFY(f.dt_gxgy()->locate(QStringLiteral("GY_GXBH"), QStringLiteral("02")));
        const int row = f.dt_gxgy()->currentRow();
        // Sequence 2 and quota 1.25 are typed into the step of process 02 and then saved.
        QVERIFY(typeInto(grid, row, QStringLiteral("gy_xh"), QStringLiteral("2")));
        QVERIFY(typeInto(grid, row, QStringLiteral("gy_de"), QStringLiteral("1.25")));
        trigger(&f, "nav_post");
        QCOMPARE(msgs->texts(), QStringList());
        // The new quota reaches both items on the route, while the other two steps' rows keep 0.
        QCOMPARE(quotasOf(11), (QStringList{QStringLiteral("01=0"), QStringLiteral("02=1.25"), QStringLiteral("04=0")}));
        QCOMPARE(quotasOf(12), quotasOf(11));
        // The outside unit's rate row is still there, and so is the quota row with the same
        // AUTOID: the quota row was updated in place, not replaced.
        QCOMPARE(count(QStringLiteral("select count(*) from JC_WHDEINFO where sub_fid=?"), {quota02}), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from JC_GXDEINFO where AUTOID=?"), {quota02}), 1);

        // A step deleted takes its quota rows along.
        msgs->answer(true);
        QVERIFY(f.dt_gxgy()->locate(QStringLiteral("GY_GXBH"), QStringLiteral("04")));
        trigger(&f, "nav_delete");
        // Item 11 loses its 04 quota row along with the step; the 01 and 02 rows stay.
        QCOMPARE(quotasOf(11), (QStringList{QStringLiteral("01=0"), QStringLiteral("02=1.25")}));
    }

    void route_stepOfRouteOnCardsRefused()
    {
        ScopedDialogs msgs;
        addRoute(2, QStringLiteral("轴"));
        addStep(1, 2, QStringLiteral("01"), 1, 0.5);
        // Route 2 is put on cards before the screen opens, so every change to its steps is
        // refused.
        putRouteOnCard(2);
        Tfrm_gygxinfo f;
        auto* grid = child<DataGrid>(&f, "grd_gxgy");
        // Row 0 is route 2's only step, and its quota is changed from 0.5 to 9.
        QVERIFY(typeInto(grid, 0, QStringLiteral("gy_de"), QStringLiteral("9")));
        trigger(&f, "nav_post");
        QCOMPARE(msgs->texts(), (QStringList{QStringLiteral("错误:此工艺路线已经在部件加工卡中应用了，故不能删除"), kSaveFailed}));
        // The refused row stays in Edit, and the stored quota is still 0.5.
        QCOMPARE(f.dt_gxgy()->state(), DataSet::Edit);
        QCOMPARE(stepQuota(1), 0.5);

        // Closing with the refused row keeps the window open; cancelling lets it go.
        msgs->clear();
        // The window must be shown for isVisible() to say anything about whether reject() closed
        // it.
        f.show();
        // The refused row is still in Edit, so reject() keeps the window open.
        f.reject();
        QVERIFY(f.isVisible());
        trigger(&f, "nav_cancel");
        // After nav_cancel nothing is pending, so the same reject() now closes the window.
        f.reject();
        QVERIFY(!f.isVisible());
    }

    // The clerk's way: a cell of the last step typed and Enter in the last column (a blank row
    // comes), Escape, then a double-click and a process picked: a step is added and the step
    // before keeps its process and its items' quotas.
    void route_pickAfterEscapedRowAddsStep()
    {
        ScopedDialogs msgs;
        addRoute(2, QStringLiteral("轴"));
        addItem(11, QStringLiteral("A-11"), 2);
        addStep(1, 2, QStringLiteral("01"), 1, 0.5);
        addStep(2, 2, QStringLiteral("02"), 2, 0.7);
        Tfrm_gygxinfo f;
        // The window must be exposed so the grid's editor gets real focus from the key events.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.dt_gy()->locate(QStringLiteral("ID"), 2));
        auto* grid = child<DataGrid>(&f, "grd_gxgy");
        grid->setFocus();
        // Starts on gy_sj of the second step (row 1), the last column of the last row.
        grid->setCurrentIndex(grid->dataModel()->index(1, grid->columnOf(QStringLiteral("gy_sj"))));
        // F2 opens the cell editor, which then holds focus, so focusWidget() is the editor.
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("15"));
        // Return in the last column of the last row commits 15 and appends a blank row, so three
        // records are listed.
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        QCOMPARE(f.dt_gxgy()->recordCount(), 3);
        // Escape on the blank row drops it again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();

        ModalScript w;
        w.on(QStringLiteral("Tfrm_gxinfo"), [&](QDialog* d) {
            // The chooser is open a while, as for a user: timers of the screen behind it run.
            QTest::qWait(QApplication::doubleClickInterval() + 200);
            auto* p = static_cast<Tfrm_gxinfo*>(d);
            for (int r = 0; r < p->dt_gz()->recordCount(); ++r) {
                p->dt_gz()->moveTo(r);
                if (p->dt_gx()->locate(QStringLiteral("GXBH"), QStringLiteral("04")))
                    break;
            }
            click(p, "btn_xz");
            return p->result();
        });
        // The user's double-click on the process of the current row: press, release, press,
        // release, the first release on a selected cell arming the grid's delayed cell editor.
        const QPoint at = grid->visualRect(grid->dataModel()->index(f.dt_gxgy()->currentRow(),
                                                                   grid->columnOf(QStringLiteral("GY_GXBH")))).center();
        // The first click selects the cell. The wait makes the second click a separate click on an
        // already selected cell, which is what arms the delayed editor.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        // The double-click, followed by a release, is what opens the chooser here.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        settle();
        // The chooser opened exactly once, so the armed editor did not lead to a second chooser or
        // other windows.
        QCOMPARE(w.shown, QStringList{QStringLiteral("Tfrm_gxinfo")});
        QCOMPARE(msgs->texts(), QStringList());
        QStringList steps;
        QSqlQuery q = db().exec(QStringLiteral("select GY_GXBH, gy_sj from JC_GXGY where GY_fID=2 order by ID"));
        while (q.next())
            steps << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        // Step 2 keeps process 02 and the gy_sj of 15 typed earlier, and the picked process 04 is
        // a third step.
        QCOMPARE(steps, (QStringList{QStringLiteral("01/0"), QStringLiteral("02/15"), QStringLiteral("04/0")}));
        // No 01 row: step 1 was inserted straight into the table and never saved through the
        // screen. The 02 row carries that step's stored quota of 0.7.
        QCOMPARE(quotasOf(11), (QStringList{QStringLiteral("02=0.7"), QStringLiteral("04=0")}));
    }

    void route_copyAndPaste()
    {
        ScopedDialogs msgs;
        addRoute(2, QStringLiteral("轴"));
        addRoute(3, QStringLiteral("套"));
        addRoute(4, QStringLiteral("盘"));
        addStep(1, 2, QStringLiteral("01"), 1, 0.5);
        addStep(2, 2, QStringLiteral("03"), 2, 0.7);
        addItem(13, QStringLiteral("B-13"), 3);
        Tfrm_gygxinfo f;

        // Paste with an empty clipboard (cleared in init) and copy from route 3, which has no
        // steps, each give their own message.
        trigger(&f, "act_zt");
        QVERIFY(f.dt_gy()->locate(QStringLiteral("ID"), 3));
        trigger(&f, "act_fz");
        QCOMPARE(msgs->texts(), (QStringList{QStringLiteral("没有要粘贴的"), QStringLiteral("没有要复制的")}));
        QCOMPARE(msgs->entries().at(0).caption, kTip);
        msgs->clear();

        QVERIFY(f.dt_gy()->locate(QStringLiteral("ID"), 2));
        // One copy of route 2's two steps is pasted into routes 3 and 4.
        trigger(&f, "act_fz");
        for (int route : {3, 4}) {   // one copy, pasted twice
            QVERIFY(f.dt_gy()->locate(QStringLiteral("ID"), route));
            trigger(&f, "act_zt");
        }
        QCOMPARE(msgs->texts(), QStringList());
        for (int route : {3, 4}) {
            QSqlQuery q = db().exec(QStringLiteral("select GY_GXBH, gy_xh, gy_de from JC_GXGY where GY_fID=? order by gy_xh"), {route});
            QStringList got;
            while (q.next())
                got << QStringLiteral("%1/%2/%3").arg(q.value(0).toString()).arg(q.value(1).toInt()).arg(toNumber(q.value(2)));
            // Pasted steps keep their process and sequence, but their quota is 0: 0.5 and 0.7 are
            // not carried over.
            QCOMPARE(got, (QStringList{QStringLiteral("01/1/0"), QStringLiteral("03/2/0")}));
        }
        // Item 13 on route 3 gets quota rows at 0 for both pasted steps.
        QCOMPARE(quotasOf(13), (QStringList{QStringLiteral("01=0"), QStringLiteral("03=0")}));

        // A paste into a route that is on cards stops at once and says how far it got.
        addRoute(5, QStringLiteral("环"));
        putRouteOnCard(5);
        // Reloads the route list so the route just inserted in the database can be located.
        f.ReopenRoutes();
        QVERIFY(f.dt_gy()->locate(QStringLiteral("ID"), 5));
        trigger(&f, "act_zt");
        // The paste is refused at its first step. The summary then reports 0 pasted and 2 left out
        // of the two copied steps.
        QCOMPARE(msgs->texts(), (QStringList{QStringLiteral("错误:此工艺路线已经在部件加工卡中应用了，故不能删除"), kSaveFailed,
                                            QStringLiteral("已粘贴 0 道工序，其余 2 道没有粘贴")}));
        QCOMPARE(f.dt_gxgy()->recordCount(), 0);
        // After the refusal the step list is empty and in Browse, with no half-saved row left in
        // Insert.
        QCOMPARE(f.dt_gxgy()->state(), DataSet::Browse);
    }

    // Each row gives the search text, whether the exact-match box is ticked, and the route IDs
    // expected in list order.
    void route_search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QList<int>>("found");
        // Routes 1 and 2 both have drawing CB-10, but route 1 (无) is never listed.
        QTest::newRow("exact drawing") << "CB-10" << true << QList<int>{2};
        QTest::newRow("exact needs the whole text") << "CB-1" << true << QList<int>{};
        // CB-1 is part of the drawings of routes 2 (CB-10) and 3 (CB-11).
        QTest::newRow("contains, any column") << "CB-1" << false << QList<int>{2, 3};
        QTest::newRow("contains part name") << "齿轮" << false << QList<int>{4};
        // Only route 5 has a % in its name. If % acted as a wildcard, every route would match.
        QTest::newRow("percent is literal") << "%" << false << QList<int>{5};
        // An empty text lists routes 2 to 5; route 1 is left out even here.
        QTest::newRow("empty lists all but 无") << "" << false << QList<int>{2, 3, 4, 5};
    }

    void route_search()
    {
        QFETCH(QString, text);
        QFETCH(bool, exact);
        QFETCH(QList<int>, found);
        addRoute(1, QStringLiteral("无"), QStringLiteral("CB-10"));
        addRoute(2, QStringLiteral("轴"), QStringLiteral("CB-10"), QStringLiteral("传动轴"));
        addRoute(3, QStringLiteral("套"), QStringLiteral("CB-11"), QStringLiteral("轴套"));
        addRoute(4, QStringLiteral("齿"), QStringLiteral("GB-20"), QStringLiteral("齿轮"));
        // A route whose name holds a literal %, for the percent row.
        addRoute(5, QStringLiteral("100%件"), QStringLiteral("X"), QStringLiteral("Y"));
        Tfrm_gygxinfo f;
        f.edt_cx()->setText(text);
        f.chk_jqcz()->setChecked(exact);
        // "btn_cx" runs the search with the text and the exact-match setting from the boxes.
        click(&f, "btn_cx");
        QList<int> got;
        // IDs are read row by row, so the comparison checks order as well as membership.
        for (int r = 0; r < f.dt_gy()->recordCount(); ++r)
            got << f.dt_gy()->value(r, QStringLiteral("ID")).toInt();
        QCOMPARE(got, found);
    }

    void route_picker()
    {
        addRoute(2, QStringLiteral("轴"), QStringLiteral("CB-10"));
        addRoute(3, QStringLiteral("套"), QStringLiteral("CB-11"));
        ModalScript w;
        int listed = -1;
        // Records how many routes the chooser lists, then chooses the current one.
        w.on(QStringLiteral("Tfrm_gygxinfo"), [&](QDialog* d) {
            auto* f = static_cast<Tfrm_gygxinfo*>(d);
            listed = f->dt_gy()->recordCount();
            click(f, "btn_xz");
            return f->result();
        });
        // The second argument filters the chooser's list: only route 3 has drawing CB-11.
        const auto route = Tfrm_gygxinfo::Pick(nullptr, QStringLiteral("CB-11"));
        QCOMPARE(listed, 1);
        QVERIFY(route.has_value());
        QCOMPARE(route->value(QStringLiteral("ID")).toInt(), 3);
        QCOMPARE(route->value(QStringLiteral("GY_GYMC")).toString(), QStringLiteral("套"));
        // With no route matching, "btn_xz" has nothing to choose and Pick returns nothing.
        QVERIFY(!Tfrm_gygxinfo::Pick(nullptr, QStringLiteral("none")).has_value());   // nothing to choose
    }

    // ---- batch quota ------------------------------------------------------------------------

    void batchWindow_movesProcesses()
    {
        Tfrm_gydepl w;
        auto* work = w.dt_gxde();
        QCOMPARE(work->recordCount(), 0);
        // ">" with no work rows changes nothing.
        click(&w, "btn_yc");   // ">" on an empty work list
        QCOMPARE(work->recordCount(), 0);
        QVERIFY(w.dt_gx()->locate(QStringLiteral("GXBH"), QStringLiteral("03")));
        // "btn_jr" moves process 03: the work list gains it and the process list drops it, from 4
        // to 3.
        click(&w, "btn_jr");
        QCOMPARE(work->recordCount(), 1);
        QCOMPARE(w.dt_gx()->recordCount(), 3);
        QCOMPARE(w.dt_gx()->find(QStringLiteral("GXBH"), QStringLiteral("03")), -1);
        auto* grid = child<DataGrid>(&w, "grd_gxde");
        QVERIFY(typeInto(grid, 0, QStringLiteral("DJJE"), QStringLiteral("2.5")));
        // The model refuses text that is not a number and keeps 2.5.
        QVERIFY(!typeInto(grid, 0, QStringLiteral("DJJE"), QStringLiteral("abc")));   // not a number: kept
        QVERIFY(!typeInto(grid, 0, QStringLiteral("DJJE"), QStringLiteral("1,5")));   // never 15
        QCOMPARE(toNumber(work->value(0, QStringLiteral("DJJE"))), 2.5);
        // Return on the last cell of the work list must not append a row.
        QTest::keyClick(grid, Qt::Key_Return);   // Enter past the last cell opens no empty row
        QCOMPARE(work->recordCount(), 1);
        click(&w, "btn_bc");
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // workList() returns code, name and quota for each moved process.
        const auto list = w.workList();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].code, QStringLiteral("03"));
        QCOMPARE(list[0].name, QStringLiteral("车端面"));
        QCOMPARE(list[0].quota, 2.5);
        // The window only collects the list; writing is left to the screen that opened it.
        QCOMPARE(count(QStringLiteral("select count(*) from JC_GXDEINFO")), 0);   // nothing written
    }

    // Two routes get a quota for process 02; the second is on cards. The first is updated,
    // and the user is told the second was not, never that all went well.
    void route_batchUpdate_reportsFailures_data()
    {
        // Whether route 3 is put on cards, which makes its step refuse the new quota.
        QTest::addColumn<bool>("secondOnCards");
        QTest::newRow("all updated") << false;
        QTest::newRow("one refused") << true;
    }

    void route_batchUpdate_reportsFailures()
    {
        QFETCH(bool, secondOnCards);
        addRoute(2, QStringLiteral("轴"));
        addRoute(3, QStringLiteral("套"));
        addRoute(4, QStringLiteral("盘"));
        addStep(1, 2, QStringLiteral("02"), 1, 0.5);
        // Route 2 also has a step on process 01, which must keep its quota of 0.1.
        addStep(2, 2, QStringLiteral("01"), 2, 0.1);
        addStep(3, 3, QStringLiteral("02"), 1, 0.5);
        addStep(4, 4, QStringLiteral("02"), 1, 0.5);   // not selected
        addItem(11, QStringLiteral("A-11"), 2);
        addItem(13, QStringLiteral("B-13"), 3);
        // Quota rows for the items already exist, so the update has rows to change.
        db().execCount(QStringLiteral("insert into JC_GXDEINFO(GXBH, WPID, DJJE, BFJE) values('02',11,0.5,0),('01',11,0.1,0),"
                                      "('02',13,0.5,0)"));
        if (secondOnCards)
            putRouteOnCard(3);
        ScopedDialogs msgs;
        Tfrm_gygxinfo f;
        auto* routes = child<DataGrid>(&f, "grd_gy");
        // The first two rows of the route list; the checks below expect them to be routes 2 and 3,
        // with route 4 left out.
        selectRows(routes, {0, 1});
        ModalScript w;
        answerBatch(w, QStringLiteral("02"), QStringLiteral("4"));
        // act_plgx opens the batch window; answerBatch sets 02 to 4 and saves.
        trigger(&f, "act_plgx");
        QCOMPARE(w.shown, QStringList{QStringLiteral("Tfrm_gydepl")});
        QCOMPARE(stepQuota(1), 4.0);
        QCOMPARE(stepQuota(2), 0.1);   // another process of the route
        QCOMPARE(stepQuota(4), 0.5);   // a route not selected
        // Item 11 on route 2 gets 02 at 4 and keeps 01 at 0.1.
        QCOMPARE(quotasOf(11), (QStringList{QStringLiteral("01=0.1"), QStringLiteral("02=4")}));
        if (!secondOnCards) {
            QCOMPARE(stepQuota(3), 4.0);
            QCOMPARE(quotasOf(13), QStringList{QStringLiteral("02=4")});
            // When every step is updated, the only message is the success text.
            QCOMPARE(msgs->texts(), QStringList{QStringLiteral("处理成功!!")});
            QCOMPARE(msgs->entries().last().caption, kTip);
            return;
        }
        // The refused route's step and its item's quota row keep 0.5.
        QCOMPARE(stepQuota(3), 0.5);
        QCOMPARE(quotasOf(13), QStringList{QStringLiteral("02=0.5")});
        // The whole outcome comes in one message.
        QCOMPARE(msgs->entries().size(), 1);
        const QString text = msgs->lastText();
        QVERIFY2(!text.contains(QStringLiteral("处理成功")), qPrintable(text));
        // One step refused and one updated, counted in steps.
        QVERIFY2(text.contains(QStringLiteral("以下 1 道工序没有更新，其余 1 道已更新")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("“套”")) && text.contains(QStringLiteral("02")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("此工艺路线已经在部件加工卡中应用了")), qPrintable(text));
        // The route that was updated is not named among the failures.
        QVERIFY2(!text.contains(QStringLiteral("“轴”")), qPrintable(text));
    }

    // A route listing the process twice gets the quota on both of its steps.
    void route_batchUpdate_processListedTwice()
    {
        addRoute(2, QStringLiteral("轴"));
        addStep(1, 2, QStringLiteral("02"), 1, 0.5);
        // Route 2 lists process 02 twice, at sequences 1 and 3.
        addStep(2, 2, QStringLiteral("02"), 3, 0.7);
        ScopedDialogs msgs;
        Tfrm_gygxinfo f;
        // Route 2 is the only listed route, at row 0.
        selectRows(child<DataGrid>(&f, "grd_gy"), {0});
        ModalScript w;
        answerBatch(w, QStringLiteral("02"), QStringLiteral("4"));
        trigger(&f, "act_plgx");
        QCOMPARE(stepQuota(1), 4.0);
        // Both steps of process 02 on the route receive the quota.
        QCOMPARE(stepQuota(2), 4.0);
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("处理成功!!")});
    }

    // ---- step screen ------------------------------------------------------------------------

    void stepScreen_sharedStepEditedOnce()
    {
        ScopedDialogs msgs;
        addRoute(2, QStringLiteral("轴"));
        addStep(1, 2, QStringLiteral("02"), 1, 0.5);
        addStep(2, 2, QStringLiteral("03"), 2, 0.5);
        for (int id : {11, 12, 13})
            addItem(id, QStringLiteral("A-%1").arg(id), 2);
        Tfrm_gxglzl f;
        // OpenLists loads the screen's lists; the tests call it right after building the window
        // and before reading dt_gx.
        f.OpenLists();
        QVERIFY(f.dt_gx()->locate(QStringLiteral("GXBH"), QStringLiteral("02")));
        DataSet* steps = f.dt_gxgy();
        // Step 1 is a single stored row, but it is listed once for each of the three items on
        // route 2.
        QCOMPARE(steps->recordCount(), 3);   // the one step, once per item
        QCOMPARE(steps->asString(QStringLiteral("wp_no")), QStringLiteral("A-11"));

        auto* grid = f.grd_gxgy();
        // Item columns refuse edits, so setData returns false.
        QVERIFY(!typeInto(grid, 1, QStringLiteral("wp_mc"), QStringLiteral("改名")));   // item columns are read-only
        // The quota and sequence are edited on the second listed copy of step 1.
        QVERIFY(typeInto(grid, 1, QStringLiteral("gy_de"), QStringLiteral("2.75")));
        QVERIFY(typeInto(grid, 1, QStringLiteral("gy_xh"), QStringLiteral("5")));
        steps->post();
        settle();
        QCOMPARE(msgs->texts(), QStringList());
        // The single stored step holds the quota 2.75 and sequence 5 typed on one of its copies.
        QCOMPARE(stepQuota(1), 2.75);
        QCOMPARE(count(QStringLiteral("select gy_xh from JC_GXGY where ID=1")), 5);
        // Each item on the route gets a 02 quota row at 2.75, although only one copy was edited.
        for (int id : {11, 12, 13})   // the step's process, for every item on the route
            QCOMPARE(quotasOf(id), QStringList{QStringLiteral("02=2.75")});
        // All three listed copies are refreshed, not only the one that was edited.
        for (int r = 0; r < 3; ++r)   // no stale copies of the step on screen
            QCOMPARE(toNumber(steps->value(r, QStringLiteral("gy_de"))), 2.75);
        // The refresh keeps the cursor on the edited row.
        QCOMPARE(steps->currentRow(), 1);

        // Rows cannot be added here.
        steps->last();
        // Return on the last column of the last row would otherwise append a row.
        grid->setCurrentColumn(grid->columnOf(QStringLiteral("gy_de")));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("不能插入")});
        // The refusal comes as a plain message, not a question.
        QCOMPARE(msgs->entries().last().kind, ScriptedDialogs::Kind::Message);
        QCOMPARE(steps->recordCount(), 3);
        QCOMPARE(steps->state(), DataSet::Browse);

        // "导出EXCEL" writes the right-hand list.
        QTemporaryDir dir;
        const QString xlsx = dir.filePath(QStringLiteral("steps.xlsx"));
        // The next save-file dialog is answered with this path.
        msgs->choosePath(xlsx);
        click(&f, "btn_dc");
        // The export wrote a non-empty file at the chosen path.
        QVERIFY(QFileInfo(xlsx).size() > 0);

        // A quota typed and the window closed: asked, and with 是 saved first.
        msgs->clear();
        // Quota 3 is typed but not saved, so closing finds unsaved changes.
        QVERIFY(typeInto(grid, 0, QStringLiteral("gy_de"), QStringLiteral("3")));
        f.show();
        // The save question on closing is answered Yes.
        msgs->choose(DialogService::Choice::Yes);
        click(&f, "btn_close");
        QVERIFY(!f.isVisible());
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("数据已修改，是否保存？")});
        // The typed quota was saved before the window closed.
        QCOMPARE(stepQuota(1), 3.0);
    }

    void stepScreen_batchUpdate_data()
    {
        // The text typed into the quota box, and whether route 3 is put on cards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("oneOnCards");
        QTest::newRow("all updated") << "1.5" << false;
        QTest::newRow("one refused") << "1.5" << true;
        // A value with a stray letter is refused as not a number.
        QTest::newRow("not a number") << "1,5x" << false;
        // A comma is no thousands separator here: "1,5" must not become 15.
        QTest::newRow("comma") << "1,5" << false;
    }

    void stepScreen_batchUpdate()
    {
        QFETCH(QString, typed);
        QFETCH(bool, oneOnCards);
        addRoute(2, QStringLiteral("轴"));
        addRoute(3, QStringLiteral("套"));
        addStep(1, 2, QStringLiteral("02"), 1, 0.5);
        // Route 3's step is at sequence 3; the failure message below names it by that number.
        addStep(2, 3, QStringLiteral("02"), 3, 0.5);
        addItem(11, QStringLiteral("A-11"), 2);
        addItem(12, QStringLiteral("A-12"), 2);
        addItem(13, QStringLiteral("B-13"), 3);
        if (oneOnCards)
            putRouteOnCard(3);
        ScopedDialogs msgs;
        Tfrm_gxglzl f;
        f.OpenLists();
        QVERIFY(f.dt_gx()->locate(QStringLiteral("GXBH"), QStringLiteral("02")));
        // Three rows: step 1 for items 11 and 12 on route 2, and step 2 for item 13 on route 3.
        QCOMPARE(f.dt_gxgy()->recordCount(), 3);
        // All three rows are selected, yet they cover only two stored steps.
        selectRows(f.grd_gxgy(), {0, 1, 2});
        ModalScript w;
        QString preset;
        w.on(QStringLiteral("Tfrm_deplxg"), [&](QDialog* d) {
            // Records the quota box's starting text, types the row's value, and confirms.
            auto* box = static_cast<Tfrm_deplxg*>(d)->edt_de();
            preset = box->text();
            box->setText(typed);
            click(d, "btn_ok");
            return d->result();
        });
        trigger(&f, "act_plgx");
        // The quota box opens with "0".
        QCOMPARE(preset, QStringLiteral("0"));
        if (typed != QLatin1String("1.5")) {
            // The refusal repeats the typed text, and neither step changes.
            QCOMPARE(msgs->texts(), QStringList{QStringLiteral("错误:单件定额不是数字：") + typed});
            QCOMPARE(stepQuota(1), 0.5);
            QCOMPARE(stepQuota(2), 0.5);
            return;
        }
        QCOMPARE(stepQuota(1), 1.5);
        // Item 12 had no quota row before; after the update it has one for 02 at 1.5.
        QCOMPARE(quotasOf(12), QStringList{QStringLiteral("02=1.5")});
        // Every listed copy of route 2's step shows the new quota.
        for (int r = 0; r < f.dt_gxgy()->recordCount(); ++r)
            if (f.dt_gxgy()->value(r, QStringLiteral("GY_fID")).toInt() == 2)
                QCOMPARE(toNumber(f.dt_gxgy()->value(r, QStringLiteral("gy_de"))), 1.5);
        if (!oneOnCards) {
            QCOMPARE(stepQuota(2), 1.5);
            // The success message here is not the one the route screen uses: it has no exclamation
            // marks.
            QCOMPARE(msgs->texts(), QStringList{QStringLiteral("处理成功")});
            return;
        }
        QCOMPARE(stepQuota(2), 0.5);
        QCOMPARE(msgs->entries().size(), 1);
        const QString text = msgs->lastText();
        QVERIFY2(!text.contains(QStringLiteral("处理成功")), qPrintable(text));
        // Three selected rows cover two steps, so the message reports one refused and one updated.
        QVERIFY2(text.contains(QStringLiteral("以下 1 道工序没有更新，其余 1 道已更新")), qPrintable(text));
        // The refused step is named by its route and its sequence.
        QVERIFY2(text.contains(QStringLiteral("“套”序号 3")), qPrintable(text));
    }

    // ---- route-step chooser -----------------------------------------------------------------

    void stepChooser()
    {
        addRoute(2, QStringLiteral("轴"));
        addRoute(3, QStringLiteral("套"));
        // Steps are inserted out of sequence: 03 at sequence 2 before 01 at sequence 1.
        addStep(1, 2, QStringLiteral("03"), 2, 0);
        addStep(2, 2, QStringLiteral("01"), 1, 0);
        ModalScript w;
        QStringList order;
        w.on(QStringLiteral("Tfrm_gxsel"), [&](QDialog* d) {
            auto* s = static_cast<Tfrm_gxsel*>(d);
            for (int r = 0; r < s->dt_gxsel()->recordCount(); ++r)
                order << displayText(s->dt_gxsel()->value(r, QStringLiteral("GXMC")));
            // Moves to the second listed step, which is 03 at sequence 2.
            s->dt_gxsel()->moveTo(1);
            click(s, "btn_xz");
            return s->result();
        });
        const auto step = Tfrm_gxsel::Pick(nullptr, 2);
        // The list is ordered by sequence, not by insertion.
        QCOMPARE(order, (QStringList{QStringLiteral("下料"), QStringLiteral("车端面")}));
        QVERIFY(step.has_value());
        // The returned row carries the process code, its name and the step's sequence.
        QCOMPARE(step->value(QStringLiteral("GXBH")).toString(), QStringLiteral("03"));
        QCOMPARE(step->value(QStringLiteral("GXMC")).toString(), QStringLiteral("车端面"));
        QCOMPARE(step->value(QStringLiteral("gy_xh")).toInt(), 2);

        // Enter on a step chooses it too.
        w.on(QStringLiteral("Tfrm_gxsel"), [&](QDialog* d) {
            auto* grid = child<DataGrid>(d, "grd_gxsel");
            // Return on a cell of the first row chooses that step.
            grid->setCurrentColumn(0);
            QTest::keyClick(grid, Qt::Key_Return);
            return d->result();
        });
        const auto first = Tfrm_gxsel::Pick(nullptr, 2);
        QVERIFY(first.has_value());
        // The chooser opened on the first step, 01.
        QCOMPARE(first->value(QStringLiteral("GXBH")).toString(), QStringLiteral("01"));

        // An empty route: "选中" does nothing, the window stays for "关闭".
        bool stayed = false;
        // The handler clicks "选中", notes whether the window was accepted, then closes it.
        w.on(QStringLiteral("Tfrm_gxsel"), [&](QDialog* d) {
            click(d, "btn_xz");
            stayed = d->result() != QDialog::Accepted;
            click(d, "btn_close");
            return d->result();
        });
        // Route 3 has no steps, so Pick returns nothing.
        QVERIFY(!Tfrm_gxsel::Pick(nullptr, 3).has_value());
        QVERIFY(stayed);
    }
};

// QTEST_MAIN creates the application and runs every private slot, with init() before and cleanup()
// after each one. Each _data slot feeds the slot of the same name.
QTEST_MAIN(TestProcessScreens)
#include "tst_process_screens.moc"
