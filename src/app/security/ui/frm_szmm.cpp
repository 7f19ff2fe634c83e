/*
 * Dialog in which an operator without a password sets one before login continues. OkCancelButtons
 * supplies the buttons. The constructor reconnects the one named btn_ok to btnOkClick. btnOkClick
 * calls SetFirstPassword and accepts only when the result is ok.
 */
#include "frm_szmm.h"

#include "app/security/login.h"
#include "platform/core/error.h"
#include "platform/widgets/dialogbuttons.h"
#include "platform/widgets/dialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pm {

Tfrm_szmm::Tfrm_szmm(Db& db, int operatorId, const QString& name, QWidget* parent)
    : QDialog(parent), db_(db), operatorId_(operatorId)
{
    setObjectName(QStringLiteral("frm_szmm"));
    setWindowTitle(QStringLiteral("设置密码"));
    // The operator name is placed into the hint so the user sees whose password is being set.
    auto* hint = new QLabel(QStringLiteral("操作员 %1 还没有密码，请先设置密码再登录。").arg(name), this);
    auto masked = [this](const char* objectName) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(objectName));
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    edtNew_ = masked("edtNew");
    edtConfirm_ = masked("edtConfirm");
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("新密码:"), edtNew_);
    form->addRow(QStringLiteral("确认密码:"), edtConfirm_);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 14);
    root->setSpacing(16);
    root->addWidget(hint);
    root->addLayout(form);
    root->addLayout(OkCancelButtons(this));
    setMinimumWidth(360);
    // "确定" checks and stores first; only a stored password closes the window.
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("btn_ok"))) {
        // Every existing connection from that button to this dialog is removed first, so a click
        // reaches only btnOkClick and cannot close the window before the password is stored.
        disconnect(ok, nullptr, this, nullptr);
        connect(ok, &QPushButton::clicked, this, &Tfrm_szmm::btnOkClick);
    }
    // Enter in the new-password box moves to the confirm box; nothing is connected to Enter in the
    // confirm box.
    connect(edtNew_, &QLineEdit::returnPressed, edtConfirm_, [this] { edtConfirm_->setFocus(); });
}

void Tfrm_szmm::btnOkClick()
{
    PasswordChangeResult r;
    try {
        r = SetFirstPassword(db_, operatorId_, edtNew_->text(), edtConfirm_->text());
    } catch (const Error& e) {
        // A thrown Error keeps both boxes filled and the window open.
        dialogs().error(e.text());
        return;
    }
    // Both boxes are emptied whether or not the result is ok, so after a refusal both must be
    // typed again.
    edtNew_->clear();
    edtConfirm_->clear();
    // Success needs no box: the login simply goes on.
    if (r.ok)
        accept();
    else
        Info(r.message, QStringLiteral("提示"));
}

} // namespace pm
