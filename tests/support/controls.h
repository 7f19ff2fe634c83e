#pragma once
// Controls found by their object name, as a test clicks them; a missing control ends the run
// with its name rather than crashing on a null pointer.
#include <QAction>
#include <QObject>
#include <QPushButton>
#include <QtGlobal>

namespace pm::test {

template <class T>
T* child(QObject* parent, const char* name)
{
    T* c = parent->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return c;
}

inline void click(QObject* parent, const char* button) { child<QPushButton>(parent, button)->click(); }
inline void trigger(QObject* parent, const char* action) { child<QAction>(parent, action)->trigger(); }

} // namespace pm::test
