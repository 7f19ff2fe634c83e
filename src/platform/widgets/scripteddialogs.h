#pragma once
#include "dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <initializer_list>

namespace pm {

// A dialog service for tests: records every call and answers from queues given beforehand.
// A question, file dialog or input asked with nothing queued is recorded in unexpected(),
// logged with qCritical and answered No / cancel, so a test that did not expect it fails on
// its own checks instead of hanging in a modal box.
class ScriptedDialogs : public DialogService {
public:
    enum class Kind { Info, Confirm, Message, Error, Question, YesNoCancel, OpenFile, SaveFile, InputText };
    struct Entry {
        Kind kind;
        QString text;     // the message; for file dialogs the filter, for input the label
        QString caption;
    };

    // Answers for confirm() and question(), in order.
    void answer(bool yes) { answers_.enqueue(yes); }
    void answer(std::initializer_list<bool> yes);
    // Answers for yesNoCancel(), in order; with none queued it is Cancel, losing nothing.
    void choose(Choice c) { choices_.enqueue(c); }
    // Answers for openFile() and saveFile(); an empty path cancels.
    void choosePath(const QString& path) { paths_.enqueue(path); }
    // Answers for inputText(); a null QString cancels.
    void enterText(const QString& text) { inputs_.enqueue(text); }

    const QList<Entry>& entries() const { return entries_; }
    QStringList texts() const;
    QString lastText() const { return entries_.isEmpty() ? QString() : entries_.constLast().text; }
    const Entry* last() const { return entries_.isEmpty() ? nullptr : &entries_.constLast(); }
    // Texts of the calls made with no answer queued.
    const QStringList& unexpected() const { return unexpected_; }
    // Answers queued and not used yet.
    int pending() const { return int(answers_.size() + choices_.size() + paths_.size() + inputs_.size()); }
    // Forgets what was recorded (the queued answers stay).
    void clear();

    void info(const QString& text, const QString& caption) override;
    bool confirm(const QString& text, const QString& caption = QStringLiteral("确认")) override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text, const QString& caption) override;
    Choice yesNoCancel(const QString& text, const QString& caption) override;
    QString openFile(const QString& caption, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& filter, const QString& defaultSuffix) override;
    QString inputText(const QString& caption, const QString& label, const QString& text, bool* ok) override;

private:
    bool nextAnswer(const QString& text);
    QString nextPath(const QString& caption);
    void record(Kind kind, const QString& text, const QString& caption);
    void fail(const QString& what);

    QList<Entry> entries_;
    QStringList unexpected_;
    QQueue<bool> answers_;
    QQueue<Choice> choices_;
    QQueue<QString> paths_;
    QQueue<QString> inputs_;
};

// Installs a ScriptedDialogs for the life of the guard and puts the previous service back.
class ScopedDialogs {
public:
    ScopedDialogs();
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

    ScriptedDialogs& operator*() const { return *scripted_; }
    ScriptedDialogs* operator->() const { return scripted_; }
    ScriptedDialogs& get() const { return *scripted_; }

private:
    ScriptedDialogs* scripted_;
    std::unique_ptr<DialogService> previous_;
};

} // namespace pm
