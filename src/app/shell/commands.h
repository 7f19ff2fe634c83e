#pragma once
#include <QList>
#include <QString>

namespace pm {

// Every command of the main window, its tool bar and its launcher, in one table. Menus, tool
// bar and launcher are built from here and all run ExecuteCommand, so a command's permission
// is checked in one place.
//
// A command's id is its action name ("act_wpzl") or, where it has no action, the class name of
// the screen it opens ("Tfrm_gxglzl"). The screen libraries register an opener under that id
// (RegisterScreen, screens.h); a command without an opener is shown disabled.
struct Command {
    enum Guard { Open, Key, Administrator };

    QString id;
    QString caption;        // menu item text
    QString actionCaption;  // the action's own name where it differs (e.g. "人员信息")
    QString menu;           // "基础资料", "日常管理", "报表查询", "系统管理"; empty: no menu item
    Guard guard = Open;
    QString key;            // permission key when guard is Key
    bool separatorBefore = false;   // in its menu
};

struct ToolBarButton {
    QString caption;
    QString commandId;      // empty: a separator
};

struct LauncherButton {
    int page;               // 1 "基本业务", 2 "基础信息", 3 "查询统计"
    QString caption;        // may hold a line break
    QString commandId;
};

const QList<Command>& Commands();
const Command* FindCommand(const QString& id);
const QStringList& CommandMenus();             // the menus in menu bar order
const QList<ToolBarButton>& ToolBarButtons();
const QList<LauncherButton>& LauncherButtons();
const QStringList& LauncherPages();            // captions of the three pages

// Whether the command can be run now: its screen is registered and, for operator management,
// the current operator is the administrator. A command that is not available is greyed out.
bool CommandAvailable(const QString& id);

// Runs a command as a menu item, tool bar button or launcher button does: checks its guard
// ("无权限" and nothing more when refused), then calls the registered opener. An error while
// the screen is prepared is shown and the screen is not opened. False when nothing was opened.
bool ExecuteCommand(const QString& id);

} // namespace pm
