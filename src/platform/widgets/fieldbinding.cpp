/*
 * Keeps edit controls and the fields of a DataSet's current row in step, and adds two keyboard
 * helpers for forms. Each bind records an Item and connects the control's change signal to write,
 * which stores the value with setValue. The data set's reset, currentChanged and rowChanged
 * signals drive refresh, which calls show for every Item. Two flags stop the two directions from
 * feeding each other: showing_ makes write ignore signals raised while show sets a control, and
 * writing_ makes show skip the control whose own edit is being stored. Refusals go out as text
 * through refused, naming the box by a caption found in the form's labels and layouts.
 * EnterMovesNext gives Enter a Tab-like move, and orderTabsNow sets a row-by-row tab order, run
 * when the form is first shown.
 */
#include "fieldbinding.h"

#include "platform/core/fieldlimits.h"
#include "textlimit.h"

#include <memory>
#include <optional>

#include "platform/core/db.h"
#include "platform/core/error.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <algorithm>

namespace pm {

namespace {

// Returns the caption as the user reads it: mnemonic ampersands removed, outer spaces trimmed and
// trailing colons (ASCII ':' or the character 0xFF1A) chopped.
QString captionText(const QLabel* l)
{
    QString t = l->text();
    t.remove(QLatin1Char('&'));
    t = t.trimmed();
    // Repeated colons go too, e.g. "&Name::" becomes "Name".
    while (t.endsWith(QChar(0xFF1A)) || t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t.trimmed();
}

// The label set before w in the layout that holds it: the cell to its left in a grid, the
// label of a form row, the item before it in a row of boxes.
QString captionInLayout(const QLayout* layout, const QWidget* w)
{
    if (!layout)
        return {};
    // A form row whose label is not a QLabel gives no caption here, and the search continues in
    // the nested layouts below.
    if (auto* form = qobject_cast<const QFormLayout*>(layout)) {
        if (auto* l = qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(w))))
            return captionText(l);
    } else if (auto* grid = qobject_cast<const QGridLayout*>(layout)) {
        const int at = grid->indexOf(w);
        if (at >= 0) {
            int row = 0, col = 0, rows = 0, cols = 0;
            grid->getItemPosition(at, &row, &col, &rows, &cols);
            // Scans left for the nearest occupied cell and skips empty ones; the first widget
            // found decides the result: a QLabel gives its caption, any other widget gives none.
            for (int c = col - 1; c >= 0; --c)
                if (QLayoutItem* item = grid->itemAtPosition(row, c); item && item->widget()) {
                    const auto* l = qobject_cast<const QLabel*>(item->widget());
                    return l ? captionText(l) : QString();
                }
            // w sits in this grid but has no label to its left, so nested layouts are not
            // searched.
            return {};
        }
    } else if (auto* box = qobject_cast<const QBoxLayout*>(layout)) {
        const int at = box->indexOf(w);
        // Only the item directly before w counts; at index 0 there is none.
        if (at > 0)
            if (const auto* l = qobject_cast<const QLabel*>(box->itemAt(at - 1)->widget()))
                return captionText(l);
        if (at >= 0)
            return {};
    }
    // w is not a direct item of this layout, so each child layout is searched in order and the
    // first non-empty caption wins.
    for (int i = 0; i < layout->count(); ++i)
        if (const QString found = captionInLayout(layout->itemAt(i)->layout(), w); !found.isEmpty())
            return found;
    return {};
}

// What a refusal calls a box: its accessible name, else the caption the user reads beside it
// (or beside the holder it sits in), else the field's name.
QString captionOf(const QWidget* w, const QString& field)
{
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    // Walks up from w toward its window. At each level it tries a buddy label among the parent's
    // direct children, then the parent's layout, so a box inside a holder widget takes the
    // holder's caption.
    for (const QWidget* at = w; at && !at->isWindow(); at = at->parentWidget()) {
        const QWidget* parent = at->parentWidget();
        if (!parent)
            break;
        for (const QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->buddy() == at && !captionText(l).isEmpty())
                return captionText(l);
        if (const QString found = captionInLayout(parent->layout(), at); !found.isEmpty())
            return found;
    }
    // Falls back to the field name when no caption is found.
    return field;
}

} // namespace

FieldBinding::FieldBinding(DataSet* ds, QObject* parent) : QObject(parent) { setDataSet(ds); }

void FieldBinding::setDataSet(DataSet* ds)
{
    // Drops the connections to the previous data set, so a binding never follows two sets at once.
    for (const auto& c : dsConns_)
        disconnect(c);
    dsConns_.clear();
    ds_ = ds;
    if (ds) {
        dsConns_ << connect(ds, &DataSet::reset, this, &FieldBinding::refresh);
        dsConns_ << connect(ds, &DataSet::currentChanged, this, &FieldBinding::refresh);
        // A change to any row other than the current one leaves the controls alone.
        dsConns_ << connect(ds, &DataSet::rowChanged, this, [this](int row) {
            if (ds_ && row == ds_->currentRow())
                refresh();
        });
    }
    // With a null set, current() returns an empty variant, so the controls show blank, zero or
    // unchecked values.
    refresh();
}

void FieldBinding::add(QWidget* w, const QString& field, Kind kind, const QString& format, ComboMode mode)
{
    // Binding a control again replaces its earlier binding; unbind also removes the earlier change
    // handlers.
    unbind(w);
    items_.append({w, field, format, kind, mode});
    // The control shows the current row's value at once.
    show(items_.last());
}

void FieldBinding::unbind(QWidget* w)
{
    for (int i = items_.size() - 1; i >= 0; --i)
        if (items_[i].w == w) {
            // Disconnects every connection from w whose receiver or context is this binding, which
            // covers all the lambdas bind connected.
            disconnect(w, nullptr, this, nullptr);
            items_.removeAt(i);
        }
}

void FieldBinding::bind(QLineEdit* w, const QString& field, const QString& format)
{
    add(w, field, Line, format);
    const std::optional<FieldLimit> limit = InstalledFieldCatalogue().find(field);
    // The box counts as numeric when it has a non-date format or the catalogue gives the field a
    // non-text kind; only text boxes get a length cap.
    const bool number = (!format.isEmpty() && !isDateFormat(format)) || (limit && limit->kind != FieldLimit::Text);
    if (!number && limit && limit->length > 0)
        LimitTextLength(w, limit->length);   // typing stops at what the column holds
    // What the row held before this round of typing, put back when the box is left refused.
    auto before = std::make_shared<std::optional<QVariant>>();
    connect(w, &QLineEdit::textEdited, this, [this, w, format, field, limit, number, before](const QString& text) {
        QVariant v = text;
        if (number) {
            // Captured only once per round, and only from an open, non-empty set.
            if (!*before && ds_ && ds_->isOpen() && !ds_->isEmpty())
                *before = ds_->value(field);
            // Half a number ("-", "1e") is not written; leaving the box says what is wrong.
            const ParsedNumber n = ParseNumber(text, field, limit);
            // A failed parse writes nothing, so the row keeps the last value that did parse.
            if (!n.ok)
                return;
            v = n.value;
        } else if (isDateFormat(format)) {
            const QDateTime t = toDateTime(text.trimmed());
            // For a date format, blank text becomes null, parseable text becomes its date, and
            // other text is passed on as typed for the data set to judge.
            v = text.trimmed().isEmpty() ? QVariant() : (t.isValid() ? QVariant(t.date()) : QVariant(text));
        }
        write(w, v);
    });
    if (number) {
        connect(w, &QLineEdit::editingFinished, this, [this, w, field, limit, before] {
            // Leaving the box parses the text again, this time with the caption the user sees, so
            // the error message names the box.
            const ParsedNumber n = ParseNumber(w->text(), captionOf(w, field), limit);
            const std::optional<QVariant> old = *before;
            // Cleared before any return, so the next round captures a fresh value.
            before->reset();
            if (n.ok)
                return;
            emit refused(QStringLiteral("错误:") + n.error);
            // Puts the pre-typing value back into the row, then redisplays it in the box.
            if (old)
                write(w, *old);
            for (const Item& it : items_)
                if (it.w == w)
                    show(it);   // back to what the row holds
        });
    }
}

void FieldBinding::bind(QDateTimeEdit* w, const QString& field)
{
    // Set only when the caller gave none; a single space makes the minimum date read as blank.
    if (w->specialValueText().isEmpty())
        w->setSpecialValueText(QStringLiteral(" "));   // the minimum stands for "no date"
    add(w, field, DateTime);
    connect(w, &QDateTimeEdit::dateTimeChanged, this, [this, w](const QDateTime& t) {
        // At or below the minimum means null; the full date-time is stored only when the editor
        // shows time sections, otherwise only the date.
        if (t <= w->minimumDateTime())
            write(w, QVariant());
        else if (w->displayedSections() & QDateTimeEdit::TimeSections_Mask)
            write(w, t);
        else
            write(w, t.date());
    });
}

void FieldBinding::bind(QDoubleSpinBox* w, const QString& field)
{
    add(w, field, Double);
    // Each step of the spin box is written at once.
    connect(w, &QDoubleSpinBox::valueChanged, this, [this, w](double d) { write(w, d); });
}

void FieldBinding::bind(QSpinBox* w, const QString& field)
{
    add(w, field, Int);
    connect(w, &QSpinBox::valueChanged, this, [this, w](int i) { write(w, i); });
}

void FieldBinding::bind(QCheckBox* w, const QString& field)
{
    add(w, field, Check);
    // Stored as 1 or 0.
    connect(w, &QCheckBox::toggled, this, [this, w](bool on) { write(w, on ? 1 : 0); });
}

void FieldBinding::bind(QComboBox* w, const QString& field, ComboMode mode)
{
    add(w, field, Combo, {}, mode);
    if (mode == ByCode) {
        connect(w, &QComboBox::currentIndexChanged, this, [this, w](int i) {
            // Index -1, when the box is cleared, stores null.
            write(w, i < 0 ? QVariant() : w->itemData(i));
        });
    } else {
        // ByText stores the text, including text typed into an editable combo.
        connect(w, &QComboBox::currentTextChanged, this, [this, w](const QString& text) { write(w, text); });
    }
}

void FieldBinding::write(QWidget* w, const QVariant& v)
{
    // Signals raised by show setting a control must not be written back.
    if (showing_)
        return;
    // Only the first Item for w is used; add keeps at most one per widget.
    for (const Item& it : items_) {
        if (it.w != w)
            continue;
        // While setValue runs, any refresh it triggers skips w, so the text and cursor the user is
        // typing are not overwritten.
        writing_ = w;
        try {
            if (!ds_)
                throw Error(QStringLiteral("错误:数据集没有打开"));
            ds_->setValue(it.field, v);
        } catch (const Error& e) {
            // Cleared before show so the refused control is repainted with the row's value.
            writing_ = nullptr;
            emit refused(e.text());
            show(it);   // back to what the row holds
            return;
        }
        writing_ = nullptr;
        return;
    }
}

QVariant FieldBinding::current(const Item& it) const
{
    // Returns an empty variant for a null, closed or empty set, or for a field the set lacks.
    if (!ds_ || !ds_->isOpen() || ds_->isEmpty() || !ds_->hasField(it.field))
        return {};
    return ds_->value(it.field);
}

void FieldBinding::show(const Item& it)
{
    // A destroyed control leaves a null QPointer and is skipped.
    if (!it.w || it.w == writing_)
        return;
    const QVariant v = current(it);
    showing_ = true;
    switch (it.kind) {
    case Line: {
        auto* w = static_cast<QLineEdit*>(it.w.data());
        const QString text = formatValue(v, it.format);
        // Setting only on a real difference keeps the cursor and selection of a box in use.
        if (w->text() != text)
            w->setText(text);
        break;
    }
    case DateTime: {
        auto* w = static_cast<QDateTimeEdit*>(it.w.data());
        const QDateTime t = toDateTime(v);
        // An invalid or null date shows the minimum, which the special value text displays as
        // blank.
        w->setDateTime(t.isValid() ? t : w->minimumDateTime());
        break;
    }
    case Double:
        static_cast<QDoubleSpinBox*>(it.w.data())->setValue(toNumber(v));
        break;
    case Int:
        // Rounds to the nearest integer, e.g. 2.5 becomes 3.
        static_cast<QSpinBox*>(it.w.data())->setValue(int(std::lround(toNumber(v))));
        break;
    case Check: {
        // Numbers count as checked when non-zero; text only when it is "1" or "true" in any case.
        const bool on = isNumberValue(v) ? v.toDouble() != 0 : (v.toString().trimmed() == QLatin1String("1")
                                                                 || v.toString().trimmed().toLower() == QLatin1String("true"));
        static_cast<QCheckBox*>(it.w.data())->setChecked(on);
        break;
    }
    case Combo: {
        auto* w = static_cast<QComboBox*>(it.w.data());
        int at = -1;
        // A null value leaves no item selected.
        if (!v.isNull()) {
            const QString key = displayText(v).trimmed();
            // Compares trimmed display texts, the item data for ByCode and the item text for
            // ByText, and the first match wins; e.g. with ByCode the value 2 selects the item
            // whose data is 2.
            for (int i = 0; i < w->count() && at < 0; ++i)
                if ((it.mode == ByCode ? displayText(w->itemData(i)) : w->itemText(i)).trimmed() == key)
                    at = i;
        }
        w->setCurrentIndex(at);
        // An editable ByText combo still shows a value that matches no item, as its edit text.
        if (at < 0 && w->isEditable() && it.mode == ByText)
            w->setEditText(displayText(v));
        break;
    }
    }
    showing_ = false;
}

void FieldBinding::refresh()
{
    for (const Item& it : items_)
        show(it);
}

namespace {

class EnterMovesNext : public QObject {
public:
    // Owned by the form, so it is deleted with it. The filter sits on the whole application
    // because key presses go to the focused child, not to the form.
    explicit EnterMovesNext(QWidget* form) : QObject(form), form_(form)
    {
        setObjectName(QStringLiteral("pmEnterMovesNext"));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Only plain Return or Enter counts; the keypad modifier is allowed so the keypad's Enter
        // also moves on.
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        // Acts only for the focused widget inside this form, so the filters of other forms let it
        // pass.
        if (!w || !form_ || w != QApplication::focusWidget() || !form_->isAncestorOf(w))
            return false;
        // Walks from the widget up to the form; list views, text editors, buttons and anything
        // marked pmKeepEnter keep their own Enter.
        for (QWidget* p = w; p && p != form_; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QTextEdit*>(p) || qobject_cast<QPlainTextEdit*>(p)
                || qobject_cast<QAbstractButton*>(p) || p->property("pmKeepEnter").toBool())
                return false;
        // The event is consumed below, so the line edit would never emit returnPressed itself; it
        // is emitted here instead.
        if (auto* line = qobject_cast<QLineEdit*>(w))
            emit line->returnPressed();
        if (QApplication::focusWidget() != w)
            return true;   // the line's own handler moved the focus already
        // Follows the focus chain from w, skipping controls outside the form, disabled, hidden,
        // without Tab focus or with a focus proxy, and stops after one full circle.
        for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
            if (!form_->isAncestorOf(next) || !next->isEnabled() || !next->isVisible()
                || !(next->focusPolicy() & Qt::TabFocus) || next->focusProxy())
                continue;
            next->setFocus(Qt::TabFocusReason);
            break;
        }
        // The key is consumed even when no next control was found.
        return true;
    }

private:
    QPointer<QWidget> form_;
};

} // namespace

namespace {

void orderTabsNow(QWidget* form)
{
    struct Stop {
        QWidget* w;
        QRect r;
    };
    QList<Stop> stops;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Only controls that take Tab focus, are visible in the form and are not windows or
        // proxied count as stops.
        if (!(w->focusPolicy() & Qt::TabFocus) || w->isWindow() || !w->isVisibleTo(form) || w->focusProxy())
            continue;
        bool inner = false;   // the editor of a spin or combo box, a grid's cell editor
        // A control inside a spin box, combo box, item view or nested window is skipped, so the
        // compound control is one stop.
        for (QWidget* p = w->parentWidget(); p && p != form && !inner; p = p->parentWidget())
            inner = qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p)
                    || p->isWindow();
        if (!inner)
            stops << Stop{w, QRect(w->mapTo(form, QPoint(0, 0)), w->size())};
    }
    // Stable, so controls with the same vertical centre keep their discovery order until the row
    // sort below.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.r.center().y() < b.r.center().y(); });
    // A control starts a new row when its middle lies below the row's first control.
    QList<QList<Stop>> rows;
    for (const Stop& s : stops) {
        // e.g. if a row starts with a control spanning y 10 to 30, a control centred at 25 joins
        // that row and one centred at 40 starts the next.
        if (rows.isEmpty() || s.r.center().y() > rows.last().first().r.bottom())
            rows.append(QList<Stop>());
        rows.last() << s;
    }
    QWidget* prev = nullptr;
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const Stop& a, const Stop& b) { return a.r.x() < b.r.x(); });
        for (const Stop& s : row) {
            // Chains the stops pairwise in row order, so Tab runs from the last control of a row
            // to the first of the next.
            if (prev)
                QWidget::setTabOrder(prev, s.w);
            prev = s.w;
        }
    }
}

class TabOrderOnShow : public QObject {
public:
    explicit TabOrderOnShow(QWidget* form) : QObject(form)
    {
        setObjectName(QStringLiteral("pmTabOrderOnShow"));
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Acts only on the form's first Show. It removes itself, sets the order and deletes
        // itself, so the order is computed once, when every control has its place.
        if (e->type() == QEvent::Show && o == parent()) {
            auto* form = static_cast<QWidget*>(o);
            form->removeEventFilter(this);
            orderTabsNow(form);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void TabInLayoutOrder(QWidget* form)
{
    // A pending first-show ordering makes this a no-op; once that has run and its object is gone,
    // a later call orders the tabs again at once.
    if (!form || form->findChild<QObject*>(QStringLiteral("pmTabOrderOnShow"), Qt::FindDirectChildrenOnly))
        return;
    if (form->isVisible())
        orderTabsNow(form);
    else
        new TabOrderOnShow(form);
}

void installEnterMovesNext(QWidget* form)
{
    // One filter per form, found by its object name.
    if (form && !form->findChild<QObject*>(QStringLiteral("pmEnterMovesNext"), Qt::FindDirectChildrenOnly))
        new EnterMovesNext(form);
}

} // namespace pm
