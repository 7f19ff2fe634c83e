/*
 * Keeps one process-wide map from command id to opener, and one replaceable host for child
 * windows. Both are function statics, so they exist from their first use on.
 */
#include "screens.h"

#include <QHash>
#include <QWidget>

namespace pm {

namespace {
QHash<QString, ScreenOpener>& openers()
{
    static QHash<QString, ScreenOpener> map;
    return map;
}
ChildWindowHost& host()
{
    static ChildWindowHost h;
    return h;
}
} // namespace

// Registering an id a second time replaces the earlier opener.
void RegisterScreen(const QString& commandId, ScreenOpener opener) { openers().insert(commandId, std::move(opener)); }

ScreenOpener FindScreen(const QString& commandId) { return openers().value(commandId); }

void ShowChildWindow(QWidget* w)
{
    // Every child window deletes itself when closed, whether a host places it or it stands alone.
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (host())
        host()(w);
    else
        w->show();
}

void SetChildWindowHost(ChildWindowHost h) { host() = std::move(h); }

} // namespace pm
