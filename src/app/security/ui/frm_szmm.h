#pragma once
#include <QDialog>

class QLineEdit;

namespace pm {

class Db;

// "设置密码": an operator without a password sets one before the first login goes on.
class Tfrm_szmm : public QDialog {
    Q_OBJECT
public:
    Tfrm_szmm(Db& db, int operatorId, const QString& name, QWidget* parent = nullptr);

public slots:
    void btnOkClick();

private:
    Db& db_;
    int operatorId_;
    QLineEdit* edtNew_;
    QLineEdit* edtConfirm_;
};

} // namespace pm
