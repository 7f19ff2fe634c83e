#pragma once
#include <QDialog>

class QLabel;

namespace pm {

// The wait box: a borderless box in the middle of the screen saying what the program is busy
// with while a long statement runs on the user-interface thread.
class Tfrm_cxjd : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_cxjd(QWidget* parent = nullptr);
    void setMessage(const QString& text);
    QString message() const;

private:
    QLabel* label_;
};

// Opens the wait box with "系统提示：" + msg and paints it at once; a box already open is
// replaced, so there is never more than one.
void ShowWait(const QString& msg);
// Closes the wait box; nothing happens when none is open.
void HideWait();
// The open wait box, or null.
Tfrm_cxjd* currentWaitBox();

} // namespace pm
