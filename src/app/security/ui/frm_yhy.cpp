/*
 * Staff list dialog: a read-only grid over kh_yhyinfo, with toolbar actions for entry, deletion,
 * permissions, printing, export and the settings dialog. Each action is wrapped in Guarded.
 * Actions that change rows then reload ds_ or remove the row from it, so the grid follows the
 * table. Edit and delete first ask operator_admin for a refusal, which keeps the administrator's
 * row out of both.
 */
#include "frm_yhy.h"

#include "frm_xtpz.h"
#include "frm_yhydj.h"
#include "frm_yhyqx.h"

#include "app/datamodule.h"
#include "app/security/operator_admin.h"
#include "platform/core/error.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"

#include <QToolBar>
#include <QVBoxLayout>

namespace pm {

Tfrm_yhy::Tfrm_yhy(Db& db, QWidget* parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("frm_yhy"));
    setWindowTitle(QStringLiteral("业务员管理"));

    QToolBar* bar = NewTextToolBar(QStringLiteral("toolBar"), this);
    auto add = [&](const char* name, const QString& text, void (Tfrm_yhy::*slot)()) {
        // The slot is called through a member pointer inside Guarded, so one lambda serves all
        // seven actions.
        AddAction(bar, name, text, this, [this, slot] { Guarded([&] { (this->*slot)(); }); });
    };
    add("actNew", QStringLiteral("新增.&A"), &Tfrm_yhy::actNewExecute);
    add("actEdit", QStringLiteral("编辑.&E"), &Tfrm_yhy::actEditExecute);
    add("actDelete", QStringLiteral("删除.&D"), &Tfrm_yhy::actDeleteExecute);
    bar->addSeparator();
    add("actPrint", QStringLiteral("打印"), &Tfrm_yhy::actPrintExecute);
    add("actRights", QStringLiteral("权限"), &Tfrm_yhy::actRightsExecute);
    add("actConfig", QStringLiteral("配置"), &Tfrm_yhy::actConfigExecute);
    add("actExport", QStringLiteral("导出EXCEL"), &Tfrm_yhy::actExportExecute);
    bar->addSeparator();
    // Quit connects straight to accept, without Guarded.
    AddAction(bar, "actQuit", QStringLiteral("退出.&Q"), this, &QDialog::accept);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setReadOnly(true);
    grid_->setColumns({Col(QStringLiteral("kh_no"), QStringLiteral("编号"), 60),
                       Col(QStringLiteral("kh_xm"), QStringLiteral("业务员"), 120),
                       Col(QStringLiteral("kh_lxdw"), QStringLiteral("联系电话"), 140),
                       Col(QStringLiteral("kh_isczy"), QStringLiteral("是否操作员"), 80).check()});
    ShowRefusals(grid_);
    // The password column stays in the database: the list has no use for it.
    ds_.open(db_, QStringLiteral("select autoid,kh_no,kh_xm,kh_lxdw,kh_isczy from kh_yhyinfo order by autoid"));
    grid_->setDataSet(&ds_);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->addWidget(bar);
    root->addWidget(grid_, 1);
    resize(560, 420);
}

void Tfrm_yhy::reload() { ds_.reopen(); }

void Tfrm_yhy::actNewExecute()
{
    // New mode stays open for one entry after another and never accepts, so the list is reloaded
    // whatever the result. The cursor then goes to the last row, which is the highest autoid
    // because of order by autoid.
    Tfrm_yhydj entry(db_, Tfrm_yhydj::New);
    ExecModal(&entry);
    reload();
    ds_.last();
}

void Tfrm_yhy::actEditExecute()
{
    // With no rows there is nothing to edit, and no message is shown.
    if (ds_.isEmpty())
        return;
    // The refusal is checked before the entry window is built, so the administrator row never
    // reaches Tfrm_yhydj.
    const QString refusal = OperatorEditRefusal(ds_.asString(QStringLiteral("kh_no")));
    if (!refusal.isEmpty()) {
        Info(refusal, QStringLiteral("提示"));
        return;
    }
    const int id = ds_.asInt(QStringLiteral("autoid"));
    Tfrm_yhydj entry(db_, Tfrm_yhydj::Edit, id);
    // Only an accepted edit reloads; locate puts the cursor back on the edited row after reopen.
    if (ExecModal(&entry) == QDialog::Accepted) {
        reload();
        ds_.locate(QStringLiteral("autoid"), id);
    }
}

void Tfrm_yhy::actDeleteExecute()
{
    if (ds_.isEmpty()) {
        Info(QStringLiteral("没有要删除的记录"), QStringLiteral("提示"));
        return;
    }
    const QString refusal = OperatorDeleteRefusal(ds_.asString(QStringLiteral("kh_no")));
    if (!refusal.isEmpty()) {
        Info(refusal, QStringLiteral("提示"));
        return;
    }
    if (!ConfirmDelete(QStringLiteral("是否删除当前记录")))
        return;
    const int id = ds_.asInt(QStringLiteral("autoid"));
    // On failure ShowError reports it and the grid stays as it was. On success the row is removed
    // from ds_ locally instead of reloading. The operator's permission rows are left in their
    // table.
    if (!RunCommand(db_, [&] { DeleteOperator(db_, id); }, &ShowError))
        return;
    ds_.remove();
    Info(QStringLiteral("删除成功!!!"), QStringLiteral("提示"));
}

void Tfrm_yhy::actPrintExecute() { TKVNTOOLUI::PrintGrid(grid_, QStringLiteral("业务员打印")); }

void Tfrm_yhy::actRightsExecute()
{
    if (ds_.isEmpty())
        return;
    const int id = ds_.asInt(QStringLiteral("autoid"));
    // Rows for any permission keys this operator still lacks are added first, so the permissions
    // grid lists every key; if that fails, the window does not open.
    if (!RunCommand(db_, [&] { AddMissingPermissions(db_, id); }, &ShowError))
        return;
    // Number and name are read from the current row and shown read-only in the permissions window.
    Tfrm_yhyqx rights(db_, id, ds_.asString(QStringLiteral("kh_no")), ds_.asString(QStringLiteral("kh_xm")));
    ExecModal(&rights);
}

void Tfrm_yhy::actConfigExecute()
{
    Tfrm_xtpz settings(db_);
    ExecModal(&settings);
}

void Tfrm_yhy::actExportExecute() { TKVNTOOLUI::ExportGridToExcel(grid_); }

} // namespace pm
