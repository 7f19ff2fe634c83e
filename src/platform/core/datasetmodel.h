#pragma once
#include "dataset.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QList>
#include <QPair>
#include <QPointer>

namespace pm {

// How one column of a model shows a field.
struct ModelColumn {
    QString field;
    QString title;                              // the field name when empty
    QString format;                             // display format, see formatValue()
    QList<QPair<QVariant, QString>> pickList;   // coded values shown by their labels
    bool readOnly = false;
    bool checkBox = false;                      // a 0/1 flag shown and edited as a check box
    bool hideRepeats = false;                   // a value equal to the row above shows blank
};

// A table model over a DataSet. DisplayRole is formatted, EditRole raw, ExportRole what a
// spreadsheet cell gets; edits go to the data set's current row.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);

    void setDataSet(DataSet* ds);
    DataSet* dataSet() const { return ds_; }
    // Empty: every field of the data set, titled by its name.
    void setColumns(const QList<ModelColumn>& columns);
    QList<ModelColumn> columns() const;
    const ModelColumn& column(int c) const { return cols_.at(c).spec; }
    int columnOf(const QString& field) const;
    void setReadOnly(bool ro);
    bool isReadOnly() const { return readOnly_; }
    bool isEditable(int column) const;

    // Keeps the data set's current row and a view's current index in step, both ways. A move
    // the data set refuses (its pending row cannot be posted) puts the view back and emits error.
    void followSelection(QItemSelectionModel* sm, QItemSelectionModel::SelectionFlags flags =
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    void setSelectionFlags(QItemSelectionModel::SelectionFlags flags) { selFlags_ = flags; }

    // The label of a coded value, or the value's own text when the list has no such code.
    static QString pickLabel(const ModelColumn& col, const QVariant& code);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void error(const QString& text);

private:
    struct Col {
        ModelColumn spec;
        int field = -1;   // resolved against the data set, -1 when it has no such field
    };
    void rebuild();
    void resolve();
    void syncViewToDataSet();
    QVariant cell(int row, const Col& c) const;
    // The typed text as the field's value; an invalid QVariant and the reason when refused.
    QVariant convertForField(const QVariant& input, const Col& c, int row, QString* refusal) const;

    QPointer<DataSet> ds_;
    QList<ModelColumn> specs_;
    QList<Col> cols_;
    bool readOnly_ = false;
    QPointer<QItemSelectionModel> sm_;
    QItemSelectionModel::SelectionFlags selFlags_;
    bool syncing_ = false;
    bool structural_ = false;   // the data set is adding, removing or replacing rows
    QList<QMetaObject::Connection> dsConns_;
};

} // namespace pm
