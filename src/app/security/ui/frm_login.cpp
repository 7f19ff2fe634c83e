/*
 * Login dialog. On first show it fills the name list from LoginNames. BitBtn1Click checks the
 * typed name against that list and waits out the throttle after wrong passwords, then calls Login.
 * If the operator has no password yet, Tfrm_szmm must succeed before anything else happens. Only a
 * full success replaces CurrentOperator and accepts. throttle_ lives in the window, so failures
 * recorded by throttle_.failed carry over to later attempts in the same dialog.
 */
#include "frm_login.h"

#include "app/datamodule.h"
#include "app/security/login.h"
#include "app/security/ui/frm_szmm.h"
#include "platform/core/error.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/modal.h"

#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pm {

Tfrm_login::Tfrm_login(Db& db, QWidget* parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("frm_login"));
    setWindowTitle(QStringLiteral("用户登陆窗口"));

    cbName_ = new QComboBox(this);
    cbName_->setObjectName(QStringLiteral("cbName"));
    cbName_->setEditable(true);
    // NoInsert keeps typed text out of the list, so the check in BitBtn1Click compares only
    // against names read from the database.
    cbName_->setInsertPolicy(QComboBox::NoInsert);
    cbName_->setMinimumWidth(200);

    edtPassword_ = new QLineEdit(this);
    edtPassword_->setObjectName(QStringLiteral("edtPassword"));
    edtPassword_->setEchoMode(QLineEdit::Password);

    btnLogin_ = new QPushButton(QStringLiteral("登录(&L)"), this);
    btnLogin_->setObjectName(QStringLiteral("btnLogin"));
    btnClose_ = new QPushButton(QStringLiteral("关闭(&X)"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    // Enter is handled by the boxes themselves, never by a default button.
    for (QPushButton* b : {btnLogin_, btnClose_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(90);
    }

    auto* form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(12);
    form->addRow(QStringLiteral("用户姓名："), cbName_);
    form->addRow(QStringLiteral("用户密码："), edtPassword_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogin_);
    buttons->addWidget(btnClose_);

    lblNotice_ = new QLabel(this);
    lblNotice_->setObjectName(QStringLiteral("lblNotice"));
    lblNotice_->setWordWrap(true);
    lblNotice_->hide();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(28, 24, 28, 18);
    root->setSpacing(18);
    root->addLayout(form);
    root->addWidget(lblNotice_);
    root->addLayout(buttons);

    connect(btnLogin_, &QPushButton::clicked, this, &Tfrm_login::BitBtn1Click);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the password box logs in; Enter in the name box only moves focus to the password.
    connect(edtPassword_, &QLineEdit::returnPressed, this, &Tfrm_login::BitBtn1Click);
    connect(cbName_->lineEdit(), &QLineEdit::returnPressed, edtPassword_, [this] { edtPassword_->setFocus(); });
}

void Tfrm_login::setNotice(const QString& text)
{
    lblNotice_->setText(text);
    // An empty text hides the label again.
    lblNotice_->setVisible(!text.isEmpty());
}

QString Tfrm_login::notice() const { return lblNotice_->text(); }

void Tfrm_login::showEvent(QShowEvent* e)
{
    // The list is filled on the first show only; later shows keep the list and whatever was typed.
    if (!filled_) {
        filled_ = true;
        fillNames();
    }
    QDialog::showEvent(e);
}

void Tfrm_login::fillNames()
{
    cbName_->clear();
    // Without a connection the list stays empty; "连接失败" has been shown already.
    if (!db_.isOpen())
        return;
    try {
        // If LoginNames throws, nothing is added; the error is shown and every name then fails the
        // listed check.
        cbName_->addItems(LoginNames(db_));
    } catch (const Error& e) {
        dialogs().error(e.text());
    }
    // No name is preselected, so the box starts blank.
    cbName_->setCurrentIndex(-1);
    cbName_->setEditText(QString());
}

void Tfrm_login::BitBtn1Click()
{
    const QString name = cbName_->currentText();
    bool listed = false;
    // The match ignores case: "ADMIN" typed matches "admin" listed, and the typed spelling is what
    // goes to Login.
    for (int i = 0; i < cbName_->count() && !listed; ++i)
        listed = cbName_->itemText(i).compare(name, Qt::CaseInsensitive) == 0;
    if (!listed) {
        dialogs().message(QStringLiteral("输入的用户名不存在,请重新输入"));
        return;
    }
    // A click or Enter arriving while the wait below runs its own event loop is dropped; otherwise
    // the nested loop could start a second wait and a second Login.
    if (busy_)
        return;
    // After wrong passwords the next attempt waits its turn; the window stays alive meanwhile.
    if (const qint64 wait = throttle_.remainingMs(); wait > 0) {
        // The nested event loop keeps the window painting during the wait. For example,
        // remainingMs 2000 holds this click for two seconds with the login button disabled.
        busy_ = true;
        btnLogin_->setEnabled(false);
        QEventLoop loop;
        QTimer::singleShot(wait, &loop, &QEventLoop::quit);
        loop.exec();
        btnLogin_->setEnabled(true);
        busy_ = false;
    }
    LoginResult r;
    try {
        // A thrown Error is shown without calling throttle_.failed, so only refused passwords slow
        // later tries.
        r = Login(db_, name, edtPassword_->text());
    } catch (const Error& e) {
        dialogs().error(e.text());
        return;
    }
    if (!r.ok()) {
        // Only a wrong password is counted by the throttle; any other refusal is shown and costs
        // no delay.
        if (r.refusal == LoginResult::WrongPassword) {
            throttle_.failed();
            Info(r.message, QStringLiteral("提示"));
            // The next try starts on an empty box rather than on the wrong characters.
            edtPassword_->clear();
            edtPassword_->setFocus();
        } else {
            dialogs().message(r.message);
        }
        return;
    }
    if (r.mustSetPassword) {
        // Nobody works without a password: the first login sets one or goes no further.
        Tfrm_szmm first(db_, r.op->autoid(), r.op->kh_xm(), this);
        // Cancelling the first password logs nobody in and leaves CurrentOperator and the throttle
        // as they were.
        if (ExecModal(&first) != QDialog::Accepted) {
            edtPassword_->clear();
            return;
        }
    }
    throttle_.succeeded();
    // The previous operator object is deleted, and CurrentOperator takes over the object released
    // from r.op.
    delete CurrentOperator;
    CurrentOperator = r.op.release();
    edtPassword_->clear();
    accept();
}

} // namespace pm
