#pragma once
#include <QDialog>

class QLineEdit;

namespace pm {

class Db;
class Tkh_yhyinfo;

// "操作员密码更改": the current operator renames itself and sets a new password. The operator
// object is read again when the window opens and whenever it closes, so a failed change leaves
// nothing edited behind in memory.
class Tfrm_czypsxg : public QDialog {
    Q_OBJECT
public:
    Tfrm_czypsxg(Db& db, Tkh_yhyinfo& op, QWidget* parent = nullptr);

public slots:
    void btnSaveClick();   // "保存.&S"

protected:
    void done(int r) override;

private:
    Db& db_;
    Tkh_yhyinfo& op_;
    QLineEdit* edtOperator_;
    QLineEdit* edtOld_;
    QLineEdit* edtNew_;
    QLineEdit* edtConfirm_;
};

} // namespace pm
