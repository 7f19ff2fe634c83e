/*
 * Implements the test dialog service: every call first appends an Entry, and calls that need an
 * answer take it from the queue for their kind. An empty queue goes through fail(), which logs it,
 * and the call returns a refusing value. ScopedDialogs installs one as the current service and
 * reinstalls the displaced service when destroyed.
 */
#include "scripteddialogs.h"

#include "chineseui.h"

#include <QDebug>

namespace pm {

void ScriptedDialogs::answer(std::initializer_list<bool> yes)
{
    for (bool b : yes)
        answers_.enqueue(b);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Entry& e : entries_)
        out << e.text;
    return out;
}

void ScriptedDialogs::clear()
{
    entries_.clear();
    unexpected_.clear();
}

void ScriptedDialogs::record(Kind kind, const QString& text, const QString& caption)
{
    entries_.append(Entry{kind, text, caption});
}

void ScriptedDialogs::fail(const QString& what)
{
    unexpected_ << what;
    qCritical().noquote() << "ScriptedDialogs: unexpected dialog with no answer queued:" << what;
}

bool ScriptedDialogs::nextAnswer(const QString& text)
{
    if (answers_.isEmpty()) {
        // False here reads as No for both confirm() and question().
        fail(text);
        return false;
    }
    return answers_.dequeue();
}

QString ScriptedDialogs::nextPath(const QString& caption)
{
    if (paths_.isEmpty()) {
        fail(caption);
        return {};
    }
    return paths_.dequeue();
}

void ScriptedDialogs::info(const QString& text, const QString& caption) { record(Kind::Info, text, caption); }

bool ScriptedDialogs::confirm(const QString& text, const QString& caption)
{
    record(Kind::Confirm, text, caption);
    return nextAnswer(text);
}

void ScriptedDialogs::message(const QString& text) { record(Kind::Message, text, ProgramName()); }

void ScriptedDialogs::error(const QString& text) { record(Kind::Error, text, ProgramName()); }

DialogService::Choice ScriptedDialogs::yesNoCancel(const QString& text, const QString& caption)
{
    record(Kind::YesNoCancel, text, caption);
    if (choices_.isEmpty()) {
        fail(text);
        return Choice::Cancel;
    }
    return choices_.dequeue();
}

bool ScriptedDialogs::question(const QString& text, const QString& caption)
{
    record(Kind::Question, text, caption);
    return nextAnswer(text);
}

QString ScriptedDialogs::openFile(const QString& caption, const QString& filter)
{
    // The filter is stored as the entry's text, so texts() lists filters for file dialogs.
    record(Kind::OpenFile, filter, caption);
    return nextPath(caption);
}

QString ScriptedDialogs::saveFile(const QString& caption, const QString& filter, const QString& defaultSuffix)
{
    record(Kind::SaveFile, filter, caption);
    return nextPath(caption);
}

QString ScriptedDialogs::inputText(const QString& caption, const QString& label, const QString& text, bool* ok)
{
    record(Kind::InputText, label, caption);
    QString value;
    if (inputs_.isEmpty())
        fail(label);
    else
        value = inputs_.dequeue();
    // A queued empty but non-null string still reports ok; only a null QString, queued or from an
    // empty queue, cancels.
    if (ok)
        *ok = !value.isNull();
    return value;
}

ScopedDialogs::ScopedDialogs()
{
    auto scripted = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before ownership moves into installDialogs(), whose return value is
    // kept to be reinstalled later.
    scripted_ = scripted.get();
    previous_ = installDialogs(std::move(scripted));
}

// Moves the saved service back in; nested guards must be destroyed in reverse order of creation
// for the outer service to end up installed.
ScopedDialogs::~ScopedDialogs() { installDialogs(std::move(previous_)); }

} // namespace pm
