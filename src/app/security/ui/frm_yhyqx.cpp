/*
 * Permission window for one operator: a grid over that operator's SYS_CZYQXB rows in which only
 * the tick column changes. A tick puts the data set into Edit, which queues postPending. Posting
 * runs beforePost, which writes that single row in its own transaction. Select-all and reset first
 * settle or drop the pending tick and then act on every row of ryid_. done posts anything still
 * pending on every close.
 */
#include "frm_yhyqx.h"

#include "app/security/operator_admin.h"
#include "data/objects/dblink.h"
#include "platform/core/error.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/screenerrors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pm {

Tfrm_yhyqx::Tfrm_yhyqx(Db& db, int ryid, const QString& kh_no, const QString& kh_xm, QWidget* parent)
    : QDialog(parent), db_(db), ryid_(ryid)
{
    setObjectName(QStringLiteral("frm_yhyqx"));
    setWindowTitle(QStringLiteral("用户权限"));

    auto* edtNo = new QLineEdit(kh_no, this);
    edtNo->setObjectName(QStringLiteral("edtNo"));
    edtNo->setReadOnly(true);
    auto* edtName = new QLineEdit(kh_xm, this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setReadOnly(true);
    auto* head = new QHBoxLayout;
    auto* f1 = new QFormLayout;
    f1->addRow(QStringLiteral("用户编号："), edtNo);
    auto* f2 = new QFormLayout;
    f2->addRow(QStringLiteral("用户名称："), edtName);
    head->addLayout(f1);
    head->addSpacing(16);
    head->addLayout(f2);

    // Created without a parent; addTab below gives it the tab widget as parent.
    grid_ = new DataGrid;
    grid_->setObjectName(QStringLiteral("grid"));
    // Rows are ordered by mk, so hideRepeats shows each module name once at the head of its group.
    grid_->setColumns({Col(QStringLiteral("mk"), QStringLiteral("模块"), 110).hideRepeats(),
                       Col(QStringLiteral("zymc"), QStringLiteral("说明"), 200),
                       Col(QStringLiteral("qxzt"), QStringLiteral("状态"), 60).check().editable()});

    // The row is written before the data set takes it; a failed write keeps the row in Edit.
    ds_.beforePost = [this](DataSet& ds) {
        // The row is found by its own autoid, so only that row's grant changes.
        const int rowId = ds.asInt(QStringLiteral("autoid"));
        const bool granted = ds.asBool(QStringLiteral("qxzt"));
        Transaction tx(db_);
        SetPermissionGranted(db_, rowId, granted);
        tx.commit();
    };
    // A tick is a whole change: post it at once rather than when the user leaves the row.
    connect(&ds_, &DataSet::stateChanged, this, [this](DataSet::State s) {
        // Queued, so postPending runs after control returns to the event loop instead of inside
        // the stateChanged signal itself.
        if (s == DataSet::Edit)
            QMetaObject::invokeMethod(this, [this] { postPending(); }, Qt::QueuedConnection);
    });
    ShowRefusals(grid_);
    ds_.open(db_, QStringLiteral("select autoid,mk,qxmc,zymc,ryid,qxzt from SYS_CZYQXB where ryid=? order by mk,autoid"),
             {ryid_});
    grid_->setDataSet(&ds_);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(grid_, QStringLiteral("权限"));

    auto* btnAll = new QPushButton(QStringLiteral("全选"), this);
    btnAll->setObjectName(QStringLiteral("btnSelectAll"));
    auto* btnReset = new QPushButton(QStringLiteral("重新设置"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    auto* btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnAll, btnReset, btnClose}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }

    auto* root = new QVBoxLayout(this);
    root->addLayout(head);
    root->addWidget(tabs, 1);
    root->addLayout(buttons);
    resize(480, 560);

    connect(btnAll, &QPushButton::clicked, this, &Tfrm_yhyqx::btnSelectAllClick);
    connect(btnReset, &QPushButton::clicked, this, &Tfrm_yhyqx::btnResetClick);
    connect(btnClose, &QPushButton::clicked, this, &Tfrm_yhyqx::btnCloseClick);
}

bool Tfrm_yhyqx::postPending()
{
    // Guarded's result is the signal to callers: false means the pending tick could not be
    // written.
    return Guarded([this] { ds_.checkBrowseMode(); });
}

void Tfrm_yhyqx::btnSelectAllClick()
{
    if (!postPending())
        return;
    // The cursor position is kept across reopen. For example, the user stays on row 7 of 20; if
    // the reopened set is shorter, the cursor stays wherever reopen leaves it.
    const int at = ds_.currentRow();
    if (!RunCommand(db_, [this] { GrantAllPermissions(db_, ryid_); }, &ShowError))
        return;
    Guarded([&] {
        // Reopened because GrantAllPermissions changes rows in the database that ds_ does not yet
        // hold.
        ds_.reopen();
        if (at >= 0 && at < ds_.recordCount())
            ds_.moveTo(at);
    });
}

void Tfrm_yhyqx::btnResetClick()
{
    // The pending tick is dropped rather than posted, since every row of the operator is about to
    // be removed. On success the window closes because its rows no longer exist.
    ds_.cancel();
    if (RunCommand(db_, [this] { ResetPermissions(db_, ryid_); }, &ShowError))
        accept();
}

void Tfrm_yhyqx::btnCloseClick() { accept(); }

void Tfrm_yhyqx::done(int r)
{
    // Whichever way the window closes, a tick not yet written is written now; one the
    // database refuses is dropped after its error was shown.
    if (!postPending())
        ds_.cancel();
    // postPending has already run or the edit was cancelled, so the dialog closes with nothing
    // left in Edit.
    QDialog::done(r);
}

} // namespace pm
