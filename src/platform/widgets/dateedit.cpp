#include "dateedit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>

namespace pm {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm");

// Whole forms: 2026-12-14, 2026/12/14, 2026.12.14, 20261214 (month and day of one or two digits
// with a separator), an optional time after a blank.
const QRegularExpression& wholeDate()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})(?:([-/.])(\d{1,2})\2(\d{1,2})|(\d{2})(\d{2}))(?:\s+(\d{1,2}):(\d{2}))?$)"));
    return re;
}

// What can still grow into a whole date while it is typed.
const QRegularExpression& partialDate()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\d{0,8}$|^\d{4}[-/.]\d{0,2}([-/.]\d{0,2})?(\s+\d{0,2}(:\d{0,2})?)?$)"));
    return re;
}

} // namespace

DateEdit::DateEdit(QWidget* parent, bool withTime) : QDateTimeEdit(parent), withTime_(withTime)
{
    setCalendarPopup(true);
    setDisplayFormat(withTime ? kTimeFormat : kDateFormat);
    // The minimum stands for "no date" and shows as a blank box.
    setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    setSpecialValueText(QStringLiteral(" "));
    setDateTime(minimumDateTime());
    // Left half typed, the box completes what it can (fixup) and otherwise keeps its date.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    calendarWidget()->installEventFilter(this);
}

void DateEdit::setValue(const QDate& d)
{
    setDateTime(d.isValid() ? QDateTime(d, QTime(0, 0)) : minimumDateTime());
}

QDate DateEdit::parseTyped(const QString& text)
{
    const QRegularExpressionMatch m = wholeDate().match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const int y = m.captured(1).toInt();
    const int mo = (m.captured(3).isEmpty() ? m.captured(5) : m.captured(3)).toInt();
    const int d = (m.captured(4).isEmpty() ? m.captured(6) : m.captured(4)).toInt();
    const QDate date(y, mo, d);
    return date.isValid() && date.year() > 1900 ? date : QDate();
}

QString DateEdit::fullText(const QDateTime& t) const { return t.toString(withTime_ ? kTimeFormat : kDateFormat); }

QValidator::State DateEdit::validate(QString& input, int& pos) const
{
    const QString t = input.trimmed();
    if (t.isEmpty())   // emptied: becomes "no date" when left
        return input == specialValueText() ? QValidator::Acceptable : QValidator::Intermediate;
    const QRegularExpressionMatch m = wholeDate().match(t);
    const QDate d = parseTyped(t);
    // Only a date written out in full is taken while typing; "2026-1-1" may still become
    // "2026-1-15", so the short forms wait for fixup when the box is left.
    const bool full = m.hasMatch() && (m.captured(3).size() == 2 || m.captured(3).isEmpty())
                      && (m.captured(4).size() == 2 || m.captured(4).isEmpty()) && (!withTime_ || !m.captured(7).isEmpty());
    if (d.isValid() && full) {
        const QTime time = withTime_ ? QTime(m.captured(7).toInt(), m.captured(8).toInt()) : QTime(0, 0);
        if (!time.isValid())
            return QValidator::Intermediate;
        const QString canonical = fullText(QDateTime(d, time));
        if (input != canonical) {
            input = canonical;
            pos = int(canonical.size());
        }
        return QDateTimeEdit::validate(input, pos);
    }
    if (m.hasMatch() || partialDate().match(t).hasMatch())
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

void DateEdit::fixup(QString& input) const
{
    const QString t = input.trimmed();
    if (t.isEmpty()) {
        input = specialValueText();
        return;
    }
    const QRegularExpressionMatch m = wholeDate().match(t);
    const QDate d = parseTyped(t);
    QTime time(0, 0);
    if (d.isValid() && withTime_)
        time = m.captured(7).isEmpty() ? QTime(0, 0) : QTime(m.captured(7).toInt(), m.captured(8).toInt());
    if (d.isValid() && time.isValid())
        input = fullText(QDateTime(d, time));
    else   // no date: what the box held before
        input = isBlank() ? specialValueText() : fullText(dateTime());
}

void DateEdit::typeDigit(QChar digit)
{
    QLineEdit* le = lineEdit();
    if (isBlank() && le->text() == specialValueText()) {
        le->setText(QString(digit));
        le->setCursorPosition(1);
        return;
    }
    const QString text = le->text();
    if (le->selectedText() == text) {   // all of it chosen: a new date is typed
        le->setText(QString(digit));
        le->setCursorPosition(1);
        return;
    }
    int at = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
    if (text.size() != fullText(dateTime()).size() || at >= text.size() || !wholeDate().match(text).hasMatch()) {
        le->insert(QString(digit));
        return;
    }
    // A filled date is overtyped digit by digit, stepping over the separators.
    while (at < text.size() && !text.at(at).isDigit())
        ++at;
    if (at >= text.size())
        return;
    QString changed = text;
    changed[at] = digit;
    le->setText(changed);
    int next = at + 1;
    while (next < changed.size() && !changed.at(next).isDigit())
        ++next;
    le->setCursorPosition(next);
}

bool DateEdit::pasteText(const QString& text)
{
    const QString t = text.trimmed();
    const QDate d = parseTyped(t);
    if (!d.isValid())
        return false;
    const QRegularExpressionMatch m = wholeDate().match(t);
    QTime time(0, 0);
    if (withTime_ && !m.captured(7).isEmpty())
        time = QTime(m.captured(7).toInt(), m.captured(8).toInt());
    setDateTime(QDateTime(d, time.isValid() ? time : QTime(0, 0)));
    return true;
}

void DateEdit::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && !(e->modifiers() & Qt::ControlModifier)) {
        focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (isReadOnly()) {
        QDateTimeEdit::keyPressEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Delete && !(e->modifiers() & ~Qt::KeypadModifier)) {
        setDateTime(minimumDateTime());
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        pasteText(QGuiApplication::clipboard()->text());
        return;
    }
    if (calendarPopup() && (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)))) {
        // The keyboard's way to the calendar, as on a combo box: a press on the arrow.
        const QPointF arrow(width() - 4, height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        mousePressEvent(&press);
        return;
    }
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && isBlank() && !(e->modifiers() & ~Qt::KeypadModifier)) {
        setValue(QDate::currentDate());   // stepping starts from today, not from 1900
        return;
    }
    const QString text = e->text();
    if (text.size() == 1 && text.at(0).isDigit() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        typeDigit(text.at(0));
        return;
    }
    if (text.size() == 1 && isBlank() && lineEdit()->text() == specialValueText()) {
        return;   // nothing but a digit starts a date
    }
    if (text.size() == 1 && (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('/')
                             || text.at(0) == QLatin1Char('.') || text.at(0) == QLatin1Char(' ')
                             || text.at(0) == QLatin1Char(':'))) {
        lineEdit()->insert(text);
        return;
    }
    QDateTimeEdit::keyPressEvent(e);
}

bool DateEdit::focusNextPrevChild(bool next)
{
    // Tab leaves the box, as from every other box of a form; the parts of a date are reached
    // by typing or with the cursor keys.
    return QWidget::focusNextPrevChild(next);
}

bool DateEdit::eventFilter(QObject* o, QEvent* e)
{
    if (o == calendarWidget() && e->type() == QEvent::Show) {
        const QDate on = isBlank() ? QDate::currentDate() : date();
        calendarWidget()->setCurrentPage(on.year(), on.month());
    }
    return QDateTimeEdit::eventFilter(o, e);
}

} // namespace pm
