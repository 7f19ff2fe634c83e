/*
 * Tests for the item screens: the catalogue tree (Tfrm_wpfl), the entry window (Tfrm_wpdj), the
 * flat chooser (Tfrm_wpsel), the quota table (Tfrm_demx) and the main window commands that open
 * them. Each test builds a ScreenEnv, which gives a fresh database and a logged-in operator, and
 * seeds JC_WPINFO and related tables through the helpers below. It then drives the windows through
 * their actions, typed text and ScopedModalHandler callbacks that answer each modal dialog as the
 * user would. Results are checked in two places: the window's dataset and the stored rows. Tree
 * codes are built from five-digit groups, one group per level.
 */
#include "app/shell/commands.h"
#include "app/shell/screens.h"
#include "masterdata/frm_demx.h"
#include "masterdata/frm_wpdj.h"
#include "masterdata/frm_wpfl.h"
#include "masterdata/frm_wpsel.h"
#include "masterdata/items_links.h"
#include "masterdata/register_items.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "support/screenenv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace pm;
using namespace pm::test;

namespace {

// Writes one item row. The level WP_CS is the code length divided by 5, so "0000100001" gives
// level 2. WP_SFXJ gets "*" only when children > 0. The drawing goes into WP_XH and the route into
// wp_gyid. The unit is always '件', and WP_ISCPF is always 0.
void addItem(Db& db, int id, const QString& no, const QString& name, const QString& code, const QString& parent,
             int children = 0, int route = 0, const QString& drawing = QString())
{
    // The binds follow the placeholders in order. The literal columns WP_GG, WP_JLDW, WP_ISCPF and
    // wp_fzdw take no bind, so the ten binds fill the ten '?' marks.
    db.execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_CS, "
                                "WP_XJCS, WP_SFXJ, WP_ISCPF, wp_gyid, wp_fzdw) values(?,?,?,?,'','件',?,?,?,?,?,0,?,'')"),
                 {id, no, name, drawing, code, parent, int(code.size() / 5), children,
                  children > 0 ? QStringLiteral("*") : QStringLiteral(""), route});
}

// A route with two steps: processes 01 and 02 at 1.5 and 2.
void addRoute(Db& db, int id, const QString& name, const QString& drawing)
{
    db.execCount(QStringLiteral("insert into JC_GYINFO(ID, GY_GYMC, gy_gyth, gy_ljmc) values(?,?,?,'')"), {id, name, drawing});
    // Step ids are the route id times ten and that plus one, so route 7 gets steps 70 and 71.
    // Routes seeded this way therefore do not collide on JC_GXGY ids.
    const int step = id * 10;
    db.execCount(QStringLiteral("insert into JC_GXGY(ID, GY_fID, GY_GXBH, gy_xh, gy_de) values(?,?,'01',1,1.5)"), {step, id});
    db.execCount(QStringLiteral("insert into JC_GXGY(ID, GY_fID, GY_GXBH, gy_xh, gy_de) values(?,?,'02',2,2)"), {step + 1, id});
}

// Seeds the two processes that the route steps and quota rows refer to by GXBH '01' and '02'.
void addProcesses(Db& db)
{
    db.execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, gzmc) values('01','下料','下料工')"));
    db.execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, gzmc) values('02','车','车工')"));
}

// The tree fields of one stored item: its code, its parent code, its children mark and its child
// count.
struct ItemRow {
    QString code, parent, flag;
    int children;
};
// Looks the item up by name, so names must be unique within a test. An unknown name gives empty
// strings and a child count of 0.
ItemRow itemRow(Db& db, const QString& name)
{
    QSqlQuery q = db.exec(QStringLiteral("select WP_CCBM, WP_SJBM, WP_SFXJ, WP_XJCS from JC_WPINFO where WP_MC=?"), {name});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()};
}

// Reads one column from every record in the dataset's current order. Filtered or located views
// therefore show exactly what the grid holds.
QStringList listed(DataSet* ds, const QString& field = QStringLiteral("WP_MC"))
{
    QStringList out;
    for (int r = 0; r < ds->recordCount(); ++r)
        out << ds->value(r, field).toString();
    return out;
}

// Fills the entry window and saves it; answers what the window returned.
int fillAndSave(Tfrm_wpdj* f, const QString& no, const QString& name)
{
    // A null string leaves the field as it is, so an edit can change only the name. An empty but
    // non-null string clears the field, because typeInto presses Backspace over the selection.
    if (!no.isNull())
        typeInto(f->WP_NO, no);
    if (!name.isNull())
        typeInto(f->WP_MC, name);
    f->bt_save->click();
    // Read after the click: Accepted when the save closed the window, otherwise whatever result
    // the window still holds.
    return f->result();
}

// Answers every entry window with these texts.
ModalHandler entryAnswer(const QString& no, const QString& name, int* shown = nullptr)
{
    // Any other dialog that opens while this handler is installed is rejected untouched and is not
    // counted in shown.
    return [=](QDialog* d) -> int {
        auto* f = qobject_cast<Tfrm_wpdj*>(d);
        if (!f)
            return QDialog::Rejected;
        if (shown)
            ++*shown;
        const int r = fillAndSave(f, no, name);
        if (r != QDialog::Accepted)
            f->reject();   // the refusal is what the caller looks at
        return r;
    };
}

void doubleClickRow(DataGrid* grid, int row)
{
    // Mouse events need a mapped viewport, so the test waits for the window to be exposed before
    // clicking.
    QVERIFY(QTest::qWaitForWindowExposed(grid->window()));
    // Column 1 is clicked rather than column 0. Only the row matters to the checks that follow.
    const QModelIndex idx = grid->model()->index(row, 1);
    // Scrolls before the rectangle is taken, so the centre point lies inside the viewport for rows
    // further down.
    static_cast<QAbstractItemView*>(grid)->scrollTo(idx);
    // What a double-click delivers: press, release, double-click, release.
    const QPoint at = grid->visualRect(idx).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
}

// Records what the catalogue's "工艺" command asks of the route screen.
struct FakeRouteScreen : ItemRouteScreen {
    // What searchExact reports as the number of matches for the drawing number. The catalogue uses
    // it to decide whether route entry comes first.
    int found = 0;
    // Returned unchanged by addRoute and choose. An empty value acts as a cancelled step.
    std::optional<int> added, chosen;
    // Must be set before any call; the factory in routeCommand points it at the case's log.
    QStringList* log;
    int searchExact(const QString& drawingNo) override
    {
        *log << QStringLiteral("search ") + drawingNo;
        return found;
    }
    std::optional<int> addRoute(const QString& name, const QString& drawingNo) override
    {
        *log << QStringLiteral("add ") + name + QLatin1Char(' ') + drawingNo;
        return added;
    }
    std::optional<int> choose() override
    {
        *log << QStringLiteral("choose");
        return chosen;
    }
};

} // namespace

// Each slot builds its own ScreenEnv, so no data or operator carries over between tests. The one
// exception is global registration, such as the route screen factory, which is reset by the test
// that sets it.
class TstItemScreens : public QObject {
    Q_OBJECT
private slots:
    // Adding, editing and deleting at two levels, with the tree codes and flags right after
    // each step and no stale rows in the list.
    void addEditDeleteAtTwoLevels()
    {
        // The default permissions include both keys, so no action here is refused for lack of
        // rights.
        ScreenEnv env;
        Db& db = env.db();
        Tfrm_wpfl f(nullptr, 0);
        f.show();
        QCOMPARE(f.windowTitle(), q8("物品管理"));
        QCOMPARE(f.level(), 0);
        QVERIFY(f.dt_wpinfo->isEmpty());

        {
            // The handler lives only for this block. Each trigger is answered with its own texts,
            // and no handler is left over for the next step.
            ScopedModalHandler h(entryAnswer(QStringLiteral("CP"), q8("产品")));
            f.act_add->trigger();
        }
        {
            ScopedModalHandler h(entryAnswer(QStringLiteral("YL"), q8("原材料")));
            f.act_add->trigger();
        }
        // Top-level codes count up in one five-digit group: the first item gets 00001 and the
        // second 00002.
        QCOMPARE(itemRow(db, q8("产品")).code, QStringLiteral("00001"));
        QCOMPARE(itemRow(db, q8("原材料")).code, QStringLiteral("00002"));
        QCOMPARE(listed(f.dt_wpinfo), QStringList({q8("产品"), q8("原材料")}));
        QCOMPARE(f.dt_wpinfo->asString(QStringLiteral("WP_MC")), q8("原材料"));   // on the new row
        QCOMPARE(f.sb_pos->text(), q8("当前数据：【2/2】"));
        // Neither add sets WP_ISCPF, whichever level it is made at.
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WPINFO where WP_ISCPF <> 0")), 0);

        // A child under the current row: the parent is marked at once.
        QVERIFY(f.dt_wpinfo->locate(QStringLiteral("WP_MC"), q8("产品")));
        {
            ScopedModalHandler h(entryAnswer(QStringLiteral("CP-1"), q8("齿轮泵")));
            f.act_addfl->trigger();
        }
        // A child's code is its parent's code followed by the next free group. The first child of
        // 00001 is therefore 0000100001, and its WP_SJBM holds 00001.
        QCOMPARE(itemRow(db, q8("齿轮泵")).code, QStringLiteral("0000100001"));
        QCOMPARE(itemRow(db, q8("齿轮泵")).parent, QStringLiteral("00001"));
        QCOMPARE(itemRow(db, q8("产品")).flag, QStringLiteral("*"));
        QCOMPARE(itemRow(db, q8("产品")).children, 1);
        QCOMPARE(f.dt_wpinfo->asString(QStringLiteral("WP_SFXJ")), QStringLiteral("*"));   // list read again
        QCOMPARE(f.dt_wpinfo->asString(QStringLiteral("WP_MC")), q8("产品"));

        // Down one level by double-click, and a second child there.
        doubleClickRow(f.dbg_wpinfo, f.dt_wpinfo->currentRow());
        // Double-clicking a category with children moves one level down, and pathCode(1) records
        // the code that was opened.
        QCOMPARE(f.level(), 1);
        QCOMPARE(f.pathCode(1), QStringLiteral("00001"));
        QCOMPARE(listed(f.dt_wpinfo), QStringList({q8("齿轮泵")}));
        {
            ScopedModalHandler h(entryAnswer(QStringLiteral("CP-2"), q8("叶片泵")));
            f.act_add->trigger();
        }
        // The second child takes group 00002 under the same parent, and the parent's count rises
        // to 2.
        QCOMPARE(itemRow(db, q8("叶片泵")).code, QStringLiteral("0000100002"));
        QCOMPARE(itemRow(db, q8("产品")).children, 2);
        QCOMPARE(listed(f.dt_wpinfo), QStringList({q8("齿轮泵"), q8("叶片泵")}));

        // Edit: the new name is in the list on the same row; an empty name is refused and the
        // window stays open.
        const int id = f.dt_wpinfo->asInt(QStringLiteral("ID"));
        {
            // A null number leaves WP_NO as it was, so only the name changes.
            ScopedModalHandler h(entryAnswer(QString(), q8("叶片泵YB")));
            f.act_edit->trigger();
        }
        QCOMPARE(f.dt_wpinfo->asInt(QStringLiteral("ID")), id);
        QCOMPARE(f.dt_wpinfo->asString(QStringLiteral("WP_MC")), q8("叶片泵YB"));
        QCOMPARE(itemRow(db, q8("叶片泵YB")).code, QStringLiteral("0000100002"));   // editing never renumbers
        bool stayedOpen = false;
        QString refusal, asked;
        {
            // Types a blank name, records whether the window stayed open and what it said, then
            // cancels. The cancel is answered 否 to the save-changes question.
            ScopedModalHandler h([&](QDialog* d) {
                auto* e = qobject_cast<Tfrm_wpdj*>(d);
                // Three spaces are refused just as an empty name is.
                const int r = fillAndSave(e, QString(), QStringLiteral("   "));
                stayedOpen = e->isVisible();
                refusal = env.msgs().lastText();
                // "取消" with the refused typing still there: asked, and 否 drops it.
                env.msgs().choose(DialogService::Choice::No);
                e->bt_cancel->click();
                asked = env.msgs().lastText();
                return r;
            });
            f.act_edit->trigger();
        }
        QVERIFY(stayedOpen);
        QCOMPARE(asked, q8("数据已修改，是否保存？"));
        QCOMPARE(refusal, q8("错误:物品名称为空,故不能保存!!!"));
        QCOMPARE(f.dt_wpinfo->asString(QStringLiteral("WP_MC")), q8("叶片泵YB"));

        // Up again: a category with children cannot go.
        f.act_fh->trigger();
        QCOMPARE(f.level(), 0);
        QVERIFY(f.dt_wpinfo->locate(QStringLiteral("WP_MC"), q8("产品")));
        // The four answers are used in order. false declines the first delete, so nothing goes.
        // true lets the second delete reach the children check, which refuses. The last two true
        // answers confirm the two child deletes at level 1.
        env.msgs().answer({false, true, true, true});   // every delete asks first
        f.act_del->trigger();
        QCOMPARE(f.dt_wpinfo->recordCount(), 2);
        QCOMPARE(env.msgs().last()->caption, q8("提示"));
        f.act_del->trigger();
        QCOMPARE(env.msgs().lastText(), q8("错误:有下级节点，故不能删除!!!"));
        QCOMPARE(f.dt_wpinfo->recordCount(), 2);

        // Delete both children: the parent's count and mark follow each step.
        QTest::keyClick(f.dbg_wpinfo, Qt::Key_Return);   // Enter opens the row
        QCOMPARE(f.level(), 1);
        // Deleting one child at level 1 lowers the parent's count to 1 and leaves its mark set
        // while a child remains.
        f.act_del->trigger();
        QCOMPARE(itemRow(db, q8("产品")).children, 1);
        QCOMPARE(itemRow(db, q8("产品")).flag, QStringLiteral("*"));
        QCOMPARE(f.dt_wpinfo->recordCount(), 1);
        f.act_del->trigger();
        // After the last child goes, the count is 0 and WP_SFXJ is emptied.
        QCOMPARE(itemRow(db, q8("产品")).children, 0);
        QCOMPARE(itemRow(db, q8("产品")).flag, QString());
        QVERIFY(f.dt_wpinfo->isEmpty());
        // Clears the log so texts() holds only what the next delete says. On an empty list that is
        // a single message, with no question asked first.
        env.msgs().clear();
        f.act_del->trigger();
        QCOMPARE(env.msgs().texts(), QStringList({q8("没有要删除的记录")}));
        QCOMPARE(env.msgs().last()->caption, q8("提示"));

        f.act_fh->trigger();
        QCOMPARE(f.level(), 0);
        QVERIFY(f.dt_wpinfo->locate(QStringLiteral("WP_MC"), q8("产品")));
        QCOMPARE(f.dt_wpinfo->asString(QStringLiteral("WP_SFXJ")), QString());

        // Going down on an item without children does nothing here; "返回" at the top closes.
        f.goDown();
        QCOMPARE(f.level(), 0);
        QVERIFY(f.isVisible());
        f.act_fh->trigger();
        QVERIFY(!f.isVisible());
        // Leaving by 返回 from level 0 closes the window as Rejected.
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    // A fifth-level item takes no children: the code column holds five groups.
    void noSixthLevel()
    {
        ScreenEnv env;
        Db& db = env.db();
        // Five groups of five digits make 25 characters, so addItem stores WP_CS 5 for this item.
        const QString fifth = QStringLiteral("0000100001000010000100001");
        addItem(db, 1, QStringLiteral("L5"), q8("第五级"), fifth, QStringLiteral("00000"));
        Tfrm_wpfl f(nullptr, 0);
        QVERIFY(f.dt_wpinfo->locate(QStringLiteral("ID"), 1));
        int shown = 0;
        // Counts any modal dialog at all. shown staying 0 proves the entry window never opened.
        ScopedModalHandler h([&](QDialog*) {
            ++shown;
            return int(QDialog::Rejected);
        });
        f.act_addfl->trigger();
        QCOMPARE(shown, 0);
        QCOMPARE(env.msgs().texts(), QStringList({q8("物品编码最多五级，不能再分类新增!!!")}));
        // The refusal writes nothing; the single seeded row remains.
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WPINFO")), 1);
    }

    void deleteRefusals()
    {
        ScreenEnv env;
        Db& db = env.db();
        addItem(db, 1, QStringLiteral("YL"), q8("原材料"), QStringLiteral("00001"), QStringLiteral("00000"), 1);
        addItem(db, 2, QStringLiteral("YL-1"), q8("圆钢"), QStringLiteral("0000100001"), QStringLiteral("00001"));
        addItem(db, 3, QStringLiteral("LJ"), q8("轴"), QStringLiteral("00002"), QStringLiteral("00000"));
        addItem(db, 4, QStringLiteral("LJ2"), q8("套"), QStringLiteral("00003"), QStringLiteral("00000"));
        // Points item 3 at 圆钢 as its material, which makes 圆钢 referenced elsewhere.
        db.execCount(QStringLiteral("update JC_WPINFO set wp_dywpid=2 where ID=3"));
        // A production task row that uses item 4, so 套 is referenced there.
        db.execCount(QStringLiteral("insert into SC_RWD(ID, WPID) values(1, 4)"));
        Tfrm_wpfl f(nullptr, 0);
        const struct {
            const char* name;
            int level;
            const char* message;
        } cases[] = {{"圆钢", 1, "错误:已经在自制件对应的材料中引用了，故不能删除!!!"},
                     {"套", 0, "错误:删除在生产任务单中发生了，故不能删除!!!"}};
        // Cases at level 1 open 原材料 first and return afterwards, so the next case starts from
        // level 0.
        for (const auto& c : cases) {
            if (c.level == 1) {
                QVERIFY(f.dt_wpinfo->locate(QStringLiteral("ID"), 1));
                f.goDown();
            }
            QVERIFY(f.dt_wpinfo->locate(QStringLiteral("WP_MC"), q8(c.name)));
            const int before = f.dt_wpinfo->recordCount();
            // Confirms the question, so the message that follows comes from the reference check
            // and not from a declined delete.
            env.msgs().answer(true);
            f.act_del->trigger();
            QCOMPARE(env.msgs().lastText(), q8(c.message));
            // The list keeps its size and its current row, so a refused delete leaves no stale
            // row.
            QCOMPARE(f.dt_wpinfo->recordCount(), before);
            QCOMPARE(f.dt_wpinfo->asString(QStringLiteral("WP_MC")), q8(c.name));
            if (c.level == 1)
                f.back();
        }
        // All four seeded rows are still stored after both refusals.
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_WPINFO")), 4);
    }

    void searchPanel()
    {
        ScreenEnv env;
        Db& db = env.db();
        addItem(db, 1, QStringLiteral("CP"), q8("产品"), QStringLiteral("00001"), QStringLiteral("00000"), 2);
        addItem(db, 2, QStringLiteral("CP-001"), q8("齿轮泵"), QStringLiteral("0000100001"), QStringLiteral("00001"), 0, 0,
                QStringLiteral("CB-10"));
        addItem(db, 3, QStringLiteral("CP-002"), q8("叶片泵"), QStringLiteral("0000100002"), QStringLiteral("00001"), 0, 0,
                QStringLiteral("YB-10"));
        addItem(db, 4, QStringLiteral("YL-001"), q8("圆钢50%"), QStringLiteral("00002"), QStringLiteral("00000"));
        Tfrm_wpfl f(nullptr, 0);
        // Watches finished to prove that 返回 from a search goes back a level and never closes the
        // window.
        QSignalSpy closed(&f, &QDialog::finished);
        f.dt_wpinfo->locate(QStringLiteral("ID"), 1);
        f.goDown();
        QCOMPARE(f.level(), 1);

        // choice picks the search column. As the cases show, 0 is the drawing number, 1 is the
        // item number and 2 is the name and 规格. filter chooses filtering over locating, and whole
        // searches the entire catalogue instead of the open level.
        const auto find = [&](int choice, const QString& text, bool filter, bool whole) {
            f.cb_find->setCurrentIndex(choice);
            typeInto(f.ed_find, text);
            (filter ? f.rb_gl : f.rb_dw)->setChecked(true);
            f.ck_all->setChecked(whole);
            f.bt_find->click();
        };
        // 图号 filter, then 物品名称 over name and 规格, ignoring case.
        find(0, QStringLiteral("yb"), true, false);
        QCOMPARE(listed(f.dt_wpinfo), QStringList({q8("叶片泵")}));
        find(2, q8("齿轮"), true, false);
        QCOMPARE(listed(f.dt_wpinfo), QStringList({q8("齿轮泵")}));
        // Locate is exact; a new search ends the filter.
        find(1, QStringLiteral("CP-002"), false, false);
        // Locating keeps both rows of the level listed and only moves the current row to ID 3.
        QCOMPARE(f.dt_wpinfo->recordCount(), 2);
        QCOMPARE(f.dt_wpinfo->asInt(QStringLiteral("ID")), 3);
        find(1, QStringLiteral("CP-00"), false, false);
        // "CP-00" is only a prefix of both numbers, so the current row stays on ID 3.
        QCOMPARE(f.dt_wpinfo->asInt(QStringLiteral("ID")), 3);   // no exact match: stays
        QVERIFY(env.msgs().entries().isEmpty());                 // and says nothing

        // Whole catalogue: every item that is not a category, a "%" taken literally.
        find(2, QString(), true, true);
        QCOMPARE(listed(f.dt_wpinfo), QStringList({q8("齿轮泵"), q8("叶片泵"), q8("圆钢50%")}));
        find(2, QStringLiteral("50%"), true, true);
        QCOMPARE(listed(f.dt_wpinfo), QStringList({q8("圆钢50%")}));
        // "返回" brings back the level that was open, unfiltered.
        f.act_fh->trigger();
        QCOMPARE(f.level(), 1);
        QCOMPARE(closed.count(), 0);
        QCOMPARE(listed(f.dt_wpinfo), QStringList({q8("齿轮泵"), q8("叶片泵")}));
        QVERIFY(!f.dt_wpinfo->isFiltered());
        // A filter on a level goes with "返回".
        find(2, q8("叶片"), true, false);
        // Here the level itself was filtered, so 返回 goes up to level 0, which is listed
        // unfiltered.
        f.act_fh->trigger();
        QCOMPARE(f.level(), 0);
        QCOMPARE(listed(f.dt_wpinfo), QStringList({q8("产品"), q8("圆钢50%")}));
    }

    // Picker mode: a category opens, a plain item is the answer, and the window kept by the
    // caller opens again where it was left.
    void catalogueAsPicker()
    {
        ScreenEnv env;
        Db& db = env.db();
        addItem(db, 1, QStringLiteral("YL"), q8("原材料"), QStringLiteral("00001"), QStringLiteral("00000"), 2);
        addItem(db, 2, QStringLiteral("YL-1"), q8("圆钢"), QStringLiteral("0000100001"), QStringLiteral("00001"));
        addItem(db, 3, QStringLiteral("YL-2"), q8("钢板"), QStringLiteral("0000100002"), QStringLiteral("00001"));
        db.execCount(QStringLiteral("update JC_WPINFO set WP_GG='Φ40', wp_fzdw='根', wp_dj=5.5 where ID=3"));

        // Owns the picker window between calls. The second Pick reuses the same window instead of
        // building a new one.
        std::unique_ptr<Tfrm_wpfl> keeper;
        QList<int> levelsSeen;
        std::optional<QVariantMap> picked;
        {
            // Opens 原材料 through row 0, then double-clicks 钢板. In picker mode that double-click
            // answers the window.
            ScopedModalHandler h([&](QDialog* d) {
                auto* f = qobject_cast<Tfrm_wpfl*>(d);
                levelsSeen << f->level();
                doubleClickRow(f->dbg_wpinfo, 0);   // the category opens
                f->dt_wpinfo->locate(QStringLiteral("ID"), 3);
                doubleClickRow(f->dbg_wpinfo, f->dt_wpinfo->currentRow());
                return f->result();
            });
            // Yields the fields of the chosen row, or nothing when the window was cancelled.
            picked = Tfrm_wpfl::Pick(keeper);
        }
        QVERIFY(picked);
        QCOMPARE(picked->value(QStringLiteral("ID")).toInt(), 3);
        QCOMPARE(picked->value(QStringLiteral("WP_NO")).toString(), QStringLiteral("YL-2"));
        QCOMPARE(picked->value(QStringLiteral("WP_GG")).toString(), q8("Φ40"));
        QCOMPARE(picked->value(QStringLiteral("wp_fzdw")).toString(), q8("根"));
        QCOMPARE(toNumber(picked->value(QStringLiteral("wp_dj"))), 5.5);
        // The picker window reports tag 1, whereas a catalogue opened by command reports 0.
        QCOMPARE(keeper->tag(), 1);

        // Again: the same window at level 1 with the rows of now; Esc cancels.
        addItem(db, 4, QStringLiteral("YL-3"), q8("钢管"), QStringLiteral("0000100003"), QStringLiteral("00001"));
        {
            ScopedModalHandler h([&](QDialog* d) {
                auto* f = qobject_cast<Tfrm_wpfl*>(d);
                // Appends the level and then the row count. The first pick added 0, and this adds
                // 1 and 3, which gives {0, 1, 3}.
                levelsSeen << f->level() << f->dt_wpinfo->recordCount();
                QTest::keyClick(f, Qt::Key_Escape);
                return f->result();
            });
            picked = Tfrm_wpfl::Pick(keeper);
        }
        QVERIFY(!picked);
        QCOMPARE(levelsSeen, QList<int>({0, 1, 3}));
    }

    void flatChooser()
    {
        ScreenEnv env;
        Db& db = env.db();
        addItem(db, 1, QStringLiteral("YL"), q8("原材料"), QStringLiteral("00001"), QStringLiteral("00000"), 2);
        addItem(db, 2, QStringLiteral("YL-1"), q8("圆钢"), QStringLiteral("0000100001"), QStringLiteral("00001"), 0, 0,
                QStringLiteral("T_1"));
        addItem(db, 3, QStringLiteral("YL-2"), q8("钢板"), QStringLiteral("0000100002"), QStringLiteral("00001"), 0, 0,
                QStringLiteral("TX1"));
        db.execCount(QStringLiteral("update JC_WPINFO set WP_GG='Q235' where ID=3"));
        // A row inserted with no children mark. It is listed, whereas the category 原材料 with "*" is
        // not.
        db.execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_CCBM, WP_SJBM) values(4, 'X', '旧料', '00002', '00000')"));

        Tfrm_wpsel f;
        QCOMPARE(f.windowTitle(), q8("物品供选"));
        QCOMPARE(listed(f.dt_wpsel, QStringLiteral("ID")), QStringList({QStringLiteral("4"), QStringLiteral("2"),
                                                                       QStringLiteral("3")}));
        const struct {
            const char* text;
            QStringList ids;
        } cases[] = {{"q235", {QStringLiteral("3")}},       // 规格, any case
                     {" YL-1 ", {QStringLiteral("2")}},     // number, trimmed
                     {"钢", {QStringLiteral("2"), QStringLiteral("3")}},
                     {"T_1", {QStringLiteral("2")}},        // "_" matches itself only
                     {"原材料", {}}};                        // categories never
        for (const auto& c : cases) {
            typeInto(f.ed_find, q8(c.text));
            QTest::keyClick(f.ed_find, Qt::Key_Return);
            QCOMPARE(listed(f.dt_wpsel, QStringLiteral("ID")), c.ids);
        }
        // Choosing on an empty list does nothing.
        f.bt_sel->click();
        QCOMPARE(f.result(), int(QDialog::Rejected));

        // One match is taken without showing the window; otherwise the user chooses.
        int shown = 0;
        // Picks ID 3 and confirms with Enter on the grid. It runs only when Pick has to show the
        // window.
        ScopedModalHandler h([&](QDialog* d) {
            ++shown;
            auto* s = qobject_cast<Tfrm_wpsel*>(d);
            s->dt_wpsel->locate(QStringLiteral("ID"), 3);
            QTest::keyClick(s->dbg_wpsel, Qt::Key_Return);
            return s->result();
        });
        // "Q235" matches only 钢板, so Pick returns it without opening the window and shown stays 0.
        auto one = Tfrm_wpsel::Pick(nullptr, QStringLiteral("Q235"), true);
        QVERIFY(one);
        QCOMPARE(shown, 0);
        QCOMPARE(one->value(QStringLiteral("WP_MC")).toString(), q8("钢板"));
        // "钢" matches 圆钢 and 钢板, so the window is shown once and the handler's choice, ID 3, comes
        // back.
        auto chosen = Tfrm_wpsel::Pick(nullptr, q8("钢"), true);
        QCOMPARE(shown, 1);
        QVERIFY(chosen);
        QCOMPARE(chosen->value(QStringLiteral("ID")).toInt(), 3);
    }

    // The entry window: Enter walks the fields, the material comes from the chooser and a
    // route gives the item its quotas.
    void entryWithMaterialAndRoute()
    {
        ScreenEnv env;
        Db& db = env.db();
        addProcesses(db);
        addRoute(db, 7, q8("轴类加工"), QStringLiteral("T-1"));
        addItem(db, 1, QStringLiteral("YL-1"), q8("圆钢"), QStringLiteral("00001"), QStringLiteral("00000"));
        db.execCount(QStringLiteral("update JC_WPINFO set WP_GG='Φ40', WP_JLDW='千克' where ID=1"));

        Tfrm_wpdj f(nullptr, 0);
        // A new item under the top level. 圆钢 already holds 00001, so the saved item gets code
        // 00002.
        f.openNew(QStringLiteral("00000"), false);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.windowTitle(), q8("物品资料"));
        f.WP_NO->setFocus();
        // Enter in the number field moves focus to the name field instead of saving.
        QTest::keyClick(f.WP_NO, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.WP_MC);
        typeInto(f.WP_NO, QStringLiteral("LJ-1"));
        // The padding is trimmed on save, so the stored name is 传动轴.
        typeInto(f.WP_MC, q8(" 传动轴 "));
        typeInto(f.WP_XH, QStringLiteral("T-1"));
        // Selects route 7 by its item data, not by its position in the list.
        f.wp_gyid->setCurrentIndex(f.wp_gyid->findData(7));
        f.wp_cplb->setCurrentIndex(f.wp_cplb->findText(q8("齿轮泵")));
        typeInto(f.wp_yl, QStringLiteral("2.2"));
        // A price the column cannot hold is refused in the words beside the box.
        typeInto(f.wp_dj, QStringLiteral("123456789012345"));
        // typeInto does not leave the field, so the signal is emitted directly to run the check.
        emit f.wp_dj->editingFinished();
        QVERIFY2(env.msgs().lastText().startsWith(q8("错误:物品单价")), qPrintable(env.msgs().lastText()));
        typeInto(f.wp_dj, QStringLiteral("12.5"));
        {
            // In the chooser: searches for 圆钢, whose single match becomes current, then takes it.
            ScopedModalHandler h([](QDialog* d) {
                auto* s = qobject_cast<Tfrm_wpsel*>(d);
                typeInto(s->ed_find, q8("圆钢"));
                s->bt_find->click();
                s->bt_sel->click();
                return s->result();
            });
            f.bt_cl->click();
        }
        // The material's number, 规格 and unit are copied into the entry window from the chosen row.
        QCOMPARE(f.dywpno->text(), QStringLiteral("YL-1"));
        QCOMPARE(f.dywpgg->text(), q8("Φ40"));
        QCOMPARE(f.dywpjldw->text(), q8("千克"));
        f.bt_save->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));

        QSqlQuery r = db.exec(QStringLiteral("select WP_MC, wp_dywpid, wp_yl, wp_gyid, wp_cplb, wp_dj, WP_CCBM, WP_ISCPF "
                                             "from JC_WPINFO where ID=?"), {f.savedId()});
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toString(), q8("传动轴"));
        QCOMPARE(r.value(1).toInt(), 1);
        QCOMPARE(toNumber(r.value(2)), 2.2);
        QCOMPARE(r.value(3).toInt(), 7);
        QCOMPARE(r.value(4).toString(), q8("齿轮泵"));
        QCOMPARE(toNumber(r.value(5)), 12.5);
        QCOMPARE(r.value(6).toString(), QStringLiteral("00002"));
        QCOMPARE(r.value(7).toInt(), 0);
        // Route 7 has two steps, so saving writes two quota rows for the new item.
        QCOMPARE(count(db, QStringLiteral("select count(*) from JC_GXDEINFO where WPID=?"), {f.savedId()}), 2);

        // Edit shows what was saved, and a product line typed long ago stays selectable.
        db.execCount(QStringLiteral("update JC_WPINFO set wp_cplb='老产品' where ID=?"), {f.savedId()});
        Tfrm_wpdj e(nullptr, 1);
        e.openEdit(f.savedId());
        QCOMPARE(e.WP_MC->text(), q8("传动轴"));
        QCOMPARE(e.wp_gyid->currentData().toInt(), 7);
        QCOMPARE(e.wp_cplb->currentText(), q8("老产品"));
        // The material name is read back through wp_dywpid, which holds 1.
        QCOMPARE(e.dywpmc->text(), q8("圆钢"));
    }

    // "工艺": the route screen is searched by drawing number; an item without a route gets the
    // route entry first; whatever is confirmed becomes the item's route with its quotas.
    void routeCommand()
    {
        // Per case: the item's route before the command, the number of matches searchExact
        // reports, what addRoute and choose return, the calls expected in order, and the route
        // expected afterwards.
        const struct {
            const char* name;
            int itemRoute, found;
            std::optional<int> added, chosen;
            QStringList calls;
            int routeAfter;
        } cases[] = {
            {"no route: entry, then screen", 0, 1, 8, std::nullopt, {"search T-1", "add 轴 T-1", "choose"}, 8},
            {"route, none found: entry", 7, 0, 8, std::nullopt, {"search T-1", "add 轴 T-1", "choose"}, 8},
            {"route found: screen only", 7, 2, std::nullopt, 8, {"search T-1", "choose"}, 8},
            {"everything cancelled", 7, 2, std::nullopt, std::nullopt, {"search T-1", "choose"}, 7},
        };
        for (const auto& c : cases) {
            ScreenEnv env;
            Db& db = env.db();
            addProcesses(db);
            // Route 7 keeps two steps and route 8 has one step, 02 at 3. The quota count after the
            // command shows which route was assigned.
            addRoute(db, 7, q8("旧路线"), QStringLiteral("T-1"));
            db.execCount(QStringLiteral("insert into JC_GYINFO(ID, GY_GYMC, gy_gyth) values(8, '新路线', 'T-1')"));
            db.execCount(QStringLiteral("insert into JC_GXGY(ID, GY_fID, GY_GXBH, gy_xh, gy_de) values(90, 8, '02', 1, 3)"));
            addItem(db, 1, QStringLiteral("A"), q8("轴"), QStringLiteral("00001"), QStringLiteral("00000"), 0, c.itemRoute,
                    QStringLiteral("T-1"));
            addItem(db, 2, QStringLiteral("B"), q8("套"), QStringLiteral("00002"), QStringLiteral("00000"));
            QStringList log;
            // The catalogue's "工艺" command builds its route screen through this factory.
            SetItemRouteScreenFactory([&](QWidget*) {
                auto s = std::make_unique<FakeRouteScreen>();
                s->found = c.found;
                s->added = c.added;
                s->chosen = c.chosen;
                s->log = &log;
                return s;
            });
            Tfrm_wpfl f(nullptr, 0);
            QVERIFY(f.dt_wpinfo->locate(QStringLiteral("ID"), 1));
            f.act_gy->trigger();
            // Reset right after the command, so later tests get the default route screen.
            SetItemRouteScreenFactory(nullptr);

            QStringList expected;
            for (const QString& s : c.calls)
                expected << s;
            QCOMPARE(log, expected);
            // count reads the single scalar, here the item's wp_gyid. In the first two cases,
            // addRoute's 8 is kept even though choose returns nothing. In the last case both steps
            // are cancelled and 7 remains.
            QCOMPARE(count(db, QStringLiteral("select wp_gyid from JC_WPINFO where ID=1")), c.routeAfter);
            QCOMPARE(f.dt_wpinfo->asInt(QStringLiteral("ID")), 1);   // list read again, same row
            QCOMPARE(f.dt_wpinfo->asString(QStringLiteral("wp_gyid_l")), c.routeAfter == 8 ? q8("新路线") : q8("旧路线"));
            if (c.routeAfter == 8) {
                // Route 8's single step gives one quota row, and the list's des column shows the
                // same count.
                QCOMPARE(count(db, QStringLiteral("select count(*) from JC_GXDEINFO where WPID=1")), 1);
                QCOMPARE(f.dt_wpinfo->asInt(QStringLiteral("des")), 1);
            }
            // No case shows a message, including the fully cancelled one.
            QVERIFY2(env.msgs().entries().isEmpty(), c.name);
        }
    }

    // Without another route screen installed the stand-in one still walks the command through:
    // the new route is written and assigned.
    void routeCommandStandIn()
    {
        ScreenEnv env;
        Db& db = env.db();
        addItem(db, 1, QStringLiteral("A"), q8("端盖"), QStringLiteral("00001"), QStringLiteral("00000"), 0, 0,
                QStringLiteral("DG-1"));
        Tfrm_wpfl f(nullptr, 0);
        QStringList seen;
        {
            // Confirms the route entry, which comes prefilled with the item's name and drawing
            // number. Every other dialog is rejected, including the 工序管理 window that follows.
            ScopedModalHandler h([&](QDialog* d) -> int {
                seen << d->windowTitle();
                if (d->windowTitle() == q8("工艺路线")) {
                    seen << d->findChild<QLineEdit*>(QStringLiteral("ed_gymc"))->text()
                         << d->findChild<QLineEdit*>(QStringLiteral("ed_gyth"))->text();
                    d->findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
                    return d->result();
                }
                return int(QDialog::Rejected);
            });
            f.act_gy->trigger();
        }
        QCOMPARE(seen, QStringList({q8("工艺路线"), q8("端盖"), QStringLiteral("DG-1"), q8("工序管理")}));
        // Reads the new route's ID through count, which returns the scalar the query yields.
        const int route = count(db, QStringLiteral("select ID from JC_GYINFO where gy_gyth='DG-1'"));
        QVERIFY(route > 0);
        QCOMPARE(count(db, QStringLiteral("select wp_gyid from JC_WPINFO where ID=1")), route);
        // The new route is named after the item, so the list shows 端盖 as the route name.
        QCOMPARE(f.dt_wpinfo->asString(QStringLiteral("wp_gyid_l")), q8("端盖"));
    }

    // "定额表" needs the quota key; with it the item's quotas are shown read only.
    void quotaTableNeedsKey()
    {
        for (const bool granted : {false, true}) {
            // Without "jqgzde" the command must refuse and open no window.
            ScreenEnv env(granted ? QStringList{QStringLiteral("wpzl"), QStringLiteral("jqgzde")}
                                  : QStringList{QStringLiteral("wpzl")});
            Db& db = env.db();
            addProcesses(db);
            addItem(db, 1, QStringLiteral("A"), q8("轴"), QStringLiteral("00001"), QStringLiteral("00000"));
            addItem(db, 2, QStringLiteral("B"), q8("套"), QStringLiteral("00002"), QStringLiteral("00000"));
            // Item 1 gets two quotas, inserted with 02 before 01. Item 2's quota must not appear
            // in item 1's table.
            db.execCount(QStringLiteral("insert into JC_GXDEINFO(GXBH, WPID, DJJE) values('02', 1, 3.25)"));
            db.execCount(QStringLiteral("insert into JC_GXDEINFO(GXBH, WPID, DJJE) values('01', 1, 1)"));
            db.execCount(QStringLiteral("insert into JC_GXDEINFO(GXBH, WPID, DJJE) values('01', 2, 9)"));
            Tfrm_wpfl f(nullptr, 0);
            QVERIFY(f.dt_wpinfo->locate(QStringLiteral("ID"), 1));
            QCOMPARE(f.dt_wpinfo->asInt(QStringLiteral("des")), 2);
            int shown = 0;
            ScopedModalHandler h([&](QDialog* d) {
                ++shown;
                auto* m = qobject_cast<Tfrm_demx*>(d);
                if (!m)
                    return int(QDialog::Rejected);
                // QCOMPARE and QVERIFY return from the enclosing function on failure, so they are
                // wrapped in a void lambda. The handler itself must return an int.
                [&] {
                    QCOMPARE(m->windowTitle(), q8("定额明细表"));
                    // The tag equals the ID of the item located in the catalogue, which is 1.
                    QCOMPARE(m->tag(), 1);
                    // The rows are listed by GXBH, 01 before 02, even though 02 was inserted
                    // first.
                    QCOMPARE(listed(m->dt_demx, QStringLiteral("GXBH")), QStringList({QStringLiteral("01"), QStringLiteral("02")}));
                    QCOMPARE(listed(m->dt_demx, QStringLiteral("gxmc")), QStringList({q8("下料"), q8("车")}));
                    QVERIFY(m->dbg_demx->isReadOnly());
                    QVERIFY(!m->act_add->isEnabled() && !m->act_edit->isEnabled() && !m->act_del->isEnabled());
                }();
                m->act_fh->trigger();
                return m->result();
            });
            f.act_deb->trigger();
            QCOMPARE(shown, granted ? 1 : 0);
            if (!granted) {
                QCOMPARE(env.msgs().texts(), QStringList({q8("无权限")}));
                QCOMPARE(env.msgs().last()->caption, q8("提示"));
            } else {
                QVERIFY(env.msgs().entries().isEmpty());
            }
        }
    }

    // The catalogue and the quota management open from their main window commands.
    void commandsOpenTheirScreens()
    {
        ScreenEnv env;
        // Registers the item screens' commands so that ExecuteCommand and FindCommand can resolve
        // their ids.
        RegisterItemScreens();
        QStringList opened;
        // Records each opened window's class name and title. For the catalogue it also records tag
        // and level, and "00" means tag 0 at level 0.
        ScopedModalHandler h([&](QDialog* d) {
            opened << d->objectName() + QLatin1Char(' ') + d->windowTitle();
            if (auto* f = qobject_cast<Tfrm_wpfl*>(d))
                opened << QString::number(f->tag()) + QString::number(f->level());
            return int(QDialog::Rejected);
        });
        for (const char* id : {"act_wpzl", "act_jqgzde"})
            QVERIFY2(ExecuteCommand(QString::fromLatin1(id)), id);
        // act_jqgzde opens a Tfrm_dhglA window, not the quota table tested above.
        QCOMPARE(opened, QStringList({q8("Tfrm_wpfl 物品管理"), QStringLiteral("00"), q8("Tfrm_dhglA 定额管理")}));
        QCOMPARE(FindCommand(QStringLiteral("act_jqgzde"))->caption, q8("计件工资定额"));
        QCOMPARE(FindCommand(QStringLiteral("act_jqgzde"))->menu, q8("基础资料"));
    }
};

// QTEST_MAIN provides the QApplication that the widgets and input events need. The moc include is
// required because Q_OBJECT is declared in this source file.
QTEST_MAIN(TstItemScreens)
#include "tst_item_screens.moc"
