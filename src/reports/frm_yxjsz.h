#pragma once
#include <QDialog>

class QComboBox;
class QSpinBox;

namespace pm {

// "选择": the priority and state of one task sheet, chosen for the production progress window.
class Tfrm_yxjsz : public QDialog {
    Q_OBJECT
public:
    Tfrm_yxjsz(int sheetId, int priority, int state, QWidget* parent = nullptr);

    int sheetId() const { return sheetId_; }
    int priority() const;
    int state() const;   // 0 "执行中", 1 "暂停", 2 "完成"

private:
    int sheetId_;
    QSpinBox* edt_scxh;
    QComboBox* cmb_zt;
};

} // namespace pm
