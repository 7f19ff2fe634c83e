#pragma once
#include <QDateTimeEdit>

namespace pm {

// The date editor of every entry screen. It can be empty (no date), takes a date typed or
// pasted whole (2026-12-14, 20261214, 2026/12/14), overtypes a filled date digit by digit,
// empties with Delete, lets Tab leave it like any box, and opens its calendar on its own date
// or, when empty, on today's month.
class DateEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr, bool withTime = false);

    bool isBlank() const { return dateTime() <= minimumDateTime(); }
    // A null date empties the editor.
    void setValue(const QDate& d);
    QDate value() const { return isBlank() ? QDate() : date(); }

    // A date as a clerk types it; null when the text is no whole date.
    static QDate parseTyped(const QString& text);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void typeDigit(QChar digit);
    bool pasteText(const QString& text);
    QString fullText(const QDateTime& t) const;
    bool withTime_;
};

} // namespace pm
