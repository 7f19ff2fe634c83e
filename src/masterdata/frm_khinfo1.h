#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace pm {

class DataSet;
class FieldBinding;

// "单位资料": one unit's number, name, contact, telephone and type. Tag 0 new, 1 edit;
// "保存" closes with OK once the unit is stored, closing the window cancels.
class Tfrm_khinfo1 : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_khinfo1(QWidget* parent = nullptr);

    // New unit under the parent code ("00000" at the top).
    void prepareNew(const QString& parentCode);
    // The unit with this ID.
    void prepareEdit(int id);

    int tag() const { return tag_; }
    DataSet* row() const { return row_; }
    int savedId() const { return savedId_; }   // the unit's ID after a successful save

    void save();   // "保存"

private:
    void openRow(int id);
    DataSet* row_;
    FieldBinding* binding_;
    QLineEdit *no_, *mc_, *lxr_, *lxdh_;
    QComboBox* lx_;
    int tag_ = 0;
    int savedId_ = 0;
};

} // namespace pm
