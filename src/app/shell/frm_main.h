#pragma once
#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace pm {

class Tfrm_mainsub;

// "主窗体": menus, tool bar and launcher built from the command registry, report windows as
// child windows of its client area, and the operator and version in the status bar. Closing
// it ends the run: every child window closes, last first, then DbLink and Tool are freed.
class Tfrm_main : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_main(QWidget* parent = nullptr);
    ~Tfrm_main() override;

    QMdiArea* mdiArea() const { return mdi_; }
    Tfrm_mainsub* launcher() const { return launcher_; }
    // Creates the launcher as the first, maximised child window (start-up does this).
    void openLauncher();
    // Adds a window to the client area and shows it.
    QMdiSubWindow* addChildWindow(QWidget* w);
    // The menu item or tool bar button of a command.
    QAction* commandAction(const QString& id) const { return actions_.value(id); }
    QAction* toolBarAction(const QString& id) const { return toolActions_.value(id); }
    // Greys out what cannot run now (no screen, or operator management for a non-administrator).
    void refreshCommands();
    // Shows the current operator's name again (after a rename).
    void refreshStatus();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void buildToolBar();

    QMdiArea* mdi_;
    Tfrm_mainsub* launcher_ = nullptr;
    QMdiSubWindow* launcherWindow_ = nullptr;
    QLabel* pnlOperator_;
    QLabel* pnlVersion_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QAction*> toolActions_;
    bool closing_ = false;
};

} // namespace pm
