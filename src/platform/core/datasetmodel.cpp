/*
 * Presents a DataSet's visible rows as a Qt table, one column for each resolved ModelColumn, and
 * turns the data set's signals into the model's begin/end calls so attached views stay in step.
 * setDataSet wires those signals, and resolve() maps the column specs to field indexes whenever
 * the data set, the columns or the fields change. Typed text goes through convertForField, which
 * makes it a date, number or text as the field calls for; setData then moves the data set to the
 * edited row and writes the value. followSelection and syncViewToDataSet keep the view's current
 * index and the data set's current row together, and the syncing_ and structural_ flags stop each
 * direction from echoing the other.
 */
#include "datasetmodel.h"

#include "fieldlimits.h"

#include "db.h"
#include "error.h"
#include "roles.h"

namespace pm {

DataSetModel::DataSetModel(QObject* parent)
    : QAbstractTableModel(parent), selFlags_(QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows)
{
}

void DataSetModel::setDataSet(DataSet* ds)
{
    // The whole switch runs inside one model reset. The old connections are dropped first, so a
    // data set set earlier no longer drives this model.
    beginResetModel();
    for (const auto& c : dsConns_)
        disconnect(c);
    dsConns_.clear();
    ds_ = ds;
    if (ds) {
        // While rows come and go the view moves its current index on its own; those moves
        // must not move the data set, which is in the middle of the change.
        dsConns_ << connect(ds, &DataSet::aboutToReset, this, [this] {
            structural_ = true;
            beginResetModel();
        });
        dsConns_ << connect(ds, &DataSet::reset, this, [this] {
            // A reset can bring a different field list (reopen, new statement), so columns are
            // resolved again before the reset ends.
            resolve();
            endResetModel();
            structural_ = false;
        });
        dsConns_ << connect(ds, &DataSet::rowAboutToBeInserted, this, [this](int r) {
            structural_ = true;
            beginInsertRows({}, r, r);
        });
        dsConns_ << connect(ds, &DataSet::rowInserted, this, [this] {
            endInsertRows();
            structural_ = false;
        });
        dsConns_ << connect(ds, &DataSet::rowAboutToBeRemoved, this, [this](int r) {
            structural_ = true;
            beginRemoveRows({}, r, r);
        });
        dsConns_ << connect(ds, &DataSet::rowRemoved, this, [this] {
            endRemoveRows();
            structural_ = false;
        });
        dsConns_ << connect(ds, &DataSet::rowChanged, this, [this](int r) {
            if (cols_.isEmpty() || r < 0 || r >= rowCount())
                return;
            // If any column hides repeats, the row below also depends on this row's value. For
            // example, r=4 of 10 rows redraws rows 4 to 5, while r=9 redraws only row 9.
            bool repeats = false;
            for (const Col& c : cols_)
                repeats = repeats || c.spec.hideRepeats;
            const int last = repeats ? std::min(r + 1, rowCount() - 1) : r;
            emit dataChanged(index(r, 0), index(last, columnCount() - 1));
        });
        dsConns_ << connect(ds, &DataSet::currentChanged, this, [this] { syncViewToDataSet(); });
        dsConns_ << connect(ds, &QObject::destroyed, this, [this] {
            beginResetModel();
            // With no columns, rowCount() reports 0, so views stop reading the data set.
            cols_.clear();
            endResetModel();
        });
    }
    resolve();
    endResetModel();
    // After the reset the view has no current index, so it is placed on the data set's current
    // row.
    syncViewToDataSet();
}

void DataSetModel::setColumns(const QList<ModelColumn>& columns)
{
    beginResetModel();
    specs_ = columns;
    resolve();
    endResetModel();
    syncViewToDataSet();
}

QList<ModelColumn> DataSetModel::columns() const
{
    QList<ModelColumn> out;
    for (const Col& c : cols_)
        out << c.spec;
    return out;
}

// With no specs there is one column per data set field, in field order. With specs, each column
// keeps its place and gets -1 when there is no data set or no such field, and such a cell reads as
// null.
void DataSetModel::resolve()
{
    cols_.clear();
    if (specs_.isEmpty()) {
        if (!ds_)
            return;
        for (const QString& f : ds_->fieldNames()) {
            ModelColumn m;
            m.field = f;
            cols_.append({m, ds_->fieldIndex(f)});
        }
        return;
    }
    for (const ModelColumn& m : specs_)
        cols_.append({m, ds_ ? ds_->fieldIndex(m.field) : -1});
}

int DataSetModel::columnOf(const QString& field) const
{
    // Matched without regard to case, like DataSet's field names; the first matching column wins.
    for (int i = 0; i < cols_.size(); ++i)
        if (cols_[i].spec.field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataSetModel::setReadOnly(bool ro)
{
    if (readOnly_ == ro)
        return;
    readOnly_ = ro;
    // Editability shows in flags(), so every cell is announced as changed. An empty model is
    // skipped, because index(-1, …) would be invalid.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {});
}

bool DataSetModel::isEditable(int column) const
{
    if (readOnly_ || !ds_ || column < 0 || column >= cols_.size())
        return false;
    const Col& c = cols_[column];
    // Only a column bound to a field within the data set's field list, and not a calculated one,
    // accepts edits.
    return !c.spec.readOnly && c.field >= 0 && c.field < ds_->fieldNames().size()
           && !ds_->isCalculated(c.spec.field);
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // No columns also means no rows, so a view never sees rows without cells.
    return parent.isValid() || !ds_ || cols_.isEmpty() ? 0 : ds_->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(cols_.size()); }

QVariant DataSetModel::cell(int row, const Col& c) const
{
    return ds_ && c.field >= 0 ? ds_->value(row, c.field) : QVariant();
}

QString DataSetModel::pickLabel(const ModelColumn& col, const QVariant& code)
{
    if (code.isNull())
        return {};
    // Codes are compared by trimmed display text, so trailing padding on a stored code still finds
    // its label. An unknown code shows its own text.
    const QString key = displayText(code).trimmed();
    for (const auto& p : col.pickList)
        if (displayText(p.first).trimmed() == key)
            return p.second;
    return displayText(code);
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !ds_ || index.row() >= ds_->recordCount() || index.column() >= cols_.size())
        return {};
    const Col& c = cols_[index.column()];
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole: {
        if (c.spec.checkBox)
            return {};
        const QVariant v = cell(row, c);
        QString text = !c.spec.pickList.isEmpty() ? pickLabel(c.spec, v) : formatValue(v, c.spec.format);
        // Compares the unformatted text with the visible row above, so the blanking follows the
        // current sort and filter.
        if (c.spec.hideRepeats && row > 0 && displayText(cell(row - 1, c)) == displayText(v))
            return QString();
        return text;
    }
    case Qt::EditRole:
        return cell(row, c);
    // A spreadsheet cell gets typed data. Null stays empty, coded values get their labels, dates
    // become QDate, and numbers stay numbers. Text in a column with a number format is parsed as a
    // double when it reads as one; otherwise the raw value goes out.
    case ExportRole: {
        const QVariant v = cell(row, c);
        if (v.isNull())
            return {};
        if (!c.spec.pickList.isEmpty())
            return pickLabel(c.spec, v);
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
            || (isDateFormat(c.spec.format) && toDate(v).isValid()))
            return toDate(v);
        if (isNumberValue(v))
            return v.typeId() == QMetaType::Double ? QVariant(toNumber(v)) : v;
        if (!c.spec.format.isEmpty() && !isDateFormat(c.spec.format)) {
            bool ok = false;
            const double d = v.toString().trimmed().toDouble(&ok);
            if (ok)
                return d;
        }
        return v;
    }
    case Qt::CheckStateRole:
        if (!c.spec.checkBox)
            return {};
        // Any nonzero value shows as checked.
        return ds_->value(row, c.field).toDouble() != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        const QVariant v = cell(row, c);
        // Pick-list columns show labels, so they stay left-aligned even when the codes are
        // numbers.
        const bool number = c.spec.pickList.isEmpty()
                            && (isNumberValue(v) || (!c.spec.format.isEmpty() && !isDateFormat(c.spec.format)));
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant DataSetModel::convertForField(const QVariant& input, const Col& c, int row, QString* refusal) const
{
    // Values that are not text, such as the 0/1 from a check box, pass unchanged.
    if (input.typeId() != QMetaType::QString)
        return input;
    const QString text = input.toString();
    const QVariant old = ds_->value(row, c.field);
    const std::optional<FieldLimit> limit = InstalledFieldCatalogue().find(c.spec.field);
    const QString label = c.spec.title.isEmpty() ? c.spec.field : c.spec.title;
    // The kind comes from the value now in the cell, the column format and the installed field
    // limit. Date wins first; number follows from a numeric old value, any non-date format, or a
    // limit that is not Text.
    const bool isDate = old.typeId() == QMetaType::QDate || old.typeId() == QMetaType::QDateTime
                        || isDateFormat(c.spec.format);
    const bool isNumber = !isDate && (isNumberValue(old) || !c.spec.format.isEmpty()
                                      || (limit && limit->kind != FieldLimit::Text));
    if (!isDate && !isNumber) {
        *refusal = TextRefusal(text, label, limit);
        return refusal->isEmpty() ? QVariant(text) : QVariant();
    }
    // Blank input clears a number or date field to null.
    if (text.trimmed().isEmpty())
        return QVariant();
    if (isNumber) {
        const ParsedNumber n = ParseNumber(text, label, limit);
        *refusal = n.error;
        return n.value;
    }
    const QDateTime t = toDateTime(text.trimmed());
    if (!t.isValid())
        return QVariant();   // not a date: refused by setData
    // A typed value at 00:00 is stored as a plain date.
    return t.time() == QTime(0, 0) ? QVariant(t.date()) : QVariant(t);
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !ds_ || !isEditable(index.column()))
        return false;
    const Col& c = cols_[index.column()];
    QVariant v;
    QString refusal;
    // Check boxes write 1 or 0, not the Qt::CheckState value.
    if (role == Qt::CheckStateRole && c.spec.checkBox)
        v = value.toInt() == Qt::Checked ? 1 : 0;
    else if (role == Qt::EditRole)
        v = convertForField(value, c, index.row(), &refusal);
    else
        return false;
    if (!refusal.isEmpty()) {
        emit error(QStringLiteral("错误:") + refusal);   // the cell keeps its value
        return false;
    }
    // An invalid value from non-blank input means an unparseable date. Blank input yields null and
    // goes on to clear the field.
    if (!v.isValid() && !value.toString().trimmed().isEmpty())
        return false;   // not a date: the cell keeps its value
    try {
        // An editor closed without a change must not start an edit of its row, nor move to
        // it: leaving a new row drops it, and what was meant for the new row would then land
        // on this one (an editor left open on the row before the one just added).
        if (index.row() < ds_->recordCount() && displayText(ds_->value(index.row(), c.spec.field)) == displayText(v))
            return true;
        // moveTo posts any pending edit first. If that post is refused, the data set stays where
        // it was, so the row is checked again instead of writing to the wrong row.
        if (ds_->currentRow() != index.row()) {
            ds_->moveTo(index.row());
            if (ds_->currentRow() != index.row())
                return false;
        }
        ds_->setValue(c.spec.field, v);
    } catch (const Error& e) {
        emit error(e.text());
        return false;
    }
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Rows are numbered from 1, matching recNo().
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= cols_.size())
        return {};
    const ModelColumn& m = cols_[section].spec;
    switch (role) {
    case Qt::DisplayRole:
        return m.title.isEmpty() ? m.field : m.title;
    case FieldNameRole:
        return m.field;
    default:
        return {};
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isEditable(index.column()))
        f |= cols_[index.column()].spec.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

void DataSetModel::followSelection(QItemSelectionModel* sm, QItemSelectionModel::SelectionFlags flags)
{
    // Drops every connection from the previous selection model to this model.
    if (sm_)
        disconnect(sm_, nullptr, this, nullptr);
    sm_ = sm;
    selFlags_ = flags;
    if (!sm)
        return;
    connect(sm, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        // syncing_ means the change came from syncViewToDataSet, and structural_ means the view is
        // only reacting to rows being added or removed; neither must move the data set.
        if (syncing_ || structural_ || !ds_ || !cur.isValid() || cur.row() == ds_->currentRow())
            return;
        try {
            ds_->moveTo(cur.row());
        } catch (const Error& e) {
            emit error(e.text());
        }
        if (ds_ && ds_->currentRow() != cur.row())
            // The data set stayed where it was (a refused post): put the view back after the
            // selection model has finished its own change.
            QMetaObject::invokeMethod(this, [this] { syncViewToDataSet(); }, Qt::QueuedConnection);
    });
    syncViewToDataSet();
}

void DataSetModel::syncViewToDataSet()
{
    if (!sm_ || !ds_ || syncing_ || structural_)
        return;
    const int r = ds_->currentRow();
    // An empty data set (row -1) or a model without columns leaves the view alone.
    if (r < 0 || r >= rowCount() || columnCount() == 0)
        return;
    const QModelIndex cur = sm_->currentIndex();
    if (cur.isValid() && cur.row() == r)
        return;
    syncing_ = true;
    // Keeps the column the user was on, or column 0 when none. syncing_ stops the resulting
    // currentRowChanged from moving the data set again.
    sm_->setCurrentIndex(index(r, cur.isValid() ? cur.column() : 0), selFlags_);
    syncing_ = false;
}

} // namespace pm
