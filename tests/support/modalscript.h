#pragma once
// Answers modal windows by their object name while it lives; a window with no answer is
// recorded in shown like every other and cancelled.
#include "platform/widgets/modal.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>

namespace pm::test {

class ModalScript {
public:
    using Answer = std::function<int(QDialog*)>;
    ModalScript()
        : guard_([this](QDialog* d) {
              shown << d->objectName();
              const Answer a = answers_.value(d->objectName());
              if (!a)
                  return int(QDialog::Rejected);
              return a(d);
          })
    {
    }
    void on(const QString& objectName, Answer a) { answers_.insert(objectName, std::move(a)); }
    QStringList shown;   // object names of the windows shown, in order

private:
    QHash<QString, Answer> answers_;
    ScopedModalHandler guard_;
};

// An answer that runs checks on the window (a failed QCOMPARE leaves them early) and then
// closes it as cancelled.
inline ModalScript::Answer Inspect(std::function<void(QDialog*)> checks)
{
    return [checks](QDialog* d) {
        checks(d);
        return int(QDialog::Rejected);
    };
}

} // namespace pm::test
