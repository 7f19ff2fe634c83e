// The task sheet entry screen driven as a planner drives it: the item chosen in its picker,
// quantities and dates typed, buttons clicked, nested windows answered; then the database
// and the messages shown are checked.
#include "app/datamodule.h"
#include "app/shell/screens.h"
#include "data/objects/tasksheet.h"
#include "masterdata/frm_gygxinfo.h"
#include "masterdata/frm_wpsel.h"
#include "objects_production/prodfixture.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/preview.h"
#include "platform/widgets/scripteddialogs.h"
#include "platform/widgets/templateprint.h"
#include "app/reportwindow.h"
#include "support/xlsxread.h"
#include "production/frm_scrwddj.h"
#include "production/register_production.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/printcapture.h"
#include "support/screenenv.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace pm;
using namespace pm::test;
using Kind = ScriptedDialogs::Kind;

namespace {

// Caption of the information box; lastMessage joins it to the text, as in "提示|保存成功!!!".
const QString kTip = QStringLiteral("提示");
const QString kSaved = QStringLiteral("保存成功!!!");
// Planned start and end dates typed into every new sheet; the stored sheet and its lines are
// checked against them.
const QDate kStart(2024, 3, 4);
const QDate kEnd(2024, 3, 20);

// Items of the fixture (the demo workshop has ids up to 11).
constexpr int kShaft = 20;   // route 10: 01, 06 (sent out), 07 numbered 1, 2, 3; material 9
// Route 11's step numbers have gaps, so the line numbers and the next-line proposal can be seen to
// follow the route rather than count up from one.
constexpr int kGapped = 21;  // route 11: 02, 03, 07 numbered 2, 5, 9; no material
// An item with no route: its sheets start with no lines.
constexpr int kCover = 8;    // demo "泵盖": no route

} // namespace

class TestTaskSheetEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenEnv> env_;
    // The staff ID added in init; grant gives keys to this operator.
    int opId_ = 0;

    Db& db() { return env_->db(); }
    // Answers a single value as int; a query that finds no row gives 0.
    int count(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toInt(); }
    ScriptedDialogs& msgs() { return env_->msgs(); }

    void grant(const QString& key)
    {
        // The key is granted in the database and CurrentOperator is reloaded, so the screens see
        // the new key.
        env_->grant(opId_, key);
        CurrentOperator->Reload();
    }
    void setting(const QString& name, int value)
    {
        // Settings live as SNAME/SVALUE rows in SYS_CS. The operator is reloaded so that
        // settings() and the screens read the new value.
        db().execCount(QStringLiteral("update SYS_CS set SVALUE=? where SNAME=?"), {value, name});
        CurrentOperator->Reload();
    }
    // Read again on each call, so a setting changed by setting() reaches storeLine.
    ProductionSettings settings() { return ProductionSettings::Of(*CurrentOperator); }

    // The last message shown, as "caption|text" for an information box, the text otherwise.
    QString lastMessage()
    {
        const auto* e = env_->msgs().last();
        // No message shown yet gives an empty string.
        if (!e)
            return {};
        return e->kind == Kind::Info ? e->caption + QLatin1Char('|') + e->text : e->text;
    }

    // The item is chosen the way the planner does: "..." opens the item picker, which finds
    // it by its number and is answered with "选择".
    void chooseItem(Tfrm_scrwddj& f, int item)
    {
        // The item's number is looked up first because the picker searches by number.
        const QString no = db().scalar(QStringLiteral("select WP_NO from JC_WPINFO where ID=?"), {item}).toString();
        ModalScript w;
        w.on(QStringLiteral("Tfrm_wpsel"), [&](QDialog* d) {
            auto* p = static_cast<Tfrm_wpsel*>(d);
            p->search(no);
            // Locating by ID after the search picks the exact row even when the search finds more
            // than one.
            p->dt_wpsel->locate(QStringLiteral("ID"), item);
            p->choose();
            // The picker's own result after choose() is passed on, so the sheet sees the same
            // outcome as a real click.
            return d->result();
        });
        f.findChild<QToolButton*>(QStringLiteral("btn_wp"))->click();
        // Exactly one window, the picker, may appear while choosing.
        QCOMPARE(w.shown, QStringList{QStringLiteral("Tfrm_wpsel")});
    }

    void typeQuantity(Tfrm_scrwddj& f, const QString& text)
    {
        auto* e = child<QLineEdit>(&f, "JLSL");
        // Cleared first so the typed text replaces the quantity instead of adding to it.
        e->clear();
        QTest::keyClicks(e, text);
        // Return finishes the entry; on this screen Enter works out the feed, e.g. 12 × 2.5 = 30
        // for kShaft.
        QTest::keyClick(e, Qt::Key_Return);
    }

    void setDate(Tfrm_scrwddj& f, const char* field, const QDate& d)
    {
        auto* e = child<QDateTimeEdit>(&f, field);
        // An invalid date puts the box at its minimum date; the refusals test relies on that being
        // read as no date.
        e->setDate(d.isValid() ? d : e->minimumDate());
    }

    // A new sheet filled in for the item, not stored yet.
    std::unique_ptr<Tfrm_scrwddj> newSheet(int item, const QString& quantity = QStringLiteral("10"))
    {
        auto f = std::make_unique<Tfrm_scrwddj>();
        f->PrepareNew();
        // Item 0 skips the picker, leaving the sheet without an item for the "no item" refusal.
        if (item > 0)
            chooseItem(*f, item);
        typeQuantity(*f, quantity);
        setDate(*f, "JLKSRQ", kStart);
        setDate(*f, "JLJSRQ", kEnd);
        return f;
    }

    // A stored sheet with its lines, as "确定更改" makes it; answers its ID.
    int storedSheet(int item, std::unique_ptr<Tfrm_scrwddj>* keep = nullptr)
    {
        auto f = newSheet(item);
        // BitBtn1 is "确定更改": the first press stores the sheet and makes its lines.
        click(f.get(), "BitBtn1");
        const int id = f->sheetId();
        // With keep, the caller owns the screen and can go on working on the stored sheet;
        // otherwise it is destroyed on return.
        if (keep)
            *keep = std::move(f);
        return id;
    }

    QStringList linesOf(int sheet)
    {
        QStringList out;
        // One string per line in line-number order, e.g. "3 07 end1 out0 k1 js0 zt0": step 3,
        // process 07, marked last, not sent out, rate 1, js 0, state 0.
        QSqlQuery q = db().exec(QStringLiteral("select sub_jgxh, SUB_GXBH, sub_endgx, SUB_WHF, sub_jqbl, SUB_JSFS, SUB_ZT "
                                               "from SC_RWDSUB where SUB_FID=? order by sub_jgxh"),
                                {sheet});
        while (q.next())
            out << QStringLiteral("%1 %2 end%3 out%4 k%5 js%6 zt%7")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString())
                       .arg(q.value(2).toInt())
                       .arg(q.value(3).toInt())
                       .arg(toNumber(q.value(4)))
                       .arg(q.value(5).toInt())
                       .arg(q.value(6).toInt());
        return out;
    }

    int lineOf(int sheet, int seq)
    {
        // Answers the line's ID, or 0 when the sheet has no line with that number.
        return count(QStringLiteral("select ID from SC_RWDSUB where SUB_FID=? and sub_jgxh=?"), {sheet, seq});
    }

    // The screen's line dataset must move to the line, since the line buttons act on the current
    // one.
    void selectLine(Tfrm_scrwddj& f, int lineId) { QVERIFY(f.dt_rwdsub()->locate(QStringLiteral("ID"), lineId)); }

private slots:
    // Each test starts from a fresh demo database with a planner logged in who holds only scrwdzd,
    // the key of the task sheet command.
    void init()
    {
        ScreenEnv::Options o;
        o.loggedIn = false;
        o.demo = true;
        env_ = std::make_unique<ScreenEnv>(o);
        opId_ = env_->addStaff(QStringLiteral("07"), QStringLiteral("计划员"));
        env_->loginAs(opId_);
        grant(QStringLiteral("scrwdzd"));

        Db& d = db();
        // Route 10's second step is process 06, which linesOf shows as sent out (out1).
        addRoute(d, 10, QStringLiteral("三道工序"));
        addStep(d, 101, 10, QStringLiteral("01"), 1, 0.5);
        addStep(d, 102, 10, QStringLiteral("06"), 2, 1.5);
        addStep(d, 103, 10, QStringLiteral("07"), 3, 0.4);
        addRoute(d, 11, QStringLiteral("跳号路线"));
        addStep(d, 111, 11, QStringLiteral("02"), 2, 1);
        addStep(d, 112, 11, QStringLiteral("03"), 5, 1);
        addStep(d, 113, 11, QStringLiteral("07"), 9, 1);
        // kShaft names material 9 with consumption 2.5 per piece: a quantity of 12 gives a feed of
        // 30, and 10 gives 25.
        d.execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_SFXJ, "
                                   "wp_cplb, wp_gyid, wp_dywpid, wp_yl) values(?,?,?,?,?,?,'00002',2,0,'',?,?,?,?)"),
                    {kShaft, QStringLiteral("LJ-020"), QStringLiteral("中间轴"), QStringLiteral("CB-B10-20"),
                     QStringLiteral("45# Φ30"), QStringLiteral("0000200020"), QStringLiteral("齿轮泵"), 10, 9, 2.5});
        // kGapped has no material (wp_dywpid 0) and no consumption, so its stock boxes stay empty.
        d.execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_XH, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_SFXJ, "
                                   "wp_gyid, wp_dywpid, wp_yl) values(?,?,?,?,?,'00002',2,0,'',?,0,0)"),
                    {kGapped, QStringLiteral("LJ-021"), QStringLiteral("跳号件"), QStringLiteral("CB-B10-21"),
                     QStringLiteral("0000200021"), 11});
    }

    void cleanup()
    {
        // Dropping the environment after each test discards its database and dialog records.
        env_.reset();
    }

    // "生产任务单制订" opens an empty sheet with a fresh number and today's date; the item
    // brings its route, material and consumption; the first "确定更改" writes the sheet with one
    // line per route step, the last one marked as the last process; a second one adds none.
    void newSheetMakesOneLinePerRouteStep()
    {
        // Registration makes FindScreen find act_scrwdzd further down.
        RegisterProductionScreens();
        // The sheet number is "RW", the server date as yyyyMMdd, then a three-digit counter; the
        // first sheet of the day ends in 001.
        const QString day = db().serverDate().toString(QStringLiteral("yyyyMMdd"));
        int sheet = 0;
        ModalScript w;
        // The command opens the sheet as a modal dialog, so the planner's steps are played inside
        // its handler.
        w.on(QStringLiteral("Tfrm_scrwddj"), [&](QDialog* d) {
            auto& f = *static_cast<Tfrm_scrwddj*>(d);
            DataSet& h = *f.dt_rwd();
            // Immediately called void lambda: QCOMPARE and QVERIFY return from the enclosing
            // function on failure, which an int-returning handler cannot do; the handler still
            // returns Rejected afterwards.
            [&] {
                QCOMPARE(f.windowTitle(), QStringLiteral("生产任务单"));
                QVERIFY(f.isNewMode());
                QCOMPARE(h.asString(QStringLiteral("RWDH")), QStringLiteral("RW") + day + QStringLiteral("001"));
                QCOMPARE(h.asDate(QStringLiteral("XDRQ")), db().serverDate());
                QCOMPARE(h.asString(QStringLiteral("djzt")), QStringLiteral("未完成"));

                chooseItem(f, kShaft);
                QCOMPARE(h.asInt(QStringLiteral("WPID")), kShaft);
                QCOMPARE(h.asInt(QStringLiteral("GYLXID")), 10);
                QCOMPARE(child<QLineEdit>(&f, "gy_gymc")->text(), QStringLiteral("三道工序"));
                QCOMPARE(child<QLineEdit>(&f, "wp_mc")->text(), QStringLiteral("中间轴"));
                QCOMPARE(child<QLineEdit>(&f, "wp_gg")->text(), QStringLiteral("45# Φ30"));
                QCOMPARE(child<QLineEdit>(&f, "wp_cplb")->text(), QStringLiteral("齿轮泵"));
                QCOMPARE(h.asInt(QStringLiteral("dywpid")), 9);
                QCOMPARE(h.asDouble(QStringLiteral("clyl")), 2.5);

                typeQuantity(f, QStringLiteral("12"));   // Enter works out the feed
                QCOMPARE(child<QLineEdit>(&f, "jltlsl")->text(), QStringLiteral("30"));
                setDate(f, "JLKSRQ", kStart);
                setDate(f, "JLJSRQ", kEnd);
                QTest::keyClicks(child<QLineEdit>(&f, "scph"), QStringLiteral("P-7"));
                click(&f, "BitBtn1");
                QCOMPARE(lastMessage(), kTip + QLatin1Char('|') + kSaved);
                QVERIFY(!f.isNewMode());
                sheet = f.sheetId();
                // Route 10 has three steps, so three lines.
                QCOMPARE(f.dt_rwdsub()->recordCount(), 3);
                // The finish button's caption follows the current line, and a new line is
                // unfinished.
                QCOMPARE(child<QPushButton>(&f, "BitBtn5")->text(), QStringLiteral("设定完成"));

                // Second press on a stored sheet: it is stored again but no lines are added.
                click(&f, "BitBtn1");   // lines are made once
                QCOMPARE(lastMessage(), kTip + QLatin1Char('|') + kSaved);
                QCOMPARE(f.dt_rwdsub()->recordCount(), 3);
            }();
            return QDialog::Rejected;
        });
        // FindScreen answers a callable that runs the command.
        FindScreen(QStringLiteral("act_scrwdzd"))();
        QCOMPARE(w.shown, QStringList{QStringLiteral("Tfrm_scrwddj")});
        QVERIFY(sheet > 0);

        QSqlQuery q = db().exec(QStringLiteral("select RWDH, XDRQ, WPID, GYLXID, JLSL, JLKSRQ, JLJSRQ, jltlsl, zdy, scph, dywpid, "
                                               "clyl, wgzt from SC_RWD where ID=?"),
                                {sheet});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("RW") + day + QStringLiteral("001"));
        QCOMPARE(toDate(q.value(1)), db().serverDate());
        QCOMPARE(q.value(2).toInt(), kShaft);
        QCOMPARE(q.value(3).toInt(), 10);
        QCOMPARE(toNumber(q.value(4)), 12.0);
        QCOMPARE(toDate(q.value(5)), kStart);
        QCOMPARE(toDate(q.value(6)), kEnd);
        QCOMPARE(toNumber(q.value(7)), 30.0);
        QCOMPARE(q.value(8).toString(), QStringLiteral("计划员"));
        QCOMPARE(q.value(9).toString(), QStringLiteral("P-7"));
        QCOMPARE(q.value(10).toInt(), 9);
        QCOMPARE(toNumber(q.value(11)), 2.5);
        QCOMPARE(q.value(12).toInt(), 0);
        q.finish();

        QCOMPARE(linesOf(sheet), (QStringList{QStringLiteral("1 01 end0 out0 k1 js0 zt0"), QStringLiteral("2 06 end0 out1 k1 js0 zt0"),
                                              QStringLiteral("3 07 end1 out0 k1 js0 zt0")}));
        // Every line carries the sheet's number, item, dates and quantity.
        QCOMPARE(count(QStringLiteral("select count(*) from SC_RWDSUB where SUB_FID=? and SUB_RWDH=? and sub_wpid=? and "
                                      "SUB_JLSL=12 and SUB_JLKSRQ=? and SUB_JLWGRQ=? and sub_xdrq=?"),
                       {sheet, QStringLiteral("RW") + day + QStringLiteral("001"), kShaft, kStart, kEnd, db().serverDate()}),
                 3);
        // The sheet records the process of its last line.
        QCOMPARE(db().scalar(QStringLiteral("select gxbh from SC_RWD where ID=?"), {sheet}).toString(), QStringLiteral("07"));
    }

    // The route is chosen in the route screen. Lines are made in the same transaction as the
    // sheet's first store: a route whose expansion fails leaves no sheet at all.
    // Dates as a clerk types them: whole (with or without separators) and stored as typed;
    // Delete empties one, and Tab leaves the empty box.
    void datesTypedByKeys()
    {
        auto f = newSheet(kShaft);
        // The window must be shown and exposed before focus and key presses reach its date boxes.
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        auto* start = child<DateEdit>(f.get(), "JLKSRQ");
        auto* end = child<DateEdit>(f.get(), "JLJSRQ");
        start->setFocus();
        // Delete in the box nulls the field in the dataset at once, not only on the screen.
        QTest::keyClick(start, Qt::Key_Delete);
        QVERIFY(f->dt_rwd()->value(QStringLiteral("JLKSRQ")).isNull());
        // Tab must leave even an empty box, rather than holding focus until a date is typed.
        QTest::keyClick(start, Qt::Key_Tab);
        QVERIFY(!start->hasFocus());
        start->setFocus();
        // Digits only, no separators; the assertion after storing shows it read as 2024-03-05.
        QTest::keyClicks(start, QStringLiteral("20240305"));
        end->setFocus();
        QTest::keyClick(end, Qt::Key_Delete);
        // The end box is emptied first, then typed with slashes.
        QTest::keyClicks(end, QStringLiteral("2024/03/21"));
        QTest::keyClick(end, Qt::Key_Tab);
        click(f.get(), "BitBtn1");
        QCOMPARE(lastMessage(), kTip + QLatin1Char('|') + kSaved);
        QCOMPARE(toDate(db().scalar(QStringLiteral("select JLKSRQ from SC_RWD where ID=?"), {f->sheetId()})), QDate(2024, 3, 5));
        QCOMPARE(toDate(db().scalar(QStringLiteral("select JLJSRQ from SC_RWD where ID=?"), {f->sheetId()})), QDate(2024, 3, 21));
    }

    // Escape, "关闭" or the close box on a sheet with unsaved changes asks first: 取消 keeps it,
    // 否 drops the changes, 是 stores the sheet. A sheet as it was read closes without a word.
    void closeAsksBeforeLosingWork()
    {
        // The question asked before unsaved work is lost.
        const QString ask = QStringLiteral("数据已修改，是否保存？");
        const int before = count(QStringLiteral("select count(*) from SC_RWD"));
        {
            auto f = newSheet(kShaft);
            f->show();
            // The scripted answer is set before each key or click, since the question comes up
            // from inside it.
            msgs().choose(DialogService::Choice::Cancel);
            // Escape with Cancel answered: the sheet stays open.
            QTest::keyClick(f.get(), Qt::Key_Escape);
            QVERIFY(f->isVisible());
            msgs().choose(DialogService::Choice::No);
            // BitBtn6 is "关闭"; answering No closes without storing.
            click(f.get(), "BitBtn6");
            QVERIFY(!f->isVisible());
            QCOMPARE(msgs().texts(), (QStringList{ask, ask}));
            // Neither attempt wrote a sheet.
            QCOMPARE(count(QStringLiteral("select count(*) from SC_RWD")), before);
        }
        msgs().clear();
        {
            auto f = newSheet(kShaft);
            f->show();
            // Yes stores the sheet as it closes, so the success message follows the question.
            msgs().choose(DialogService::Choice::Yes);
            f->close();
            QVERIFY(!f->isVisible());
            QCOMPARE(msgs().texts(), (QStringList{ask, kSaved}));
            QCOMPARE(count(QStringLiteral("select count(*) from SC_RWD")), before + 1);
        }
        msgs().clear();
        {
            Tfrm_scrwddj f;
            // An untouched new sheet counts as unchanged: it closes with no question.
            f.PrepareNew();
            f.show();
            QTest::keyClick(&f, Qt::Key_Escape);
            QVERIFY(!f.isVisible());
            QVERIFY(msgs().texts().isEmpty());
        }
    }

    void chosenRouteAndFailedExpansion()
    {
        // Route 12's second step has a blank process, so expanding it into lines fails.
        addRoute(db(), 12, QStringLiteral("缺工序路线"));
        addStep(db(), 121, 12, QStringLiteral("01"), 1, 1);
        addStep(db(), 122, 12, QStringLiteral(" "), 2, 1);
        // kCover has no route of its own, so the route must come from the route screen.
        auto f = newSheet(kCover);
        const auto chooseRoute = [&](int route) {
            ModalScript w;
            w.on(QStringLiteral("Tfrm_gygxinfo"), [&](QDialog* d) {
                auto* g = static_cast<Tfrm_gygxinfo*>(d);
                g->dt_gy()->locate(QStringLiteral("ID"), route);
                // ChooseClick answers the route screen with the current route; its result is
                // passed on as the dialog's.
                g->ChooseClick();
                return d->result();
            });
            f->findChild<QToolButton*>(QStringLiteral("btn_gy"))->click();
            QCOMPARE(w.shown, QStringList{QStringLiteral("Tfrm_gygxinfo")});
        };
        chooseRoute(12);
        QCOMPARE(f->dt_rwd()->asInt(QStringLiteral("GYLXID")), 12);
        QCOMPARE(child<QLineEdit>(f.get(), "gy_gymc")->text(), QStringLiteral("缺工序路线"));
        // The store fails while making lines, and neither the sheet nor any line is left behind,
        // so the sheet stays new.
        click(f.get(), "BitBtn1");
        QCOMPARE(msgs().lastText(), QStringLiteral("错误:工序不能为空!!!"));
        QVERIFY(f->isNewMode());
        QCOMPARE(count(QStringLiteral("select count(*) from SC_RWD")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from SC_RWDSUB")), 0);

        // Choosing route 10 replaces route 12, and the next press stores the sheet with route 10's
        // three lines.
        chooseRoute(10);
        click(f.get(), "BitBtn1");
        QCOMPARE(lastMessage(), kTip + QLatin1Char('|') + kSaved);
        QCOMPARE(linesOf(f->sheetId()).size(), 3);
        QCOMPARE(count(QStringLiteral("select GYLXID from SC_RWD where ID=?"), {f->sheetId()}), 10);
    }

    // Enter in "部件名称：" opens the item picker with the typed name already searched;
    // closing it without a choice leaves the sheet's item as it was.
    void enterInNameSearchesItems()
    {
        auto f = newSheet(kShaft);
        auto* name = child<QLineEdit>(f.get(), "wp_mc");
        name->clear();
        // Text delivered with Key_unknown, as an input method delivers it, not key by key.
        QTest::sendKeyEvent(QTest::Press, name, Qt::Key_unknown, QStringLiteral("跳号"), Qt::NoModifier);   // typed by an input method
        QString searched;
        QStringList found;
        ModalScript w;
        w.on(QStringLiteral("Tfrm_wpsel"), [&](QDialog* d) {
            auto* p = static_cast<Tfrm_wpsel*>(d);
            // The picker's search box and found rows are read before it is declined.
            searched = p->ed_find->text();
            for (int r = 0; r < p->dt_wpsel->recordCount(); ++r)
                found << p->dt_wpsel->value(r, QStringLiteral("WP_NO")).toString();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(searched, QStringLiteral("跳号"));
        // Only LJ-021 matches the typed text.
        QCOMPARE(found, QStringList{QStringLiteral("LJ-021")});
        // Declining the picker leaves the sheet's item at kShaft.
        QCOMPARE(f->dt_rwd()->asInt(QStringLiteral("WPID")), kShaft);

        w.on(QStringLiteral("Tfrm_wpsel"), [&](QDialog* d) {
            // choose() with the searched list takes its current row, the only match LJ-021.
            static_cast<Tfrm_wpsel*>(d)->choose();
            return d->result();
        });
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(f->dt_rwd()->asInt(QStringLiteral("WPID")), kGapped);
        // The chosen item brings its route, 11; with no material, dywpid becomes 0.
        QCOMPARE(f->dt_rwd()->asInt(QStringLiteral("GYLXID")), 11);
        QCOMPARE(f->dt_rwd()->asInt(QStringLiteral("dywpid")), 0);
        QCOMPARE(name->text(), QStringLiteral("跳号件"));
    }

    // The actual and available stock of the material the part is made from; empty without one.
    void stockFiguresOfTheMaterial()
    {
        // Two stock documents for store 1 on kDay; their lines below move material 9.
        db().execCount(QStringLiteral("insert into dbjl(ID, DJLX, djbh, ckid, DJRQ) values(1, 13, 'QR1', 1, ?)"), {kDay});
        db().execCount(QStringLiteral("insert into dbjl(ID, DJLX, djbh, ckid, DJRQ) values(2, 23, 'QC1', 1, ?)"), {kDay});
        // Lines of 100 with sub_fg 1 and 30 with sub_fg -1: the expected 70 on hand is 100 - 30.
        db().execCount(QStringLiteral("insert into dbjlsub(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_scph) values(1, 9, 100, 1, '')"));
        db().execCount(QStringLiteral("insert into dbjlsub(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_scph) values(2, 9, 30, -1, '')"));
        // Another sheet still claims 50 of the material.
        addSheetRow(db(), 1, QStringLiteral("RW-OLD"), kShaft, 10);
        // The older sheet claims 50 of material 9 through its feed.
        db().execCount(QStringLiteral("update SC_RWD set dywpid=9, jltlsl=50 where ID=1"));

        auto f = newSheet(kShaft);
        QCOMPARE(child<QLineEdit>(f.get(), "kcsl_c")->text(), QStringLiteral("70"));
        QCOMPARE(child<QLineEdit>(f.get(), "kykc_c")->text(), QStringLiteral("50"));   // 70 - (50 - 30)
        click(f.get(), "BitBtn1");
        // After storing, the sheet's own feed of 10 × 2.5 = 25 counts among the claims, so the
        // available figure drops from 50 to 25.
        QCOMPARE(f->dt_rwd()->value(QStringLiteral("kcsl_c")).toDouble(), 70.0);
        QCOMPARE(f->dt_rwd()->value(QStringLiteral("kykc_c")).toDouble(), 25.0);   // 70 - (50 + 25 - 30)

        auto g = newSheet(kGapped);
        // No material gives null figures in the dataset and empty boxes.
        QVERIFY(g->dt_rwd()->value(QStringLiteral("kcsl_c")).isNull());
        QCOMPARE(child<QLineEdit>(g.get(), "kcsl_c")->text(), QString());
        QCOMPARE(child<QLineEdit>(g.get(), "kykc_c")->text(), QString());
    }

    // A route numbered 2, 5, 9 gives lines 2, 5, 9; "新增" then proposes the step numbered one
    // past the last line, and no process when the route has none. Where the step exists its
    // process is proposed.
    void newLineProposesTheNextRouteStep()
    {
        std::unique_ptr<Tfrm_scrwddj> f;
        const int gapped = storedSheet(kGapped, &f);
        // Lines take the route's own numbers 2, 5, 9, and only the last, 9, is marked end1.
        QCOMPARE(linesOf(gapped), (QStringList{QStringLiteral("2 02 end0 out0 k1 js0 zt0"), QStringLiteral("5 03 end0 out0 k1 js0 zt0"),
                                               QStringLiteral("9 07 end1 out0 k1 js0 zt0")}));
        // The proposed number is the last line's plus one, 9 + 1 = 10. Route 11 has no step 10, so
        // no process is proposed.
        Tfrm_scrwdgx::NewLine line = f->NewLineProposal();
        QCOMPARE(line.jgxh, 10);
        QCOMPARE(line.gxbh, QString());
        QCOMPARE(line.gxmc, QString());
        QCOMPARE(line.sheetId, gapped);
        QCOMPARE(line.wpid, kGapped);
        QCOMPARE(line.wp_mc, QStringLiteral("跳号件"));
        QCOMPARE(line.wp_xh, QStringLiteral("CB-B10-21"));
        // The proposal copies the sheet's item, quantity and dates, here the defaults from
        // newSheet.
        QCOMPARE(line.jlsl, 10.0);
        QCOMPARE(line.jlksrq, kStart);
        QCOMPARE(line.jlwgrq, kEnd);

        // "新增" opens the part production sheet filled in from the sheet; the line it stores
        // shows when it returns OK.
        ModalScript w;
        QString proposed;
        w.on(QStringLiteral("Tfrm_scrwdgx"), [&](QDialog* d) {
            auto* g = static_cast<Tfrm_scrwdgx*>(d);
            DataSet& l = *g->dt_rwdsub();
            proposed = QStringLiteral("%1 [%2] %3 %4").arg(l.asInt(QStringLiteral("sub_jgxh"))).arg(l.asString(QStringLiteral("SUB_GXBH")))
                           .arg(l.asString(QStringLiteral("SUB_RWDH")), l.asString(QStringLiteral("wp_mc")));
            // The handler fills in process 08 by hand, posts the line and presses the line
            // screen's BitBtn2 to store it.
            l.setValue(QStringLiteral("SUB_GXBH"), QStringLiteral("08"));
            l.post();
            g->BitBtn2Click();
            return d->result();
        });
        click(f.get(), "BitBtn2");
        QCOMPARE(w.shown, QStringList{QStringLiteral("Tfrm_scrwdgx")});
        // The line screen opens with number 10, an empty process and the sheet's number and item.
        QCOMPARE(proposed, QStringLiteral("10 [] %1 跳号件").arg(f->dt_rwd()->asString(QStringLiteral("RWDH"))));
        // The stored line appears in the sheet's list on return, four lines in all.
        QCOMPARE(f->dt_rwdsub()->recordCount(), 4);
        QCOMPARE(count(QStringLiteral("select count(*) from SC_RWDSUB where SUB_FID=? and sub_jgxh=10 and SUB_GXBH='08'"), {gapped}), 1);

        std::unique_ptr<Tfrm_scrwddj> g;
        const int shaft = storedSheet(kShaft, &g);
        selectLine(*g, lineOf(shaft, 3));
        // The delete question is answered yes ahead of the click.
        msgs().answer(true);
        click(g.get(), "BitBtn4");
        QCOMPARE(lastMessage(), kTip + QStringLiteral("|删除成功!!"));
        line = g->NewLineProposal();
        QCOMPARE(line.jgxh, 3);
        QCOMPARE(line.gxbh, QStringLiteral("07"));
        QCOMPARE(line.gxmc, QStringLiteral("检验"));
        // The proposal also carries the sheet's feed, 10 × 2.5 = 25.
        QCOMPARE(line.jltlsl, 25.0);
    }

    // A number another client took meanwhile fails the store; "确定更改" then draws a fresh
    // number, and pressing it again stores the sheet under it. The stored mode does the same
    // when the number typed belongs to another sheet; other failures keep the number.
    void numberClashDrawsAFreshNumber()
    {
        auto f = newSheet(kShaft);
        const QString taken = f->dt_rwd()->asString(QStringLiteral("RWDH"));
        // Another sheet already holds the number this screen drew.
        addSheetRow(db(), 50, taken, kCover, 0);   // another client stored first

        click(f.get(), "BitBtn1");
        QCOMPARE(msgs().last()->kind, Kind::Error);
        QVERIFY(msgs().lastText().startsWith(QStringLiteral("错误:")));
        QVERIFY(f->isNewMode());
        // The failed store leaves neither a sheet for kShaft nor any lines.
        QCOMPARE(count(QStringLiteral("select count(*) from SC_RWD where WPID=?"), {kShaft}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from SC_RWDSUB")), 0);
        const QString fresh = f->dt_rwd()->asString(QStringLiteral("RWDH"));
        QVERIFY(fresh != taken);
        // Counter 001 is taken, so the fresh number ends in 002.
        QCOMPARE(fresh.right(3), QStringLiteral("002"));
        // The box shows the new number, so the planner can see what the next press will store.
        QCOMPARE(child<QLineEdit>(f.get(), "RWDH")->text(), fresh);

        click(f.get(), "BitBtn1");
        QCOMPARE(lastMessage(), kTip + QLatin1Char('|') + kSaved);
        QCOMPARE(db().scalar(QStringLiteral("select RWDH from SC_RWD where ID=?"), {f->sheetId()}).toString(), fresh);
        QCOMPARE(linesOf(f->sheetId()).size(), 3);

        // Stored: another sheet's number typed in.
        auto* number = child<QLineEdit>(f.get(), "RWDH");
        // On a stored sheet, the number is typed over with the first sheet's number.
        number->clear();
        QTest::keyClicks(number, taken);
        click(f.get(), "BitBtn1");
        QCOMPARE(msgs().last()->kind, Kind::Error);
        const QString third = f->dt_rwd()->asString(QStringLiteral("RWDH"));
        QVERIFY(third != taken && third != fresh);
        // The clash leaves the stored row with its old number until the next press.
        QCOMPARE(db().scalar(QStringLiteral("select RWDH from SC_RWD where ID=?"), {f->sheetId()}).toString(), fresh);
        click(f.get(), "BitBtn1");
        QCOMPARE(lastMessage(), kTip + QLatin1Char('|') + kSaved);
        QCOMPARE(db().scalar(QStringLiteral("select RWDH from SC_RWD where ID=?"), {f->sheetId()}).toString(), third);
        // All three lines carry the new number after it is stored.
        QCOMPARE(count(QStringLiteral("select count(*) from SC_RWDSUB where SUB_FID=? and SUB_RWDH=?"), {f->sheetId(), third}), 3);

        // A failure that is no clash leaves the number as it is.
        typeQuantity(*f, QStringLiteral("0"));
        click(f.get(), "BitBtn1");
        QCOMPARE(msgs().lastText(), QStringLiteral("错误:计划数量录入不正确"));
        QCOMPARE(f->dt_rwd()->asString(QStringLiteral("RWDH")), third);
    }

    // A second unfinished sheet for the same item: a warning in front of the success when
    // scrwdzff is not 1, a refusal when it is. A finished sheet does not count.
    void duplicateSheetForAnItem_data()
    {
        QTest::addColumn<int>("scrwdzff");
        QTest::addColumn<int>("otherDone");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");
        QTest::newRow("warned") << 0 << 0 << QStringLiteral("提示|已经产生了，重复的记录数 ,保存成功!!!") << 1;
        QTest::newRow("refused") << 1 << 0 << QStringLiteral("错误:有重复了，故不能新增或更改!!!") << 0;
        QTest::newRow("other finished") << 1 << 1 << QStringLiteral("提示|保存成功!!!") << 1;
    }
    void duplicateSheetForAnItem()
    {
        QFETCH(int, scrwdzff);
        QFETCH(int, otherDone);
        QFETCH(QString, message);
        QFETCH(int, stored);
        // scrwdzff decides whether a second open sheet for the same item is refused (1) or only
        // warned about.
        setting(QStringLiteral("scrwdzff"), scrwdzff);
        // The other sheet for kShaft is finished when otherDone is 1, and then it does not count
        // as a duplicate.
        addSheetRow(db(), 1, QStringLiteral("RW-OTHER"), kShaft, 10, otherDone);
        auto f = newSheet(kShaft);
        const QString number = f->dt_rwd()->asString(QStringLiteral("RWDH"));
        click(f.get(), "BitBtn1");
        QCOMPARE(lastMessage(), message);
        QCOMPARE(count(QStringLiteral("select count(*) from SC_RWD where RWDH=?"), {number}), stored);
        // A stored sheet brings route 10's three lines; a refused one leaves none.
        QCOMPARE(count(QStringLiteral("select count(*) from SC_RWDSUB")), stored ? 3 : 0);
        QCOMPARE(f->isNewMode(), !stored);
        // A duplicate is no clash, so the number stays.
        QCOMPARE(f->dt_rwd()->asString(QStringLiteral("RWDH")), number);   // no clash, no new number
    }

    // What the sheet refuses reaches the user; nothing is written, the entries stay, and
    // "新增" stops before the part production sheet.
    void refusals_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("noStart");
        QTest::addColumn<bool>("noEnd");
        QTest::addColumn<QString>("message");
        QTest::newRow("no item") << 0 << QStringLiteral("10") << false << false << QStringLiteral("错误:物品编号不能为空");
        QTest::newRow("zero quantity") << kShaft << QStringLiteral("0") << false << false << QStringLiteral("错误:计划数量录入不正确");
        QTest::newRow("negative quantity") << kShaft << QStringLiteral("-3") << false << false
                                           << QStringLiteral("错误:计划数量录入不正确");
        QTest::newRow("no start") << kShaft << QStringLiteral("10") << true << false << QStringLiteral("错误:计划开始日期");
        QTest::newRow("no end") << kShaft << QStringLiteral("10") << false << true << QStringLiteral("错误:计划结束日期");
    }
    void refusals()
    {
        QFETCH(int, item);
        QFETCH(QString, quantity);
        QFETCH(bool, noStart);
        QFETCH(bool, noEnd);
        QFETCH(QString, message);
        // Item 0 skips the picker; the quantity is typed as given, even 0 or -3.
        auto f = newSheet(item, quantity);
        if (noStart)
            setDate(*f, "JLKSRQ", QDate());
        if (noEnd)
            setDate(*f, "JLJSRQ", QDate());
        ModalScript w;
        // BitBtn1 stores, BitBtn2 adds a line, BitBtn3 edits one; each is refused with the same
        // single error before doing anything.
        for (const char* button : {"BitBtn1", "BitBtn2", "BitBtn3"}) {
            msgs().clear();
            click(f.get(), button);
            QCOMPARE(msgs().texts(), QStringList{message});
            QCOMPARE(msgs().last()->kind, Kind::Error);
        }
        // None of the three opened another window, not even the line screen.
        QVERIFY(w.shown.isEmpty());
        QVERIFY(f->isNewMode());
        QCOMPARE(count(QStringLiteral("select count(*) from SC_RWD")), 0);
        // The typed quantity stays in its box after the refusal.
        QCOMPARE(child<QLineEdit>(f.get(), "JLSL")->text(), quantity);
    }

    // A finished sheet cannot be changed here any more.
    void finishedSheetIsNotChanged()
    {
        const int sheet = storedSheet(kShaft);
        // wgzt 1 with ZT 2 is how the sheet ends up after its last line is finished, as
        // roadToFinishedSheet checks.
        db().execCount(QStringLiteral("update SC_RWD set wgzt=1, ZT=2 where ID=?"), {sheet});
        Tfrm_scrwddj f;
        f.PrepareStored(sheet);
        QCOMPARE(child<QLineEdit>(&f, "djzt")->text(), QStringLiteral("已完成"));
        // A change is typed so the store has something to write.
        QTest::keyClicks(child<QLineEdit>(&f, "scph"), QStringLiteral("X"));
        click(&f, "BitBtn1");
        QCOMPARE(msgs().lastText(), QStringLiteral("错误:此任务单已经完成了，故不能再次修改!!!"));
        // The typed batch never reached the database.
        QCOMPARE(db().scalar(QStringLiteral("select coalesce(scph,'') from SC_RWD where ID=?"), {sheet}).toString(), QString());
    }

    // "工序完成" needs gxsh; it finishes a line that has intakes and re-opens it again, its
    // caption following the line.
    void finishLine()
    {
        std::unique_ptr<Tfrm_scrwddj> f;
        const int sheet = storedSheet(kShaft, &f);
        const int first = lineOf(sheet, 1);
        selectLine(*f, first);
        // BitBtn5 is the finish button: without gxsh it only shows an information box and leaves
        // the line's state at 0.
        click(f.get(), "BitBtn5");
        QCOMPARE(lastMessage(), kTip + QStringLiteral("|无工序审核权限"));
        QCOMPARE(count(QStringLiteral("select SUB_ZT from SC_RWDSUB where ID=?"), {first}), 0);

        grant(QStringLiteral("gxsh"));
        click(f.get(), "BitBtn5");
        QCOMPARE(msgs().lastText(), QStringLiteral("错误:没有发生入库，故不能审核"));
        QCOMPARE(count(QStringLiteral("select SUB_ZT from SC_RWDSUB where ID=?"), {first}), 0);

        storeLine(db(), settings(), first, {{QStringLiteral("张建国"), 12}}, {{QStringLiteral("张建国"), 11, 0, 1}});
        click(f.get(), "BitBtn5");
        QCOMPARE(lastMessage(), kTip + QStringLiteral("|设置完成!!"));
        QCOMPARE(count(QStringLiteral("select SUB_ZT from SC_RWDSUB where ID=?"), {first}), 1);
        // Finishing stamps SUB_JSKSRQ; re-opening clears it again.
        QVERIFY(!db().scalar(QStringLiteral("select SUB_JSKSRQ from SC_RWDSUB where ID=?"), {first}).isNull());
        QCOMPARE(f->dt_rwdsub()->asInt(QStringLiteral("ID")), first);
        QCOMPARE(f->dt_rwdsub()->asDouble(QStringLiteral("SUB_TLSL")), 12.0);
        QCOMPARE(child<QPushButton>(f.get(), "BitBtn5")->text(), QStringLiteral("取消完成"));
        // Column 8 of the grid shows the line's state.
        QCOMPARE(f->grid()->model()->index(0, 8).data().toString(), QStringLiteral("已完成"));

        // The same button now re-opens the line.
        click(f.get(), "BitBtn5");
        QCOMPARE(lastMessage(), kTip + QStringLiteral("|设置完成!!"));
        QCOMPARE(count(QStringLiteral("select SUB_ZT from SC_RWDSUB where ID=?"), {first}), 0);
        QVERIFY(db().scalar(QStringLiteral("select SUB_JSKSRQ from SC_RWDSUB where ID=?"), {first}).isNull());
        QCOMPARE(child<QPushButton>(f.get(), "BitBtn5")->text(), QStringLiteral("设定完成"));
    }

    // The whole road by screen: the sheet and its lines, issues and intakes through the
    // objects, the lines finished by hand or by gxzdshf; the last one finishes the sheet,
    // which the screen then shows and refuses to change.
    void roadToFinishedSheet_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::newRow("by hand") << false;
        QTest::newRow("gxzdshf") << true;
    }
    void roadToFinishedSheet()
    {
        QFETCH(bool, automatic);
        grant(QStringLiteral("gxsh"));
        std::unique_ptr<Tfrm_scrwddj> f;
        const int sheet = storedSheet(kShaft, &f);
        const int l1 = lineOf(sheet, 1), l2 = lineOf(sheet, 2), l3 = lineOf(sheet, 3);
        storeLine(db(), settings(), l1, {{QStringLiteral("张建国"), 10}}, {{QStringLiteral("张建国"), 10}});
        storeLine(db(), settings(), l2, {{QStringLiteral("宏达热处理厂"), 10}}, {{QStringLiteral("宏达热处理厂"), 10}});
        for (int line : {l1, l2}) {
            selectLine(*f, line);
            click(f.get(), "BitBtn5");
            QCOMPARE(lastMessage(), kTip + QStringLiteral("|设置完成!!"));
        }
        // Two finished lines out of three leave the sheet unfinished.
        QCOMPARE(child<QLineEdit>(f.get(), "djzt")->text(), QStringLiteral("未完成"));
        if (automatic)
            setting(QStringLiteral("gxzdshf"), 1);
        storeLine(db(), settings(), l3, {{QStringLiteral("李明"), 10}}, {{QStringLiteral("李明"), 8, 1, 1}});
        if (!automatic) {
            QCOMPARE(count(QStringLiteral("select wgzt from SC_RWD where ID=?"), {sheet}), 0);
            selectLine(*f, l3);
            click(f.get(), "BitBtn5");
            QCOMPARE(lastMessage(), kTip + QStringLiteral("|设置完成!!"));
            // The screen shows what finishing the last line did to the sheet.
            QCOMPARE(child<QLineEdit>(f.get(), "djzt")->text(), QStringLiteral("已完成"));
            QCOMPARE(child<QLineEdit>(f.get(), "SJWGSL")->text(), QStringLiteral("8"));
        }
        QSqlQuery q = db().exec(QStringLiteral("select wgzt, ZT, shy, SJWGSL, hypsl, pfsl, sjtlsl from SC_RWD where ID=?"), {sheet});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 2);
        // shy, set on finishing, holds the operator's name.
        QCOMPARE(q.value(2).toString(), QStringLiteral("计划员"));
        QCOMPARE(toNumber(q.value(3)), 8.0);
        QCOMPARE(toNumber(q.value(4)), 1.0);
        QCOMPARE(toNumber(q.value(5)), 1.0);
        QCOMPARE(toNumber(q.value(6)), 10.0);
        q.finish();
        // An empty string from totalsAndLedgerDiffer means its comparison found nothing to report.
        QCOMPARE(totalsAndLedgerDiffer(db()), QString());

        // Opened again from elsewhere: finished, nothing can change.
        Tfrm_scrwddj g;
        g.PrepareStored(sheet);
        QCOMPARE(child<QLineEdit>(&g, "djzt")->text(), QStringLiteral("已完成"));
        QCOMPARE(child<QLineEdit>(&g, "hypsl")->text(), QStringLiteral("1"));
        click(&g, "BitBtn1");
        QCOMPARE(msgs().lastText(), QStringLiteral("错误:此任务单已经完成了，故不能再次修改!!!"));
        selectLine(g, l3);
        click(&g, "BitBtn5");
        QCOMPARE(msgs().lastText(), QStringLiteral("错误:已经完成，不能反审 "));
        // Two yes answers are set, so the refusal below comes from the finished state, not from a
        // declined question.
        msgs().answer({true, true});
        click(&g, "BitBtn4");
        QCOMPARE(msgs().lastText(), QStringLiteral("错误:此单已经审核过，故不能删除!!!"));
        // No line was removed.
        QCOMPARE(linesOf(sheet).size(), 3);
    }

    // An item made without a route: the sheet gets no lines, a line is added by hand, and
    // finishing the sheet gives the item a route from its lines, with quotas.
    void sheetWithoutRouteTeachesTheItemItsRoute()
    {
        grant(QStringLiteral("gxsh"));
        std::unique_ptr<Tfrm_scrwddj> f;
        const int sheet = storedSheet(kCover, &f);
        // Without a route the sheet has no route and no lines.
        QCOMPARE(f->dt_rwd()->asInt(QStringLiteral("GYLXID")), 0);
        QCOMPARE(child<QLineEdit>(f.get(), "gy_gymc")->text(), QString());
        QCOMPARE(f->dt_rwdsub()->recordCount(), 0);
        // With no lines the proposal starts at 1, and no route means no process.
        QCOMPARE(f->NewLineProposal().jgxh, 1);
        QCOMPARE(f->NewLineProposal().gxbh, QString());

        ModalScript w;
        w.on(QStringLiteral("Tfrm_scrwdgx"), [&](QDialog* d) {
            // The planner enters the process, marks it the last one and gives a rate by hand.
            auto* g = static_cast<Tfrm_scrwdgx*>(d);
            DataSet& l = *g->dt_rwdsub();
            l.setValue(QStringLiteral("SUB_GXBH"), QStringLiteral("03"));
            l.setValue(QStringLiteral("sub_endgx"), 1);
            // sub_lrgz is the rate typed by hand; it turns into the new route step's quota.
            l.setValue(QStringLiteral("sub_lrgz"), 4.5);
            l.post();
            g->BitBtn2Click();
            return d->result();
        });
        click(f.get(), "BitBtn2");
        QCOMPARE(f->dt_rwdsub()->recordCount(), 1);
        // The process name is filled in from process 03.
        QCOMPARE(f->dt_rwdsub()->asString(QStringLiteral("gxmc")), QStringLiteral("铣"));
        const int line = f->dt_rwdsub()->asInt(QStringLiteral("ID"));
        storeLine(db(), settings(), line, {{QStringLiteral("王海涛"), 5}}, {{QStringLiteral("王海涛"), 5}});
        // The only line is marked last, so finishing it finishes the sheet.
        click(f.get(), "BitBtn5");
        QCOMPARE(lastMessage(), kTip + QStringLiteral("|设置完成!!"));
        QCOMPARE(count(QStringLiteral("select wgzt from SC_RWD where ID=?"), {sheet}), 1);

        const int route = count(QStringLiteral("select wp_gyid from JC_WPINFO where ID=?"), {kCover});
        QVERIFY(route > 0);
        // The new route is given to the item and named after it.
        QCOMPARE(db().scalar(QStringLiteral("select GY_GYMC from JC_GYINFO where ID=?"), {route}).toString(), QStringLiteral("泵盖"));
        // One step: process 03, numbered 1, quota 4.5 from the hand-typed rate.
        QCOMPARE(count(QStringLiteral("select count(*) from JC_GXGY where GY_fID=? and GY_GXBH='03' and gy_xh=1 and gy_de=4.5"), {route}),
                 1);
        QCOMPARE(ratesOf(db(), kCover), QStringList{QStringLiteral("03=4.5")});
    }

    // "删除" asks first, asks again when the line has issues or intakes, and takes those
    // with the line.
    void deleteLine()
    {
        std::unique_ptr<Tfrm_scrwddj> f;
        const int sheet = storedSheet(kShaft, &f);
        const int l1 = lineOf(sheet, 1), l2 = lineOf(sheet, 2);
        storeLine(db(), settings(), l1, {{QStringLiteral("张建国"), 10}}, {{QStringLiteral("张建国"), 4}});

        struct Case {
            int line;
            QList<bool> answers;
            QStringList asked;
            bool gone;
        };
        const QString first = QStringLiteral("删除当前记录吗?");
        const QString again = QStringLiteral("当前已经有发生的记录，确认删除吗?");
        // Order matters: each line is first declined (at the first question, then at the second)
        // and then deleted, l2 before l1.
        const QList<Case> cases{
            {l2, {false}, {first}, false},
            {l1, {true, false}, {first, again}, false},
            {l2, {true}, {first, QStringLiteral("删除成功!!")}, true},
            {l1, {true, true}, {first, again, QStringLiteral("删除成功!!")}, true},
        };
        for (const Case& c : cases) {
            msgs().clear();
            selectLine(*f, c.line);
            for (bool a : c.answers)
                msgs().answer(a);
            click(f.get(), "BitBtn4");
            QCOMPARE(msgs().texts(), c.asked);
            QCOMPARE(count(QStringLiteral("select count(*) from SC_RWDSUB where ID=?"), {c.line}), c.gone ? 0 : 1);
            // A deleted line must also be gone from the screen's dataset, where find answers a
            // negative row.
            QCOMPARE(f->dt_rwdsub()->find(QStringLiteral("ID"), c.line) < 0, c.gone);
        }
        QCOMPARE(count(QStringLiteral("select count(*) from SC_LLD")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from SC_RKD")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from SC_DZ")), 0);
        QCOMPARE(db().scalar(QStringLiteral("select gxbh from SC_RWD where ID=?"), {sheet}).toString(), QStringLiteral("07"));
        QCOMPARE(f->dt_rwdsub()->recordCount(), 1);
        // Every question asked was one the test had answered.
        QVERIFY(msgs().unexpected().isEmpty());
    }

    // "编辑" stores the header first and opens the current line; "查看" opens it without
    // storing; both stop on a sheet without lines and find the line again afterwards.
    void editAndViewLines()
    {
        auto f = newSheet(kCover);
        ModalScript w;
        // Each entry is the line number followed by "view" or "edit", which depends on whether the
        // line screen hides its BitBtn2.
        QStringList opened;   // line number, and whether "保存" is offered
        w.on(QStringLiteral("Tfrm_scrwdgx"), [&](QDialog* d) {
            auto* g = static_cast<Tfrm_scrwdgx*>(d);
            opened << QStringLiteral("%1 %2").arg(g->dt_rwdsub()->asInt(QStringLiteral("sub_jgxh")))
                          .arg(child<QPushButton>(d, "BitBtn2")->isHidden() ? QStringLiteral("view") : QStringLiteral("edit"));
            return int(QDialog::Accepted);
        });
        // BitBtn7 is "查看": a new sheet without lines opens nothing.
        click(f.get(), "BitBtn7");
        QVERIFY(w.shown.isEmpty());
        // BitBtn3, "编辑", stores the header first, even though there is no line to open.
        click(f.get(), "BitBtn3");   // stores the sheet; no line to open
        QVERIFY(w.shown.isEmpty());
        QVERIFY(!f->isNewMode());
        QCOMPARE(count(QStringLiteral("select count(*) from SC_RWD where WPID=?"), {kCover}), 1);

        std::unique_ptr<Tfrm_scrwddj> g;
        const int sheet = storedSheet(kShaft, &g);
        const int l2 = lineOf(sheet, 2);
        selectLine(*g, l2);
        QTest::keyClicks(child<QLineEdit>(g.get(), "scph"), QStringLiteral("B-9"));
        // Viewing does not store: the typed batch is not in the database yet.
        click(g.get(), "BitBtn7");
        QCOMPARE(db().scalar(QStringLiteral("select coalesce(scph,'') from SC_RWD where ID=?"), {sheet}).toString(), QString());
        QCOMPARE(g->dt_rwdsub()->asInt(QStringLiteral("ID")), l2);
        click(g.get(), "BitBtn3");
        // Editing stored the header before the line screen opened.
        QCOMPARE(db().scalar(QStringLiteral("select scph from SC_RWD where ID=?"), {sheet}).toString(), QStringLiteral("B-9"));
        QCOMPARE(g->dt_rwdsub()->asInt(QStringLiteral("ID")), l2);
        QCOMPARE(opened, (QStringList{QStringLiteral("2 view"), QStringLiteral("2 edit")}));
        // Either no messages at all, or the last one is not an error.
        QVERIFY(msgs().texts().isEmpty() || !msgs().lastText().startsWith(QStringLiteral("错误")));
    }

    // Reports' "调阅单据" reaches the stored sheet with its lines.
    void openStoredForLookUp()
    {
        // Registration makes the screen known to ViewTaskSheet.
        RegisterProductionScreens();
        const int sheet = storedSheet(kGapped);
        ModalScript w;
        int lines = -1;
        bool stored = false;
        QString number;
        w.on(QStringLiteral("Tfrm_scrwddj"), [&](QDialog* d) {
            auto* f = static_cast<Tfrm_scrwddj*>(d);
            lines = f->dt_rwdsub()->recordCount();
            // The screen must open in stored mode on this exact sheet, not as a new one.
            stored = !f->isNewMode() && f->sheetId() == sheet;
            number = child<QLineEdit>(f, "RWDH")->text();
            return int(QDialog::Rejected);
        });
        // ViewTaskSheet answers true when it reached the sheet.
        QVERIFY(ViewTaskSheet(sheet));
        QCOMPARE(lines, 3);
        QVERIFY(stored);
        QCOMPARE(number, db().scalar(QStringLiteral("select RWDH from SC_RWD where ID=?"), {sheet}).toString());
    }

    // "打    印" fills the template with the sheet and its lines; "导出EXCEL" writes the lines.
    void printAndExport()
    {
        // The printed PDF is read back as text with pdftotext, so without it the test cannot check
        // anything.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        std::unique_ptr<Tfrm_scrwddj> f;
        const int sheet = storedSheet(kShaft, &f);
        const QString number = db().scalar(QStringLiteral("select RWDH from SC_RWD where ID=?"), {sheet}).toString();
        QTemporaryDir dir;
        // Templates are taken from the source tree's pri directory.
        TemplatePrinter::setTemplateDir(QStringLiteral(PM_SOURCE_DIR "/pri"));
        {
            // While sink lives, printing writes PDF files under the temporary directory and lists
            // them in sink.files.
            PdfCapture sink(dir.path());
            f->findChild<QAction*>(QStringLiteral("act_dy"))->trigger();
            QCOMPARE(sink.files.size(), 1);
            const QString text = pdfText(sink.files.first());
            for (const QString& s : {QStringLiteral("生产任务单"), number, QStringLiteral("中间轴"), QStringLiteral("三道工序"),
                                     QStringLiteral("下料"), QStringLiteral("热处理"), QStringLiteral("检验"),
                                     QStringLiteral("未完成"), QStringLiteral("计件"), QStringLiteral("计划员"),
                                     QStringLiteral("2024-03-20")})
                QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" missing in:\n") + text));
        }
        // The template directory is put back to empty once printing has been checked.
        TemplatePrinter::setTemplateDir(QString());

        const QString path = dir.filePath(QStringLiteral("lines.xlsx"));
        // The save dialog is answered with this path.
        msgs().choosePath(path);
        f->findChild<QAction*>(QStringLiteral("act_dcexcel"))->trigger();
        const XlsxSheet x = readXlsx(path);
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.text(QStringLiteral("A1")), QStringLiteral("序号"));
        QCOMPARE(x.text(QStringLiteral("C1")), QStringLiteral("工序名称"));
        QCOMPARE(x.text(QStringLiteral("C2")), QStringLiteral("下料"));
        QCOMPARE(x.text(QStringLiteral("C4")), QStringLiteral("检验"));
        QCOMPARE(x.text(QStringLiteral("I2")), QStringLiteral("未完成"));
        // One header row and the three lines.
        QCOMPARE(x.maxRow, 4);
    }
};

QTEST_MAIN(TestTaskSheetEntry)
#include "tst_task_sheet_entry.moc"
