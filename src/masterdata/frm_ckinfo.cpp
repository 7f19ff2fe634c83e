/*
 * The warehouse list dialog: a read-only grid over JC_CKINFO, with toolbar actions that add, edit
 * and delete through the entry dialog Tfrm_ckdj. In picking mode, the choose action and grid
 * activation close the dialog with OK. Pick runs that mode modally and returns the current row as
 * a map. The constructor leaves the list closed, so openList must run before the list is used.
 */
#include "frm_ckinfo.h"

#include "app/screencommand.h"
#include "data/objects/warehouse.h"
#include "masterdata/frm_ckdj.h"
#include "platform/core/dataset.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace pm {

Tfrm_ckinfo::Tfrm_ckinfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_ckinfo"));
    setWindowTitle(QStringLiteral("仓库资料"));
    list_ = new DataSet(this);
    list_->setObjectName(QStringLiteral("dt_ckinfo"));

    QToolBar* bar = NewTextToolBar(QStringLiteral("ToolBar1"), this);
    choose_ = AddAction(bar, "act_select", QStringLiteral("选择"), this, &Tfrm_ckinfo::choose);
    // The choose action stays hidden until setPicking(true), so the plain list shows no choose
    // button.
    choose_->setVisible(false);
    AddAction(bar, "act_add", QStringLiteral("新增.&A"), this, &Tfrm_ckinfo::addStore);
    AddAction(bar, "act_edit", QStringLiteral("编辑.&E"), this, &Tfrm_ckinfo::editStore);
    AddAction(bar, "act_del", QStringLiteral("删除"), this, &Tfrm_ckinfo::deleteStore);
    bar->addSeparator();
    AddAction(bar, "act_back", QStringLiteral("返回"), this, &QDialog::reject);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(list_);
    grid_->setColumns({Col(QStringLiteral("ID"), QStringLiteral("ID"), 50),
                       Col(QStringLiteral("CK_NO"), QStringLiteral("仓库编号"), 90),
                       Col(QStringLiteral("CK_MC"), QStringLiteral("仓库名称"), 200)});
    grid_->setReadOnly(true);
    ShowRefusals(grid_);
    connect(grid_, &QAbstractItemView::activated, this, &Tfrm_ckinfo::activated);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(bar);
    v->addWidget(grid_, 1);
    resize(420, 360);
}

void Tfrm_ckinfo::openList()
{
    list_->open(Adoc(), QStringLiteral("select * from JC_CKINFO order by ID"));
}

void Tfrm_ckinfo::setPicking(bool on)
{
    picking_ = on;
    choose_->setVisible(on);
}

void Tfrm_ckinfo::activated()
{
    // A double-click or Enter picks in the chooser and opens the warehouse otherwise.
    if (picking_)
        choose();
    else
        editStore();
}

void Tfrm_ckinfo::addStore()
{
    Guarded([&] {
        auto entry = std::make_unique<Tfrm_ckdj>(this);
        entry->prepareNew();
        // After OK, the list is reopened and positioned on the ID the entry dialog saved; a
        // cancelled dialog leaves the list untouched.
        if (ExecModal(entry.get()) == QDialog::Accepted) {
            openList();
            list_->locate(QStringLiteral("ID"), entry->savedId());
        }
    });
}

void Tfrm_ckinfo::editStore()
{
    // Unlike addStore, this catches Error itself and shows its text; the unique_ptr frees the
    // entry dialog on both paths.
    try {
        if (!list_->isOpen() || list_->isEmpty())
            return;
        // The ID is taken before the dialog runs, so the same warehouse can be found again after
        // the list is reopened.
        const int id = list_->asInt(QStringLiteral("ID"));
        auto entry = std::make_unique<Tfrm_ckdj>(this);
        entry->prepareEdit(id);
        if (ExecModal(entry.get()) == QDialog::Accepted) {
            openList();
            list_->locate(QStringLiteral("ID"), id);
        }
    } catch (const Error& e) {
        ShowError(e.text());
    }
}

void Tfrm_ckinfo::deleteStore()
{
    if (!list_->isOpen() || list_->isEmpty())
        return;
    if (!ConfirmDelete(QStringLiteral("确定删除当前记录吗")))
        return;
    const int id = list_->asInt(QStringLiteral("ID"));
    // When the stored delete does not succeed, the method stops without touching the list.
    const bool ok = DeleteStored<TJC_CKINFO>(&tdblink::JC_CKINFO, id);
    if (!ok)
        return;
    Guarded([this] { list_->remove(); });   // the row is gone already; the list follows
    dialogs().info(QStringLiteral("删除成功"), QStringLiteral("提示"));
}

void Tfrm_ckinfo::choose()
{
    // With nothing listed, the chooser stays open.
    if (list_->isOpen() && !list_->isEmpty())
        accept();
}

std::optional<QVariantMap> Tfrm_ckinfo::Pick(QWidget* parent)
{
    return GuardedPick<QVariantMap>([&]() -> std::optional<QVariantMap> {
        auto dlg = std::make_unique<Tfrm_ckinfo>(parent);
        dlg->setPicking(true);
        dlg->openList();
        // A rejected dialog or an empty list yields no value.
        if (ExecModal(dlg.get()) != QDialog::Accepted || dlg->list()->isEmpty())
            return std::nullopt;
        // Only ID, CK_NO and CK_MC of the current row go into the map returned to the caller.
        return dlg->list()->rowMap(dlg->list()->currentRow(), {QStringLiteral("ID"), QStringLiteral("CK_NO"), QStringLiteral("CK_MC")});
    });
}

} // namespace pm
