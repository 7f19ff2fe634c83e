/*
 * Dialog where the logged-in operator changes its own name and password. The constructor reloads
 * the shared operator object and prefills the name box. btnSaveClick passes all four boxes to
 * ChangePassword and closes only when the result is ok. done clears the three password boxes and
 * reloads the operator on every close, accepted or not, so op_ never keeps an edit that was not
 * stored.
 */
#include "frm_czypsxg.h"

#include "app/security/login.h"
#include "data/objects/operators.h"
#include "platform/core/error.h"
#include "platform/widgets/dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pm {

Tfrm_czypsxg::Tfrm_czypsxg(Db& db, Tkh_yhyinfo& op, QWidget* parent) : QDialog(parent), db_(db), op_(op)
{
    setObjectName(QStringLiteral("frm_czypsxg"));
    setWindowTitle(QStringLiteral("操作员密码更改"));
    // Reloaded before kh_xm is read, so the name box shows the stored name rather than one changed
    // in memory.
    op_.Reload();

    edtOperator_ = new QLineEdit(op_.kh_xm(), this);
    edtOperator_->setObjectName(QStringLiteral("edtOperator"));
    edtOperator_->setMaxLength(10);
    auto masked = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    edtOld_ = masked("edtOld");
    edtNew_ = masked("edtNew");
    edtConfirm_ = masked("edtConfirm");

    auto* form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("操作员："), edtOperator_);
    form->addRow(QStringLiteral("原密码:"), edtOld_);
    form->addRow(QStringLiteral("现密码:"), edtNew_);
    form->addRow(QStringLiteral("确认密码:"), edtConfirm_);

    auto* btnSave = new QPushButton(QStringLiteral("保存.&S"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    auto* btnCancel = new QPushButton(QStringLiteral("取消.&C"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnSave, btnCancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 14);
    root->setSpacing(16);
    root->addLayout(form);
    root->addLayout(buttons);
    setMinimumWidth(340);

    connect(btnSave, &QPushButton::clicked, this, &Tfrm_czypsxg::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in each box moves focus to the next one; from the confirm box it moves to Save instead
    // of saving, because no button is auto-default.
    const QList<QLineEdit*> chain{edtOperator_, edtOld_, edtNew_, edtConfirm_};
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QLineEdit* next = chain[i + 1];
        connect(chain[i], &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
    }
    connect(edtConfirm_, &QLineEdit::returnPressed, btnSave, [btnSave] { btnSave->setFocus(); });
}

void Tfrm_czypsxg::btnSaveClick()
{
    PasswordChangeResult r;
    try {
        // A thrown Error keeps the window open with everything typed; a refusal comes back as ok
        // false with r.message, shown in the same box that reports success.
        r = ChangePassword(db_, op_.autoid(), edtOperator_->text(), edtOld_->text(), edtNew_->text(),
                           edtConfirm_->text());
    } catch (const Error& e) {
        dialogs().error(e.text());
        return;
    }
    Info(r.message, QStringLiteral("提示"));
    if (r.ok)
        accept();
}

void Tfrm_czypsxg::done(int r)
{
    // The password boxes are emptied on every close so typed passwords do not linger in the
    // widgets. A reload failure is shown but does not stop the close.
    edtOld_->clear();
    edtNew_->clear();
    edtConfirm_->clear();
    try {
        op_.Reload();
    } catch (const Error& e) {
        dialogs().error(e.text());
    }
    QDialog::done(r);
}

} // namespace pm
