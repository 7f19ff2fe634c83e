/*
 * Builds the navigator tool bar. Each button is an action created only when its flag is set in
 * buttons_. Every action runs its step on the grid's data set through run(), which reports errors
 * and then refreshes which buttons are enabled. The data set's signals also call updateButtons, so
 * the bar follows moves made in the grid or elsewhere.
 */
#include "recordnavigator.h"

#include "datagrid.h"
#include "dialogs.h"
#include "gridops.h"
#include "screenerrors.h"
#include "unsavedguard.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"

#include <QAction>

namespace pm {

RecordNavigator::RecordNavigator(DataGrid* grid, const Question& deleteQuestion, Buttons buttons, QWidget* parent)
    : QToolBar(parent), grid_(grid), question_(deleteQuestion), buttons_(buttons)
{
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    add(First, "nav_first", QStringLiteral("首条"), QStringLiteral("第一条记录"), [](DataSet& d) { d.first(); });
    add(Prior, "nav_prior", QStringLiteral("上条"), QStringLiteral("上一条记录"), [](DataSet& d) { d.prior(); });
    add(Next, "nav_next", QStringLiteral("下条"), QStringLiteral("下一条记录"), [](DataSet& d) { d.next(); });
    add(Last, "nav_last", QStringLiteral("末条"), QStringLiteral("最后一条记录"), [](DataSet& d) { d.last(); });
    // A separator only when at least one move button and one edit button are both shown.
    if ((buttons_ & Moves) && (buttons_ & Edits))
        addSeparator();
    // Column 0 and focus, so typing starts in the new row's first cell.
    add(Insert, "nav_insert", QStringLiteral("增加"), QStringLiteral("增加一条记录"), [this](DataSet& d) {
        d.append();
        grid_->setCurrentColumn(0);
        grid_->setFocus();
    });
    add(Delete, "nav_delete", QStringLiteral("删除"), QStringLiteral("删除当前记录"), [this](DataSet& d) {
        // A row being inserted is not stored yet, so deleting it just drops it without asking.
        if (d.state() == DataSet::Insert) {
            d.cancel();
            return;
        }
        if (d.isEmpty() || !dialogs().confirm(question_.text, question_.caption))
            return;
        d.cancel();   // a half-typed change is not what the user asked to delete
        d.remove();
    });
    add(Edit, "nav_edit", QStringLiteral("修改"), QStringLiteral("修改当前记录"), [this](DataSet& d) {
        if (d.isEmpty())
            return;
        d.edit();
        grid_->setFocus();
    });
    add(Post, "nav_post", QStringLiteral("确认"), QStringLiteral("保存当前记录"), [this](DataSet&) { PostPending(grid_); });
    add(Cancel, "nav_cancel", QStringLiteral("取消"), QStringLiteral("放弃修改"), [](DataSet& d) { d.cancel(); });
    add(Refresh, "nav_refresh", QStringLiteral("刷新"), QStringLiteral("重新读取"), [this](DataSet& d) {
        if (PostPending(grid_))
            d.reopen();
    });

    // Only the data set present now is connected; one set on the grid later is not followed.
    if (DataSet* ds = grid_->dataSet()) {
        connect(ds, &DataSet::stateChanged, this, &RecordNavigator::updateButtons);
        connect(ds, &DataSet::currentChanged, this, &RecordNavigator::updateButtons);
        connect(ds, &DataSet::reset, this, &RecordNavigator::updateButtons);
        connect(ds, &DataSet::rowRemoved, this, &RecordNavigator::updateButtons);
    }
    updateButtons();
    // The grid is registered with the window's UnsavedGuard only when a parent is given here; a
    // navigator made without a parent never watches it.
    if (QWidget* w = parent ? parent->window() : nullptr; w && w->isWindow() && w != this)
        UnsavedGuard::of(w)->watch(grid_);
}

QAction* RecordNavigator::add(Button button, const char* name, const QString& text, const QString& tip,
                              const std::function<void(DataSet&)>& fn)
{
    // A button not in buttons_ gets no action; action() then returns null and updateButtons skips
    // it.
    if (!(buttons_ & button))
        return nullptr;
    QAction* a = addAction(text);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(tip);
    connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
    actions_ << qMakePair(button, a);
    return a;
}

QAction* RecordNavigator::action(Button button) const
{
    for (const auto& [b, a] : actions_)
        if (b == button)
            return a;
    return nullptr;
}

void RecordNavigator::run(const std::function<void(DataSet&)>& fn)
{
    DataSet* ds = grid_->dataSet();
    if (!ds || !ds->isOpen())
        return;
    // updateButtons runs whether fn succeeded or threw inside Guarded, since a failed step may
    // still have changed the state.
    Guarded([&] { fn(*ds); });
    updateButtons();
}

void RecordNavigator::updateButtons()
{
    DataSet* ds = grid_->dataSet();
    const bool open = ds && ds->isOpen();
    const bool editing = open && ds->isEditing();
    const int n = open ? ds->recordCount() : 0;
    // The row is 0-based. With n = 3 at row 0, First and Prior are off and Next and Last on; at
    // row 2 it is the reverse. A single row disables all four.
    const int at = open ? ds->currentRow() : -1;
    const auto enable = [this](Button b, bool on) {
        if (QAction* a = action(b))
            a->setEnabled(on);
    };
    enable(First, n > 0 && at > 0);
    enable(Prior, n > 0 && at > 0);
    enable(Next, n > 0 && at < n - 1);
    enable(Last, n > 0 && at < n - 1);
    enable(Insert, open);
    // Delete needs a row; Edit needs a row not already being edited; Post and Cancel only apply
    // while editing.
    enable(Delete, n > 0);
    enable(Edit, n > 0 && !editing);
    enable(Post, editing);
    enable(Cancel, editing);
    enable(Refresh, open);
}

} // namespace pm
