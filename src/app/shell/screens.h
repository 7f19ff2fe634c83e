#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace pm {

// Screen libraries register how each command opens its screen, under the command's action name
// (e.g. "act_wpzl"), or the screen class name where the command has no action (e.g.
// "Tfrm_gxglzl"). The command registry checks the permission key first, then calls the opener;
// a command whose screen is not registered is shown disabled.
using ScreenOpener = std::function<void()>;
void RegisterScreen(const QString& commandId, ScreenOpener opener);
ScreenOpener FindScreen(const QString& commandId);

// Report windows live inside the main window; a screen opened as a child calls this. Without
// a main window (tests) the widget is shown as a top-level window.
void ShowChildWindow(QWidget* w);
using ChildWindowHost = std::function<void(QWidget*)>;
void SetChildWindowHost(ChildWindowHost host);

} // namespace pm
