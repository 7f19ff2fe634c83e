#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace pm {

class Db;

// "业务员登记": enters a new staff member (one after another) or edits one. The password is not
// here: a new operator starts without one, an edited one keeps its own.
class Tfrm_yhydj : public QDialog {
    Q_OBJECT
public:
    enum Mode { New = 0, Edit = 1 };

    // Edit mode reads the row of `autoid`; an unknown id throws.
    Tfrm_yhydj(Db& db, Mode mode, int autoid = 0, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    // The autoid of the last operator saved, 0 before the first save.
    int savedId() const { return savedId_; }

public slots:
    void btnOkClick();

private:
    void clearForNext();

    Db& db_;
    Mode mode_;
    int autoid_;
    int savedId_ = 0;
    QString kh_qy_;   // not on the form; kept as it was
    QLineEdit* edtNo_;
    QLineEdit* edtName_;
    QLineEdit* edtPhone_;
    QCheckBox* chkOperator_;
    QCheckBox* chkAdmin_;
};

} // namespace pm
