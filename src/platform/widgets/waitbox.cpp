#include "waitbox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace pm {

namespace {
QPointer<Tfrm_cxjd>& current()
{
    static QPointer<Tfrm_cxjd> box;
    return box;
}
} // namespace

Tfrm_cxjd::Tfrm_cxjd(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frm_cxjd"));
    setWindowTitle(QStringLiteral("请稍等..."));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // Without a window frame the box draws its own edge.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    label_ = new QLabel(frame);
    label_->setObjectName(QStringLiteral("lblMessage"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setMinimumWidth(320);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(24, 18, 24, 18);
    inner->addWidget(label_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

void Tfrm_cxjd::setMessage(const QString& text) { label_->setText(text); }

QString Tfrm_cxjd::message() const { return label_->text(); }

void ShowWait(const QString& msg)
{
    HideWait();
    auto* box = new Tfrm_cxjd;
    current() = box;
    box->setMessage(QStringLiteral("系统提示：") + msg);
    box->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        box->move(screen->availableGeometry().center() - box->rect().center());
    box->show();
    box->raise();
    box->repaint();
    // Paint now: the caller is about to block the event loop with a long statement.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void HideWait()
{
    if (Tfrm_cxjd* box = current()) {
        current() = nullptr;
        box->close();
        // Closing frees it (WA_DeleteOnClose) once control is back in the event loop; do it
        // now so a following ShowWait never sees two boxes.
        delete box;
    }
}

Tfrm_cxjd* currentWaitBox() { return current(); }

} // namespace pm
