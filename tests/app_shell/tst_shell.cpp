/*
 * Starts the client shell end to end and checks the main window around it: an unreachable or new
 * database at start, login outcomes, the multi-document main window with its launcher, menus and
 * tool bar, permission checks per command, and switching operator. Some slots go through Client
 * with a TestDb's settings and the scripted login dialog. Others build Tfrm_main directly on a
 * Globals fixture after loginAs. FakeScreens registers openers per command id and counts their
 * runs, ScopedDialogs logs message boxes, and ModalScript answers modal windows by object name.
 * Menu items, tool bar entries and launcher buttons all run commands through the
 * Commands/FindCommand/ExecuteCommand registry.
 */
#include "shellfixture.h"

#include "app/security/ui/security_screens.h"
#include "app/shell/frm_main.h"
#include "app/shell/frm_mainsub.h"
#include "app/shell/permission.h"
#include "app/startup.h"
#include "app/security/ui/frm_login.h"
#include "app/datamodule.h"
#include "platform/widgets/scripteddialogs.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

using namespace pm;
using namespace pm::test;
using Kind = ScriptedDialogs::Kind;

namespace {

// A report window that notes when it is closed.
class Report : public QWidget {
public:
    // Adds its object name to the shared list when closed, so tests can read the order in which
    // windows closed.
    Report(const QString& name, QStringList* closed) : closed_(closed) { setObjectName(name); }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        *closed_ << objectName();
        QWidget::closeEvent(e);
    }

private:
    // Not owned by the window; the list must outlive it.
    QStringList* closed_;
};

// Runs pending deleteLater calls now, so QPointer checks made after a close see the windows as
// deleted.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Settings that cannot connect, chosen by the backend under test: a loopback server for
// PostgreSQL, otherwise an SQLite file in a folder that does not exist.
ConnectionSettings unreachable()
{
    if (backendUnderTest() == Backend::PostgreSQL) {
        ConnectionSettings s = ConnectionSettings::fromPgText(QStringLiteral("host=127.0.0.1 port=1 dbname=jqgz user=nobody"));
        return s;
    }
    return ConnectionSettings::sqliteFile(QStringLiteral("/nonexistent-folder-pm/jqgz.db"));
}

} // namespace

class TstShell : public QObject {
    Q_OBJECT
private slots:
    // A failed connection shows exactly one message before the login window. The start then ends
    // with no main window and no operator.
    void unreachableDatabaseShowsOneMessageThenLogin()
    {
        ScopedDialogs dlg;
        ModalScript modal;
        int messagesBeforeLogin = -1;
        // Counts the messages at the moment login appears, which proves the connection message
        // came first.
        modal.on(QStringLiteral("frm_login"), [&](QDialog* d) {
            messagesBeforeLogin = int(dlg->entries().size());
            // Nobody can be picked: the list is empty without a connection.
            return fillLogin(d, QStringLiteral("admin"), QString());
        });
        Client client(unreachable());
        // start() reports failure, and login was the only modal window shown.
        QVERIFY(!client.start());
        QCOMPARE(modal.shown, QStringList{QStringLiteral("frm_login")});
        QCOMPARE(messagesBeforeLogin, 1);
        QCOMPARE(dlg->entries().first().kind, Kind::Message);
        // "连接失败" and why, in one line below it.
        const QStringList lines = dlg->entries().first().text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("连接失败"));
        QVERIFY(!lines[1].trimmed().isEmpty());
        // The connection-failure text appears once in the whole log, not again after login.
        QCOMPARE(dlg->texts().filter(QStringLiteral("连接失败")).size(), 1);
        QVERIFY(!client.mainWindow());
        QVERIFY(!CurrentOperator);
    }

    // An installed client's first start: its embedded database is made with the seed rows only
    // (the administrator logs in), under another name until complete, and the login says so.
    void firstStartCreatesTheEmbeddedDatabase()
    {
        QTemporaryDir home;
        // The folders on this path do not exist yet, so the start must create them along with the
        // file.
        const QString file = home.filePath(QStringLiteral("share/pmain/jqgz.db"));
        ScopedDialogs dlg;
        ModalScript modal;
        QString notice;
        modal.on(QStringLiteral("frm_login"), [&](QDialog* d) {
            notice = static_cast<Tfrm_login*>(d)->notice();
            return fillLogin(d, QStringLiteral("admin"), QString());
        });
        answerFirstPassword(modal, QStringLiteral("pw"));
        {
            // The second argument names the embedded file. The login notice gives its path in
            // native separators.
            Client client(ConnectionSettings::sqliteFile(file), file);
            QVERIFY(client.start());
            QVERIFY(dlg->entries().isEmpty());
            QCOMPARE(notice, QStringLiteral("已建立新的数据库：") + QDir::toNativeSeparators(file));
            // Seed content only: no rows in JC_WPINFO, while sys_qxb is filled.
            QCOMPARE(DM->adoc.scalar(QStringLiteral("select count(*) from JC_WPINFO")).toInt(), 0);
            QVERIFY(DM->adoc.scalar(QStringLiteral("select count(*) from sys_qxb")).toInt() > 0);
            client.mainWindow()->close();
        }
        QVERIFY(QFileInfo::exists(file));
        // The file with .new appended is gone once creation has completed.
        QVERIFY(!QFileInfo::exists(file + QStringLiteral(".new")));

        // The next start finds it and says nothing.
        modal.on(QStringLiteral("frm_login"), [&](QDialog* d) {
            notice = static_cast<Tfrm_login*>(d)->notice();
            return fillLogin(d, QStringLiteral("admin"), QStringLiteral("pw"));
        });
        // The second start logs in with the password set during the first one, and the notice is
        // empty.
        Client again(ConnectionSettings::sqliteFile(file), file);
        QVERIFY(again.start());
        QCOMPARE(notice, QString());
        again.mainWindow()->close();
    }

    void loginClosedEndsWithoutMainWindow()
    {
        // Closing login ends the start with no main window, no operator, no message, and no
        // Tfrm_main among the top-level widgets.
        TestDb t(false, QStringLiteral("fixture"));
        ConnectionSettings s = t.settings();
        ScopedDialogs dlg;
        ModalScript modal;
        modal.on(QStringLiteral("frm_login"), [](QDialog* d) {
            click(d, "btnClose");
            return d->result();
        });
        Client client(s);
        QVERIFY(!client.start());
        QVERIFY(!client.mainWindow());
        QVERIFY(!CurrentOperator);
        QVERIFY(dlg->entries().isEmpty());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<Tfrm_main*>(w));
    }

    void loginOpensMainWindowWithLauncherFirst()
    {
        TestDb t(false, QStringLiteral("fixture"));
        ScopedDialogs dlg;
        ModalScript modal;
        modal.on(QStringLiteral("frm_login"), [](QDialog* d) { return fillLogin(d, QStringLiteral("admin"), QString()); });
        answerFirstPassword(modal, QStringLiteral("pw"));
        Client client(t.settings());
        QVERIFY(client.start());
        Tfrm_main* main = client.mainWindow();
        QVERIFY(main);
        QVERIFY(main->isVisible());
        // The main window opens maximised, with the launcher as its only child, also maximised.
        QVERIFY(main->windowState() & Qt::WindowMaximized);
        // A maximised child adds its caption to the frame's, as MDI frames do.
        QVERIFY(main->windowTitle().startsWith(QStringLiteral("主窗体")));
        QVERIFY(CurrentOperator);
        QCOMPARE(CurrentOperator->kh_xm(), QStringLiteral("admin"));
        // Exactly one child in creation order means nothing else opened at start.
        const QList<QMdiSubWindow*> children = main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(children.size(), 1);
        QVERIFY(qobject_cast<Tfrm_mainsub*>(children.first()->widget()));
        QVERIFY(children.first()->isMaximized());
        QCOMPARE(children.first()->widget()->windowTitle(), QStringLiteral("Qirel工序管理"));
        QCOMPARE(child<QLabel>(main, "pnlOperator")->text(), QStringLiteral("操作员：admin"));
        // The version label appends the build's PM_VERSION macro.
        QCOMPARE(child<QLabel>(main, "pnlVersion")->text(), QStringLiteral("版本号：") + QStringLiteral(PM_VERSION));
        QVERIFY(dlg->entries().isEmpty());
        main->close();
    }

    // Report windows live in the main window; closing it closes them, last first, and frees
    // the shared objects.
    void closingMainWindowClosesChildrenLastFirst()
    {
        TestDb t(false, QStringLiteral("fixture"));
        ConnectionSettings s = t.settings();
        FakeScreens fakes;
        QStringList closed;
        QList<QPointer<QWidget>> opened;
        int n = 0;
        // Each run of act_gxklsz creates a new Report numbered by n and hands it to
        // ShowChildWindow. opened keeps guarded pointers so deletion can be checked later.
        fakes.add(QStringLiteral("act_gxklsz"), [&] {
            auto* w = new Report(QStringLiteral("report%1").arg(++n), &closed);
            opened << w;
            ShowChildWindow(w);
        });
        ScopedDialogs dlg;
        ModalScript modal;
        modal.on(QStringLiteral("frm_login"), [](QDialog* d) { return fillLogin(d, QStringLiteral("admin"), QString()); });
        answerFirstPassword(modal, QStringLiteral("pw"));
        Client client(s);
        QVERIFY(client.start());
        Tfrm_main* main = client.mainWindow();
        QPointer<Tfrm_mainsub> launcher = main->launcher();

        // The same command twice: two independent windows, both children of the main window.
        QVERIFY(main->commandAction(QStringLiteral("act_gxklsz"))->isEnabled());
        // The tool bar and the menu run the same command: two reports plus the launcher make three
        // children.
        main->toolBarAction(QStringLiteral("act_gxklsz"))->trigger();
        main->commandAction(QStringLiteral("act_gxklsz"))->trigger();
        QCOMPARE(opened.size(), 2);
        QVERIFY(opened[0] != opened[1]);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 3);
        for (const auto& w : opened)
            QVERIFY(qobject_cast<QMdiSubWindow*>(w->parentWidget()));

        main->close();
        // Closing the main window closes the reports, and flushDeletes then lets their deferred
        // deletion happen.
        flushDeletes();
        QCOMPARE(closed, (QStringList{QStringLiteral("report2"), QStringLiteral("report1")}));
        QVERIFY(opened[0].isNull() && opened[1].isNull());
        QVERIFY(launcher.isNull());
        // The global Tool and DbLink objects are cleared together with the window.
        QVERIFY(!Tool);
        QVERIFY(!DbLink);
        QVERIFY(!main->isVisible());
        // No host any more: a late window is a window of its own, not a crash.
        auto* late = new QWidget;
        // With no main window left, ShowChildWindow shows the widget as a top-level window.
        ShowChildWindow(late);
        QVERIFY(late->isWindow());
        late->close();
        flushDeletes();
    }

    void launcherPagesAndMinimising()
    {
        Globals g;
        g.loginAs(g.adminId());
        FakeScreens fakes;
        QStringList closed;
        QPointer<QWidget> report;
        fakes.add(QStringLiteral("act_scjzb"), [&] {
            report = new Report(QStringLiteral("r"), &closed);
            ShowChildWindow(report);
        });
        Tfrm_main main;
        main.show();
        main.openLauncher();
        Tfrm_mainsub* launcher = main.launcher();
        QCOMPARE(launcher->currentPage(), 1);
        const QStringList pageNames{QStringLiteral("基本业务"), QStringLiteral("基础信息"), QStringLiteral("查询统计")};
        QCOMPARE(launcher->pageButtons(1).size(), 6);
        QCOMPARE(launcher->pageButtons(2).size(), 5);
        QCOMPARE(launcher->pageButtons(3).size(), 13);
        QCOMPARE(launcher->pageButtons(2).at(2)->text(), QStringLiteral("外协加工单位\n及工人名册"));
        for (int p = 1; p <= 3; ++p) {
            // The page switches are named btnPage1 to btnPage3 and carry the page titles; clicking
            // each one selects its page.
            QToolButton* sw = child<QToolButton>(launcher, QStringLiteral("btnPage%1").arg(p).toLatin1().constData());
            QCOMPARE(sw->text(), pageNames[p - 1]);
            sw->click();
            QCOMPARE(launcher->currentPage(), p);
        }

        // A report opened and closed again leaves the launcher where it was.
        main.commandAction(QStringLiteral("act_scjzb"))->trigger();
        QVERIFY(report);
        // Closes the report's subwindow frame, not the report itself. After the deletes are
        // flushed, only the launcher's subwindow remains.
        report->parentWidget()->close();
        flushDeletes();
        QVERIFY(report.isNull());
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);

        // Closing the launcher only puts it away; shown again it starts on page 1.
        QMdiSubWindow* sub = main.mdiArea()->subWindowList().first();
        sub->close();
        flushDeletes();
        // The same launcher object is still there after the close: it was minimised, not deleted.
        QCOMPARE(main.launcher(), launcher);
        QVERIFY(sub->isMinimized());
        sub->showNormal();
        QCOMPARE(launcher->currentPage(), 1);
        main.close();
    }

    // Every guarded command: without its key "无权限" and nothing opened; with only its key it
    // opens. Menu item, tool bar button and launcher button run the same check.
    void permissionTable()
    {
        Globals g;
        const int clerk = g.addStaff(QStringLiteral("07"), QStringLiteral("clerk"));
        g.loginAs(clerk);
        FakeScreens fakes;
        // After this, calls counts runs for every command id, which the loop below reads for each
        // guarded command.
        fakes.countAll();
        Tfrm_main main;
        main.show();
        main.openLauncher();
        ScopedDialogs dlg;

        int guarded = 0;
        // For each key-guarded command, with no grants, ExecuteCommand and the menu action each
        // show one no-permission info box and open nothing. Granting only c.key then lets it run
        // exactly once with no message.
        for (const Command& c : Commands()) {
            if (c.guard != Command::Key)
                continue;
            ++guarded;
            dlg->clear();
            g.revokeAll(clerk);
            // Reload makes the operator in memory pick up the table change before the command is
            // tried.
            CurrentOperator->Reload();
            QVERIFY2(!ExecuteCommand(c.id), qPrintable(c.id));
            QCOMPARE(dlg->entries().size(), 1);
            QCOMPARE(dlg->entries().first().kind, Kind::Info);
            QCOMPARE(dlg->entries().first().text, QStringLiteral("无权限"));
            QCOMPARE(dlg->entries().first().caption, QStringLiteral("提示"));
            QAction* menuItem = main.commandAction(c.id);
            QVERIFY2(menuItem, qPrintable(c.id));
            menuItem->trigger();
            QCOMPARE(dlg->entries().size(), 2);
            QCOMPARE(fakes.calls.value(c.id), 0);

            // Only its own key: a command checking another key would still be refused.
            g.grant(clerk, c.key);
            CurrentOperator->Reload();
            dlg->clear();
            QVERIFY2(ExecuteCommand(c.id), qPrintable(c.id));
            QCOMPARE(fakes.calls.value(c.id), 1);
            QVERIFY(dlg->entries().isEmpty());
            fakes.calls.clear();
        }
        // Thirty commands are key-guarded, so a change to the registry changes this count.
        QCOMPARE(guarded, 30);

        // Launcher and tool bar buttons, for an operator without any permission.
        g.revokeAll(clerk);
        CurrentOperator->Reload();
        // Presses a button and expects the outcome its command's guard calls for: Open commands
        // run once with no message, and the others show no-permission and do not run.
        auto expectRun = [&](const QString& id, const std::function<void()>& press) {
            const Command* c = FindCommand(id);
            QVERIFY(c);
            dlg->clear();
            fakes.calls.clear();
            press();
            if (c->guard == Command::Open) {
                QCOMPARE(fakes.calls.value(id), 1);
                QVERIFY(dlg->entries().isEmpty());
            } else {
                QCOMPARE(fakes.calls.value(id), 0);
                QCOMPARE(dlg->texts(), QStringList{QStringLiteral("无权限")});
            }
        };
        for (int p = 1; p <= 3; ++p)
            for (QToolButton* b : main.launcher()->pageButtons(p)) {
                // Launcher buttons stay enabled for an operator with no rights; the refusal only
                // comes when one is clicked.
                QVERIFY(b->isEnabled());
                expectRun(b->property("commandId").toString(), [b] { b->click(); });
            }
        // Tool bar entries without a command id have nothing to run and are skipped.
        for (const ToolBarButton& tb : ToolBarButtons())
            if (!tb.commandId.isEmpty())
                expectRun(tb.commandId, [&] { main.toolBarAction(tb.commandId)->trigger(); });
        // Commands without a key open for anyone.
        for (const Command& c : Commands())
            if (c.guard == Command::Open)
                expectRun(c.id, [&] { ExecuteCommand(c.id); });
        main.close();
    }

    void operatorManagementOnlyForNumber00()
    {
        Globals g;
        RegisterSecurityScreens();
        const int clerk = g.addStaff(QStringLiteral("01"), QStringLiteral("clerk"));
        g.grant(clerk, QStringLiteral("bf")); // any permission at all does not make an administrator
        ScopedDialogs dlg;
        ModalScript modal;
        {
            g.loginAs(clerk);
            Tfrm_main main;
            main.show();
            QAction* item = main.commandAction(QStringLiteral("act_czy"));
            // act_czy is disabled for an operator other than number 00, while password change
            // stays enabled.
            QVERIFY(!item->isEnabled());
            QVERIFY(main.commandAction(QStringLiteral("Tfrm_czypsxg"))->isEnabled());
            // Run anyway (e.g. from code): refused the same way.
            QVERIFY(!ExecuteCommand(QStringLiteral("act_czy")));
            QCOMPARE(dlg->texts(), QStringList{QStringLiteral("无权限")});
            QVERIFY(modal.shown.isEmpty());
            main.close();
        }
        {
            // As administrator the same item is enabled and opens frm_yhy.
            g.loginAs(g.adminId());
            Tfrm_main main;
            main.show();
            QVERIFY(main.commandAction(QStringLiteral("act_czy"))->isEnabled());
            main.commandAction(QStringLiteral("act_czy"))->trigger();
            QCOMPARE(modal.shown, QStringList{QStringLiteral("frm_yhy")});
            main.close();
        }
    }

    // Screens come with later work: until one is registered its command is greyed out
    // everywhere, and nothing is opened in its place.
    void unregisteredCommandsAreDisabled()
    {
        Globals g;
        g.loginAs(g.adminId());
        RegisterSecurityScreens();
        Tfrm_main main;
        main.show();
        main.openLauncher();
        // A command without a menu action must have an empty menu field. Of the rest, only the
        // three security commands registered above are enabled.
        for (const Command& c : Commands()) {
            QAction* a = main.commandAction(c.id);
            if (!a) {
                QVERIFY2(c.menu.isEmpty(), qPrintable(c.id));
                continue;
            }
            const bool mine = c.id == QLatin1String("act_czy") || c.id == QLatin1String("Tfrm_czypsxg") ||
                              c.id == QLatin1String("act_ghczy");
            QCOMPARE(a->isEnabled(), mine);
        }
        // The tool bar entry and every launcher button are disabled as well.
        QVERIFY(!main.toolBarAction(QStringLiteral("act_scrwdzd"))->isEnabled());
        for (int p = 1; p <= 3; ++p)
            for (QToolButton* b : main.launcher()->pageButtons(p))
                QVERIFY(!b->isEnabled());
        // A screen registered later is picked up when its menu opens.
        FakeScreens fakes;
        fakes.add(QStringLiteral("act_wpzl"), [] {});
        QMenu* basic = main.findChild<QMenu*>(QStringLiteral("mnu_基础资料"));
        QVERIFY(basic);
        // Emitting aboutToShow runs the menu's refresh, which now finds the act_wpzl screen
        // registered after the window was built.
        emit basic->aboutToShow();
        QVERIFY(main.commandAction(QStringLiteral("act_wpzl"))->isEnabled());
        main.close();
    }

    void menusHoldTheirCommands()
    {
        Globals g;
        g.loginAs(g.adminId());
        Tfrm_main main;
        QStringList titles;
        // The menu bar holds four menus in a fixed order.
        for (QAction* a : main.menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{QStringLiteral("基础资料"), QStringLiteral("日常管理"), QStringLiteral("报表查询"),
                                      QStringLiteral("系统管理")}));
        // Lists the captions of one menu, found by the object name mnu_ plus its title, with
        // separators left out.
        auto captions = [&](const QString& menu) {
            QStringList out;
            for (QAction* a : main.findChild<QMenu*>(QStringLiteral("mnu_") + menu)->actions())
                if (!a->isSeparator())
                    out << a->text();
            return out;
        };
        QCOMPARE(captions(QStringLiteral("系统管理")),
                 (QStringList{QStringLiteral("操作员管理"), QStringLiteral("密码更改"), QStringLiteral("备份"),
                              QStringLiteral("恢复"), QStringLiteral("更换操作员")}));
        const QStringList daily = captions(QStringLiteral("日常管理"));
        for (const char* card : {"部件加工卡--生产计划", "部件加工卡--领料管理", "部件加工卡--批量检验", "部件加工卡-仓库入库"})
            QVERIFY(daily.contains(QString::fromUtf8(card)));
        QCOMPARE(captions(QStringLiteral("报表查询")).size(), 23);
        QCOMPARE(captions(QStringLiteral("基础资料")).size(), 9);
        QVERIFY(captions(QStringLiteral("基础资料")).contains(QStringLiteral("计件工资定额")));
        QStringList bar;
        for (const ToolBarButton& b : ToolBarButtons())
            bar << b.caption;
        // The tool bar has five entries, and the third has an empty caption.
        QCOMPARE(bar, (QStringList{QStringLiteral("任务单制订"), QStringLiteral("任务单管理"), QString(),
                                   QStringLiteral("生产计划情况表"), QStringLiteral("生产进展情况表")}));
        // Every button and tool bar entry names a command of the registry.
        for (const LauncherButton& b : LauncherButtons())
            QVERIFY2(FindCommand(b.commandId), qPrintable(b.commandId));
    }

    // A screen whose preparation fails shows the error and opens nothing.
    void failingOpenerShowsItsError()
    {
        Globals g;
        g.loginAs(g.adminId());
        FakeScreens fakes;
        // The opener throws Error. ExecuteCommand returns false and shows the error's text in an
        // error box.
        fakes.add(QStringLiteral("act_wpzl"), [] { throw Error(QStringLiteral("错误:查询失败")); });
        ScopedDialogs dlg;
        QVERIFY(!ExecuteCommand(QStringLiteral("act_wpzl")));
        QCOMPARE(dlg->entries().size(), 1);
        QCOMPARE(dlg->entries().first().kind, Kind::Error);
        QCOMPARE(dlg->entries().first().text, QStringLiteral("错误:查询失败"));
    }

    // act_ghczy asks the process starter to run this executable again with the same arguments,
    // then hides the main window and clears Tool.
    void switchOperatorStartsOwnExecutableAndEnds()
    {
        TestDb t(false, QStringLiteral("fixture"));
        ConnectionSettings s = t.settings();
        ScopedDialogs dlg;
        ModalScript modal;
        QString password; // the administrator sets "pw" at the first login
        // ADMIN in capitals still finds the administrator, since names are matched ignoring case.
        modal.on(QStringLiteral("frm_login"), [&](QDialog* d) { return fillLogin(d, QStringLiteral("ADMIN"), password); });
        answerFirstPassword(modal, QStringLiteral("pw"));
        {
        Client client(s);
        QVERIFY(client.start());
        QString program;
        // Starts as unset, so a starter that is never called fails the comparison below.
        QStringList args{QStringLiteral("unset")};
        // Captures the program and arguments and reports success without starting anything.
        SetProcessStarter([&](const QString& p, const QStringList& a) {
            program = p;
            args = a;
            return true;
        });
        client.mainWindow()->commandAction(QStringLiteral("act_ghczy"))->trigger();
        // An empty function replaces the capturing one right after the trigger, so the lambda
        // holding references to these locals does not stay installed.
        SetProcessStarter({});
        QCOMPARE(program, QCoreApplication::applicationFilePath());
        QVERIFY(QFileInfo(program).isAbsolute());
        // arguments() lists the program itself first, so mid(1) leaves only the arguments that are
        // passed on.
        QCOMPARE(args, QCoreApplication::arguments().mid(1));
        QVERIFY(!client.mainWindow()->isVisible());
        QVERIFY(!Tool);
        }

        // A process that cannot start leaves this one running.
        password = QStringLiteral("pw");
        Client again(s);
        QVERIFY(again.start());
        // A starter that returns false: one error box, and the main window stays visible.
        SetProcessStarter([](const QString&, const QStringList&) { return false; });
        dlg->clear();
        again.mainWindow()->commandAction(QStringLiteral("act_ghczy"))->trigger();
        SetProcessStarter({});
        QCOMPARE(dlg->entries().size(), 1);
        QCOMPARE(dlg->entries().first().kind, Kind::Error);
        QCOMPARE(dlg->entries().first().text, QStringLiteral("错误:无法重新启动程序"));
        QVERIFY(again.mainWindow()->isVisible());
        again.mainWindow()->close();
    }
};

// Builds the application object the shell needs and runs every private slot in order.
QTEST_MAIN(TstShell)
#include "tst_shell.moc"
