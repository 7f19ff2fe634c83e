/*
 * Asks about unsaved changes before an entry window closes. The guard filters the window's events,
 * and a close or a bare Escape runs confirmClose. That commits open cell editors and checks the
 * watched grids for unposted rows. It also compares the tracked data sets with the snapshots taken
 * at track() or markClean(). It then asks, and saves, drops the changes or keeps the window open.
 */
#include "unsavedguard.h"

#include "datagrid.h"
#include "dialogs.h"
#include "gridops.h"
#include "screenerrors.h"

#include "platform/core/dataset.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWidget>

namespace pm {

UnsavedGuard::UnsavedGuard(QWidget* window) : QObject(window), window_(window)
{
    // of() looks for this name among the window's direct children, so each window ends up with one
    // guard.
    setObjectName(QStringLiteral("pmUnsavedGuard"));
    window->installEventFilter(this);
}

UnsavedGuard* UnsavedGuard::of(QWidget* window)
{
    if (auto* g = window->findChild<UnsavedGuard*>(QStringLiteral("pmUnsavedGuard"), Qt::FindDirectChildrenOnly))
        return g;
    return new UnsavedGuard(window);
}

void UnsavedGuard::watch(DataGrid* grid)
{
    if (!grids_.contains(grid))
        grids_ << grid;
}

void UnsavedGuard::track(DataSet* ds)
{
    // The rows as they are now count as stored until markClean() takes a new snapshot.
    tracked_.append({ds, snapshot(ds)});
}

void UnsavedGuard::markClean()
{
    for (Tracked& t : tracked_)
        t.clean = snapshot(t.ds);
}

QList<QVariantMap> UnsavedGuard::snapshot(const DataSet* ds) const
{
    QList<QVariantMap> rows;
    if (!ds || !ds->isOpen())
        return rows;
    for (int r = 0; r < ds->recordCount(); ++r) {
        // A new row nobody has typed into yet holds nothing worth keeping.
        if (r == ds->currentRow() && ds->state() == DataSet::Insert && !ds->isModified())
            continue;
        rows << ds->rowMap(r);
    }
    return rows;
}

bool UnsavedGuard::isModified() const
{
    if (readOnly_)
        return false;
    for (const auto& g : grids_)
        if (g && g->dataSet() && g->dataSet()->isModified())
            return true;
    for (const Tracked& t : tracked_)
        if (t.ds && snapshot(t.ds) != t.clean)
            return true;
    return false;
}

bool UnsavedGuard::confirmClose()
{
    // While the question is showing, a nested close is let through without asking again.
    if (readOnly_ || asking_)
        return true;
    // A cell still being typed in counts as typed.
    for (const auto& g : grids_)
        if (g)
            CommitOpenEditor(g);
    if (!isModified())
        return true;
    asking_ = true;
    const DialogService::Choice c = dialogs().yesNoCancel(QStringLiteral("数据已修改，是否保存？"), QStringLiteral("提示"));
    asking_ = false;
    switch (c) {
    case DialogService::Choice::Cancel:
        return false;
    case DialogService::Choice::Yes:
        // When a screen save is set it decides alone, and the watched grids are not posted as
        // well.
        if (save_)
            return save_();
        for (const auto& g : grids_)
            if (g && !PostPending(g))
                return false;
        return true;
    case DialogService::Choice::No:
        for (const auto& g : grids_)
            if (g && g->dataSet())
                Guarded([&] { g->dataSet()->cancel(); });
        for (const Tracked& t : tracked_)
            if (t.ds)
                Guarded([&] { t.ds->cancel(); });
        // After the cancels the snapshots are retaken, so a second check right after does not ask
        // again.
        markClean();
        return true;
    }
    return true;
}

bool UnsavedGuard::eventFilter(QObject* o, QEvent* e)
{
    if (o != window_)
        return false;
    const bool escape = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape
                        && !(static_cast<QKeyEvent*>(e)->modifiers() & ~Qt::KeypadModifier);
    if (e->type() != QEvent::Close && !escape)
        return false;
    if (!confirmClose()) {
        e->ignore();
        return true;
    }
    // A save that closed the window itself (accepted it) has the last word on its result.
    return !window_->isVisible() && escape;
}

} // namespace pm
