#pragma once
#include <QDialog>

class QDateEdit;

namespace pm {

// "审核时间设置": the dates of a new pay period or of an open one. "确定" stores the period in
// one command and closes with OK; a refusal keeps the window open.
class Tfrm_jqgzp1 : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_jqgzp1(QWidget* parent = nullptr);

    void prepareNew();                  // the server's month
    void prepareEdit(int autoid);       // the stored period's dates
    int savedId() const { return id_; }
    void store();                       // "确定"

private:
    QDateEdit* from_;
    QDateEdit* to_;
    int id_ = 0;
};

} // namespace pm
