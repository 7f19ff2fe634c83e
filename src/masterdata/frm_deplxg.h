#pragma once
#include <QDialog>

class QLineEdit;

namespace pm {

// "批量更新定额": asks for the one quota the chosen route steps are to get.
class Tfrm_deplxg : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_deplxg(QWidget* parent = nullptr);
    QLineEdit* edt_de() const { return de_; }   // "单件定额：", preset to "0"

private:
    QLineEdit* de_;
};

} // namespace pm
