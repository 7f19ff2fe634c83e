#pragma once
#include "app/security/login.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pm {

class Db;

// "用户登陆窗口": picks an operator by name, checks the password and, on success, makes it
// CurrentOperator and closes with Accepted. Closed any other way, the program ends.
class Tfrm_login : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_login(Db& db, QWidget* parent = nullptr);

    QComboBox* nameBox() const { return cbName_; }
    QLineEdit* passwordBox() const { return edtPassword_; }
    const LoginThrottle& throttle() const { return throttle_; }
    // A line above the buttons, e.g. that a new database was made on this start.
    void setNotice(const QString& text);
    QString notice() const;

public slots:
    void BitBtn1Click();   // "登录(&L)"

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillNames();

    Db& db_;
    QComboBox* cbName_;
    QLineEdit* edtPassword_;
    QPushButton* btnLogin_;
    QPushButton* btnClose_;
    QLabel* lblNotice_;
    bool filled_ = false;
    bool busy_ = false;
    LoginThrottle throttle_;
};

} // namespace pm
