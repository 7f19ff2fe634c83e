/*
 * Browses the JC_DWINFO unit tree one level at a time. list_ always holds the children of one
 * parent code, path_ keeps the parent code for each depth, and level_ indexes the depth now shown.
 * goDown makes the current row's code the next parent when it has children. back reopens the
 * previous parent, or closes the dialog from the top. Add, sub-add and edit run the Tfrm_khinfo1
 * entry dialog and then reopen the list to show the stored data. Delete removes the stored record
 * first and then the list row. find and cancelFind only filter the open list.
 */
#include "frm_khinfo.h"

#include "app/screencommand.h"
#include "data/objects/partners.h"
#include "masterdata/frm_find.h"
#include "masterdata/frm_khinfo1.h"
#include "masterdata/partnerkit.h"
#include "platform/core/dataset.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridops.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace pm {

namespace {
// With six entries, levels run from 0 to 5. goDown stops at 5 because 5 + 1 >= 6.
constexpr int kLevels = 6;   // the top level and five below it, as deep as codes go
}

Tfrm_khinfo::Tfrm_khinfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_khinfo"));
    setWindowTitle(QStringLiteral("单位资料管理"));
    list_ = new DataSet(this);
    list_->setObjectName(QStringLiteral("dt_dwinfo"));

    QToolBar* bar = NewTextToolBar(QStringLiteral("ToolBar1"), this);
    AddAction(bar, "act_add", QStringLiteral("新增.&A"), this, &Tfrm_khinfo::addUnit);
    AddAction(bar, "act_edit", QStringLiteral("编辑.&E"), this, &Tfrm_khinfo::editUnit);
    AddAction(bar, "act_del", QStringLiteral("删除"), this, &Tfrm_khinfo::deleteUnit);
    AddAction(bar, "act_flxz", QStringLiteral("分类新增"), this, &Tfrm_khinfo::addSubUnit);
    bar->addSeparator();
    QAction* findAct = AddAction(bar, "act_find", QStringLiteral("查找"), this, &Tfrm_khinfo::find);
    bar->addSeparator();
    AddAction(bar, "act_back", QStringLiteral("返回"), this, &Tfrm_khinfo::back);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(list_);
    grid_->setColumns(partners::UnitColumns(QStringLiteral("类型")));
    grid_->setReadOnly(true);
    ShowRefusals(grid_);
    connect(grid_, &QAbstractItemView::activated, this, [this] { goDown(); });

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    menu->addAction(findAct);
    AddAction(menu, "act_cancelfind", QStringLiteral("取消查找"), this, &Tfrm_khinfo::cancelFind);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(grid_->viewport()->mapToGlobal(p)); });

    QStatusBar* status = partners::PositionStatusBar(list_, this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(bar);
    v->addWidget(grid_, 1);
    v->addWidget(status);
    resize(760, 480);

    // path_ is sized once to kLevels, so path_[level_] in goDown always stays in range.
    path_ = QStringList(kLevels, QString());
    path_[0] = TJC_DWINFO::TopParent;
    level_ = 0;
    openLevel(path_[0]);
}

void Tfrm_khinfo::openLevel(const QString& parentCode)
{
    // Rows are ordered by their own code within the chosen parent.
    list_->open(Adoc(), QStringLiteral("select * from JC_DWINFO where dw_sjbm=? order by dw_bcbm"), {parentCode});
}

void Tfrm_khinfo::reopenAt(int id)
{
    // The list reopens with the same parent, and the cursor is put back on the given ID instead of
    // the first row.
    list_->reopen();
    list_->locate(QStringLiteral("ID"), id);
}

void Tfrm_khinfo::goDown()
{
    try {
        if (list_->isEmpty())
            return;
        const QString code = list_->asString(QStringLiteral("dw_bcbm"));
        // Counts the units whose parent is this code. For example, at level 2 a unit with 3
        // children opens level 3. A unit with 0 children, or any unit at level 5, leaves the list
        // as it is.
        const int children = Adoc().scalar(QStringLiteral("select count(*) from JC_DWINFO where dw_sjbm=?"), {code}).toInt();
        if (children <= 0 || level_ + 1 >= kLevels)
            return;
        // The list is opened before level_ and path_ change, so a failed open leaves the browsing
        // state as it was.
        openLevel(code);
        ++level_;
        path_[level_] = code;
    } catch (const Error& e) {
        ShowError(e.text());
    }
}

void Tfrm_khinfo::back()
{
    try {
        // A find filter belongs to the level being left, so it is dropped first.
        if (list_->isFiltered())
            list_->clearFilter();
        if (level_ == 0) {
            reject();
            return;
        }
        --level_;
        // After the decrement, path_[level_] is the parent of the level now shown. Deeper entries
        // stay stale until the next goDown overwrites them.
        openLevel(path_[level_]);
    } catch (const Error& e) {
        ShowError(e.text());
    }
}

void Tfrm_khinfo::addUnit()
{
    Guarded([&] {
        auto entry = std::make_unique<Tfrm_khinfo1>(this);
        // The new unit goes under the parent of the open level, so it can show up in the current
        // list.
        entry->prepareNew(path_[level_]);
        if (ExecModal(entry.get()) == QDialog::Accepted) {
            list_->reopen();
            // The new unit, wherever the order puts it; the last row when it is filtered out.
            if (!list_->locate(QStringLiteral("ID"), entry->savedId()))
                list_->last();
        }
    });
}

void Tfrm_khinfo::addSubUnit()
{
    try {
        if (list_->isEmpty())
            return;
        // The parent's ID is read before the entry runs, because the list is reopened afterwards.
        const int parentId = list_->asInt(QStringLiteral("ID"));
        auto entry = std::make_unique<Tfrm_khinfo1>(this);
        // The selected unit's own code becomes the parent, so the new unit is not in this list.
        entry->prepareNew(list_->asString(QStringLiteral("dw_bcbm")));
        // The new unit sits one level down; stay on its parent, now marked "*".
        if (ExecModal(entry.get()) == QDialog::Accepted)
            reopenAt(parentId);
    } catch (const Error& e) {
        ShowError(e.text());
    }
}

void Tfrm_khinfo::editUnit()
{
    try {
        if (list_->isEmpty())
            return;
        const int id = list_->asInt(QStringLiteral("ID"));
        auto entry = std::make_unique<Tfrm_khinfo1>(this);
        entry->prepareEdit(id);
        // The result is ignored; the list is reopened on the same unit whether the user saved or
        // not.
        ExecModal(entry.get());
        entry.reset();
        reopenAt(id);
    } catch (const Error& e) {
        ShowError(e.text());
    }
}

void Tfrm_khinfo::deleteUnit()
{
    if (list_->isEmpty()) {
        dialogs().info(QStringLiteral("没有要删除的记录"), QStringLiteral("提示"));
        return;
    }
    if (!ConfirmDelete())
        return;
    const int id = list_->asInt(QStringLiteral("ID"));
    // When the stored delete fails, the list row stays where it is.
    const bool ok = DeleteStored<TJC_DWINFO>(&tdblink::JC_DWINFO, id);
    if (!ok)
        return;
    Guarded([this] { list_->remove(); });   // the row is gone already; the list follows
}

void Tfrm_khinfo::find()
{
    Guarded([&] {
        const auto choice = Tfrm_find::Ask(this, QStringLiteral("JC_DWINFO"));
        // A closed find dialog gives no choice and leaves any current filter in place.
        if (choice)
            Tfrm_find::Apply(*list_, *choice);
    });
}

void Tfrm_khinfo::cancelFind() { list_->clearFilter(); }

} // namespace pm
