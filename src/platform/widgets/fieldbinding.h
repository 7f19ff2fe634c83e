#pragma once
#include "platform/core/dataset.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace pm {

// Binds edit controls to fields of a DataSet's current row, both ways: a control shows the
// current row's value and the user's change goes straight into the row (the data set goes to
// Edit, or appends a row when it is empty). A null date shows as a blank date editor.
class FieldBinding : public QObject {
    Q_OBJECT
public:
    enum ComboMode { ByText, ByCode };   // ByCode stores the item's data, shows its text

    explicit FieldBinding(DataSet* ds = nullptr, QObject* parent = nullptr);
    void setDataSet(DataSet* ds);
    DataSet* dataSet() const { return ds_; }

    void bind(QLineEdit* w, const QString& field, const QString& format = {});
    void bind(QDateTimeEdit* w, const QString& field);   // QDateEdit too
    void bind(QDoubleSpinBox* w, const QString& field);
    void bind(QSpinBox* w, const QString& field);
    void bind(QCheckBox* w, const QString& field);
    void bind(QComboBox* w, const QString& field, ComboMode mode = ByText);
    void unbind(QWidget* w);

    void refresh();   // shows the current row in every control

signals:
    void refused(const QString& text);   // the data set refused a change (closed, read-only field)

private:
    enum Kind { Line, DateTime, Double, Int, Check, Combo };
    struct Item {
        QPointer<QWidget> w;
        QString field;
        QString format;
        Kind kind;
        ComboMode mode = ByText;
    };
    void add(QWidget* w, const QString& field, Kind kind, const QString& format = {}, ComboMode mode = ByText);
    void show(const Item& it);
    void write(QWidget* w, const QVariant& v);
    QVariant current(const Item& it) const;

    QPointer<DataSet> ds_;
    QList<Item> items_;
    QList<QMetaObject::Connection> dsConns_;
    bool showing_ = false;
    QWidget* writing_ = nullptr;
};

// Enter or Return in a control of the form moves the focus on as Tab does (a line edit still
// emits returnPressed first). Multi-line editors, grids, buttons and widgets with the property
// "pmKeepEnter" set keep their own Enter.
void installEnterMovesNext(QWidget* form);

// Tab (and so Enter) walks the form's controls as they are laid out: row by row from the top,
// left to right in a row, each grid or compound box one stop. Set when the form is first shown,
// when every control has its place.
void TabInLayoutOrder(QWidget* form);

} // namespace pm
