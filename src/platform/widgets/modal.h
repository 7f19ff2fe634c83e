#pragma once
#include <functional>

class QDialog;

namespace pm {

// Every modal screen is shown through here, so headless tests can answer a dialog the way a
// user would (fill it, click a button) instead of blocking in exec().
int ExecModal(QDialog* dialog);

// A test installs a handler; it is called with the dialog already shown and returns the result
// that exec() would have. Without one, ExecModal is QDialog::exec().
using ModalHandler = std::function<int(QDialog*)>;
void SetModalHandler(ModalHandler handler);

// Installs a handler for the scope of a test and restores the previous one.
class ScopedModalHandler {
public:
    explicit ScopedModalHandler(ModalHandler h);
    ~ScopedModalHandler();
    ScopedModalHandler(const ScopedModalHandler&) = delete;
    ScopedModalHandler& operator=(const ScopedModalHandler&) = delete;

private:
    ModalHandler previous_;
};

} // namespace pm
