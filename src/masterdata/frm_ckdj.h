#pragma once
#include <QDialog>

class QLineEdit;

namespace pm {

class DataSet;
class FieldBinding;

// "仓库资料登记": one warehouse's number and name. Tag 0 new, 1 edit.
class Tfrm_ckdj : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ckdj(QWidget* parent = nullptr);

    void prepareNew();
    void prepareEdit(int id);
    int tag() const { return tag_; }
    DataSet* row() const { return row_; }
    int savedId() const { return savedId_; }

    void save();   // "保存"

private:
    DataSet* row_;
    FieldBinding* binding_;
    QLineEdit *no_, *mc_;
    int tag_ = 0;
    int savedId_ = 0;
};

} // namespace pm
