/*
 * Turns a built form into a read-only view. Text and spin boxes become read-only, and combo boxes
 * are disabled. Buttons and grid actions are disabled unless their object name is in keep. The
 * window's UnsavedGuard stops asking.
 */
#include "viewonly.h"

#include "datagrid.h"
#include "unsavedguard.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace pm {

namespace {
// keep is a null-terminated list of names; a null list keeps nothing.
bool kept(const QObject* o, const char* const* keep)
{
    for (const char* const* k = keep; k && *k; ++k)
        if (o->objectName() == QLatin1String(*k))
            return true;
    return false;
}
} // namespace

void MakeViewOnly(QWidget* form, const char* const* keep)
{
    for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
        // The editors inside spin and combo boxes follow their owners below.
        if (!qobject_cast<QAbstractSpinBox*>(e->parentWidget()) && !qobject_cast<QComboBox*>(e->parentWidget()))
            e->setReadOnly(true);
    }
    for (QAbstractSpinBox* s : form->findChildren<QAbstractSpinBox*>())
        s->setReadOnly(true);
    for (QTextEdit* t : form->findChildren<QTextEdit*>())
        t->setReadOnly(true);
    for (QPlainTextEdit* t : form->findChildren<QPlainTextEdit*>())
        t->setReadOnly(true);
    for (QComboBox* c : form->findChildren<QComboBox*>())
        c->setEnabled(false);
    for (DataGrid* g : form->findChildren<DataGrid*>()) {
        g->setReadOnly(true);
        for (QAction* a : g->actions())
            a->setEnabled(kept(a, keep));
    }
    // A button with a menu (printing) stays; its entries only read.
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        auto* push = qobject_cast<QPushButton*>(b);
        auto* tool = qobject_cast<QToolButton*>(b);
        const bool withMenu = (push && push->menu()) || (tool && tool->menu());
        if (!withMenu)
            b->setEnabled(kept(b, keep));
    }
    // The guard is taken from form->window(), so the top-level window's guard is marked even when
    // form is a nested widget.
    UnsavedGuard::of(form->window())->setReadOnly(true);
}

} // namespace pm
