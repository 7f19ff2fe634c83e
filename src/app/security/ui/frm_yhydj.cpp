/*
 * Entry dialog for one staff row. Edit mode loads the row by autoid in the constructor; New mode
 * starts from clearForNext. btnOkClick gathers the boxes and kh_qy_ into an OperatorEntry and
 * saves it through SaveOperator. In New mode a successful save clears the form for the next person
 * and the dialog stays open. In Edit mode it closes with Accepted.
 */
#include "frm_yhydj.h"

#include "app/security/operator_admin.h"
#include "data/objects/dblink.h"
#include "platform/core/error.h"
#include "platform/widgets/dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pm {

// autoid is forced to 0 in New mode, so an id passed along with New still makes SaveOperator
// insert rather than update.
Tfrm_yhydj::Tfrm_yhydj(Db& db, Mode mode, int autoid, QWidget* parent)
    : QDialog(parent), db_(db), mode_(mode), autoid_(mode == Edit ? autoid : 0)
{
    setObjectName(QStringLiteral("frm_yhydj"));
    setWindowTitle(QStringLiteral("业务员登记"));

    edtNo_ = new QLineEdit(this);
    edtNo_->setObjectName(QStringLiteral("edtNo"));
    // The number box takes at most two characters.
    edtNo_->setMaxLength(2);
    edtName_ = new QLineEdit(this);
    edtName_->setObjectName(QStringLiteral("edtName"));
    edtName_->setMaxLength(10);
    edtPhone_ = new QLineEdit(this);
    edtPhone_->setObjectName(QStringLiteral("edtPhone"));
    edtPhone_->setMaxLength(20);
    chkOperator_ = new QCheckBox(QStringLiteral("是否操作员"), this);
    chkOperator_->setObjectName(QStringLiteral("chkOperator"));
    chkAdmin_ = new QCheckBox(QStringLiteral("是否管理员"), this);
    chkAdmin_->setObjectName(QStringLiteral("chkAdmin"));

    auto* group = new QGroupBox(QStringLiteral("业务员登记"), this);
    group->setObjectName(QStringLiteral("grpEntry"));
    auto* form = new QFormLayout(group);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("员工编号："), edtNo_);
    form->addRow(QStringLiteral("员工姓名："), edtName_);
    form->addRow(QStringLiteral("联系电话："), edtPhone_);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkOperator_);
    checks->addSpacing(16);
    checks->addWidget(chkAdmin_);
    checks->addStretch();
    form->addRow(QString(), checks);

    auto* btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    auto* btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnOk, btnCancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 12);
    root->addWidget(group);
    root->addLayout(buttons);
    setMinimumWidth(360);

    connect(btnOk, &QPushButton::clicked, this, &Tfrm_yhydj::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves on to the next box.
    connect(edtNo_, &QLineEdit::returnPressed, edtName_, [this] { edtName_->setFocus(); });
    connect(edtName_, &QLineEdit::returnPressed, edtPhone_, [this] { edtPhone_->setFocus(); });
    connect(edtPhone_, &QLineEdit::returnPressed, chkOperator_, [this] { chkOperator_->setFocus(); });

    if (mode_ == Edit) {
        QSqlQuery q = db_.exec(QStringLiteral("select kh_no,kh_xm,kh_lxdw,kh_qy,kh_isczy,kh_isgly from kh_yhyinfo where autoid=?"),
                               {autoid_});
        // Throwing here means the dialog is never built; the staff list's edit action calls this
        // inside Guarded.
        if (!q.next())
            throw Error(QStringLiteral("错误:记录不存在或已被删除"));
        edtNo_->setText(q.value(0).toString());
        edtName_->setText(q.value(1).toString());
        edtPhone_->setText(q.value(2).toString());
        // kh_qy_ has no box on the form; the value read here is written back unchanged on save,
        // and it is empty in New mode.
        kh_qy_ = q.value(3).toString();
        // The flags come back as integers; any non-zero value ticks the box.
        chkOperator_->setChecked(q.value(4).toInt() != 0);
        chkAdmin_->setChecked(q.value(5).toInt() != 0);
    } else {
        clearForNext();
    }
}

void Tfrm_yhydj::clearForNext()
{
    edtNo_->clear();
    edtName_->clear();
    edtPhone_->clear();
    kh_qy_.clear();
    // A new entry starts with operator ticked and administrator unticked, the same defaults as
    // OperatorEntry.
    chkOperator_->setChecked(true);
    chkAdmin_->setChecked(false);
    // Focus returns to the number box, ready for the next entry.
    edtNo_->setFocus();
}

void Tfrm_yhydj::btnOkClick()
{
    OperatorEntry entry;
    entry.kh_no = edtNo_->text();
    entry.kh_xm = edtName_->text();
    entry.kh_lxdw = edtPhone_->text();
    entry.kh_qy = kh_qy_;
    entry.kh_isczy = chkOperator_->isChecked();
    entry.kh_isgly = chkAdmin_->isChecked();
    int id = 0;
    // id is set only if SaveOperator returns. On a throw, RunCommand shows the text in an error
    // box and returns false.
    const bool ok = RunCommand(db_, [&] { id = SaveOperator(db_, autoid_, entry); },
                               [](const QString& text) { dialogs().error(text); });
    // A refused save keeps what was typed, so it can be put right and saved again.
    if (!ok)
        return;
    // In New mode each successful save overwrites savedId_, so it holds the most recent one.
    savedId_ = id;
    Info(QStringLiteral("保存成功!!!"), QStringLiteral("提示"));
    // New mode clears and stays open for the next entry; Edit mode closes with Accepted, which
    // makes the staff list reload.
    if (mode_ == New)
        clearForNext();
    else
        accept();
}

} // namespace pm
