#pragma once
#include <QAction>
#include <QString>

class QToolBar;
class QWidget;

namespace pm {

// A named action on a tool bar, a menu or a widget's context menu (Qt::ActionsContextMenu);
// tests and callers find it by that name.
QAction* AddAction(QWidget* owner, const char* name, const QString& text);

// The same, running a slot of the receiver (or a function) when triggered.
template <class Receiver, class Slot>
QAction* AddAction(QWidget* owner, const char* name, const QString& text, Receiver* receiver, Slot slot)
{
    QAction* a = AddAction(owner, name, text);
    QObject::connect(a, &QAction::triggered, receiver, slot);
    return a;
}

// A tool bar of text buttons, as the list screens have across their top.
QToolBar* NewTextToolBar(const QString& objectName, QWidget* parent = nullptr);

} // namespace pm
