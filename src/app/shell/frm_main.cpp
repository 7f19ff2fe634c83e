/*
 * Builds the main window's menus and tool bar from the command table. Each QAction is kept in a
 * hash by command id, so refreshCommands can re-enable it through CommandAvailable whenever the
 * window shows or a menu opens. The constructor makes this window the host for child windows. The
 * host pointer records which window holds the hook, so releaseHost, called from both the
 * destructor and closeEvent, clears it only for that window.
 */
#include "frm_main.h"

#include "commands.h"
#include "frm_mainsub.h"
#include "screens.h"

#include "app/datamodule.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace pm {

namespace {
// The window that hosts report windows now; a window closing clears only its own hosting.
Tfrm_main* host = nullptr;

// The comparison means a window that no longer holds the hook leaves the current holder's hook in
// place.
void releaseHost(Tfrm_main* w)
{
    if (host == w) {
        SetChildWindowHost({});
        host = nullptr;
    }
}
} // namespace

Tfrm_main::Tfrm_main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm_main"));
    setWindowTitle(QStringLiteral("主窗体"));

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setBackground(QColor(0xdd, 0xe6, 0xf0));
    setCentralWidget(mdi_);

    buildMenus();
    buildToolBar();

    pnlOperator_ = new QLabel(this);
    pnlOperator_->setObjectName(QStringLiteral("pnlOperator"));
    pnlOperator_->setMinimumWidth(200);
    pnlVersion_ = new QLabel(QStringLiteral("版本号：") + QStringLiteral(PM_VERSION), this);
    pnlVersion_->setObjectName(QStringLiteral("pnlVersion"));
    pnlVersion_->setMinimumWidth(160);
    statusBar()->addWidget(pnlOperator_);
    statusBar()->addWidget(pnlVersion_);
    // This must run after pnlOperator_ is created, since it writes into that label.
    refreshStatus();

    // Report windows opened by any command land in the client area.
    SetChildWindowHost([this](QWidget* w) { addChildWindow(w); });
    // The hook's lambda captures this, so host records the window that must clear it in
    // releaseHost.
    host = this;
}

Tfrm_main::~Tfrm_main() { releaseHost(this); }

void Tfrm_main::buildMenus()
{
    for (const QString& title : CommandMenus()) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(QStringLiteral("mnu_") + title);
        for (const Command& c : Commands()) {
            if (c.menu != title)
                continue;
            if (c.separatorBefore)
                menu->addSeparator();
            QAction* a = menu->addAction(c.caption);
            a->setObjectName(QStringLiteral("cmd_") + c.id);
            if (!c.actionCaption.isEmpty())
                a->setToolTip(c.actionCaption);
            const QString id = c.id;
            // The id is copied into the lambda so that it does not depend on the loop's Command
            // reference.
            connect(a, &QAction::triggered, this, [id] { ExecuteCommand(id); });
            actions_.insert(id, a);
        }
        // Screens may be registered after the window was built.
        connect(menu, &QMenu::aboutToShow, this, &Tfrm_main::refreshCommands);
    }
}

void Tfrm_main::buildToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ToolBarButton& b : ToolBarButtons()) {
        if (b.commandId.isEmpty()) {
            bar->addSeparator();
            continue;
        }
        QAction* a = bar->addAction(b.caption);
        a->setObjectName(QStringLiteral("tb_") + b.commandId);
        const QString id = b.commandId;
        connect(a, &QAction::triggered, this, [id] { ExecuteCommand(id); });
        toolActions_.insert(id, a);
    }
}

void Tfrm_main::refreshCommands()
{
    // The hash keys are command ids, which go straight into CommandAvailable.
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
        it.value()->setEnabled(CommandAvailable(it.key()));
    for (auto it = toolActions_.cbegin(); it != toolActions_.cend(); ++it)
        it.value()->setEnabled(CommandAvailable(it.key()));
    if (launcher_)
        launcher_->refreshCommands();
}

void Tfrm_main::refreshStatus()
{
    // With no operator logged in, the label shows only its prefix.
    pnlOperator_->setText(QStringLiteral("操作员：") + (CurrentOperator ? CurrentOperator->kh_xm() : QString()));
}

void Tfrm_main::openLauncher()
{
    // A second call does nothing, so there is at most one launcher.
    if (launcher_)
        return;
    launcher_ = new Tfrm_mainsub;
    launcherWindow_ = mdi_->addSubWindow(launcher_);
    launcherWindow_->setObjectName(QStringLiteral("launcherWindow"));
    // It lives as long as the main window; closing it only minimises it.
    launcherWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(launcherWindow_, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                // Restoring the launcher from minimised always brings back page 1.
                if ((before & Qt::WindowMinimized) && !(now & Qt::WindowMinimized))
                    launcher_->showPage(1);
            });
    launcherWindow_->showMaximized();
    launcher_->refreshCommands();
}

QMdiSubWindow* Tfrm_main::addChildWindow(QWidget* w)
{
    QMdiSubWindow* sub = mdi_->addSubWindow(w);
    // Child windows are deleted when closed, unlike the launcher window.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    return sub;
}

void Tfrm_main::showEvent(QShowEvent* e)
{
    refreshCommands();
    QMainWindow::showEvent(e);
}

void Tfrm_main::closeEvent(QCloseEvent* e)
{
    // The closing_ flag makes any further close event accept at once, so the teardown below runs
    // only once.
    if (closing_) {
        e->accept();
        return;
    }
    closing_ = true;
    // Child windows close first, while the tool service they may still use is there.
    if (launcher_)
        launcher_->setCloseAllowed(true);
    const QList<QMdiSubWindow*> children = mdi_->subWindowList(QMdiArea::CreationOrder);
    // Child windows close in reverse creation order, newest first, with delete-on-close forced,
    // the launcher included.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QMdiSubWindow* sub = *it;
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->close();
    }
    // These pointers are cleared because the launcher window was just closed and deleted above.
    launcher_ = nullptr;
    launcherWindow_ = nullptr;
    releaseHost(this);
    FreeSharedObjects();
    e->accept();
}

} // namespace pm
