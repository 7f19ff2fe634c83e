/*
 * Shows modal dialogs either through QDialog::exec or through a handler kept in one static slot. A
 * scoped installer sets that slot and later puts back the handler it replaced.
 */
#include "modal.h"

#include "fieldbinding.h"

#include <QDialog>

namespace pm {

namespace {
ModalHandler& handler()
{
    static ModalHandler h;
    return h;
}
} // namespace

int ExecModal(QDialog* dialog)
{
    TabInLayoutOrder(dialog);
    if (!handler())
        return dialog->exec();
    dialog->show();
    const ModalHandler h = handler(); // a nested dialog may replace it meanwhile
    const int result = h(dialog);
    // The result is stored on the dialog as exec() would leave it, so callers reading result() see
    // the handler's answer.
    dialog->setResult(result);
    dialog->hide();
    return result;
}

void SetModalHandler(ModalHandler h) { handler() = std::move(h); }

ScopedModalHandler::ScopedModalHandler(ModalHandler h) : previous_(handler()) { handler() = std::move(h); }

ScopedModalHandler::~ScopedModalHandler() { handler() = std::move(previous_); }

} // namespace pm
