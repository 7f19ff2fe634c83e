#pragma once
// The report windows a command put into the main window, freed with the guard.
#include "app/shell/screens.h"
#include "platform/widgets/reportscreen.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace pm::test {

struct Children {
    QList<QPointer<QWidget>> shown;
    Children() { SetChildWindowHost([this](QWidget* w) { shown << w; }); }
    ~Children()
    {
        SetChildWindowHost({});
        for (QWidget* w : shown)
            delete w;
    }
    Children(const Children&) = delete;
    Children& operator=(const Children&) = delete;
    ReportScreen* last() const { return qobject_cast<ReportScreen*>(shown.last().data()); }
};

} // namespace pm::test
