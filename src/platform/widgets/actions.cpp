/*
 * Creates named actions that are parented to and added to their owner widget, and tool bars that
 * show their buttons as text only.
 */
#include "actions.h"

#include <QToolBar>

namespace pm {

QAction* AddAction(QWidget* owner, const char* name, const QString& text)
{
    auto* a = new QAction(text, owner);
    a->setObjectName(QLatin1String(name));
    owner->addAction(a);
    return a;
}

QToolBar* NewTextToolBar(const QString& objectName, QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(objectName);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

} // namespace pm
