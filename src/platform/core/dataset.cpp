/*
 * Holds a statement's result, or columns given in code, as one ColumnStore per field, and reaches
 * a row through two index layers: rows_ maps a physical row to its storage slot, and view_ maps a
 * visible position to a physical row once filters and sort have run. The current row cur_ is a
 * view position, and edit, insert, post and cancel work on it through state_, modified_ and a
 * backup_ of its values. Filter tests, master links and sort keys rebuild view_ through
 * computeView, and installView then announces the change while keeping the same physical record
 * current where it can. Calculated and lookup fields are numbered after the stored fields and are
 * computed on each read. Helpers at the end turn values into display text and apply number and
 * date formats.
 */
#include "dataset.h"

#include "db.h"
#include "error.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace pm {

namespace {

// Both build the Error that is thrown for an unknown field name or a closed set; noField appends
// the name, so the message shows which field was asked for.
Error noField(const QString& name) { return Error(QStringLiteral("错误:字段不存在: ") + name); }
Error notOpen() { return Error(QStringLiteral("错误:数据集没有打开")); }

// One value reduced to what ordering needs, computed once per row before sorting.
struct Key {
    int kind = 0;   // 0 null, 1 number, 2 date, 3 text: unlike kinds order by kind
    double num = 0;
    qint64 ms = 0;
    QString text;
};

// Every integer and real type becomes a double of kind 1, so an int 3 and a double 2.5 compare as
// numbers. QDate and QDateTime share kind 2 as milliseconds, so they order on one scale.
// Everything else, bools included, orders by its text.
Key makeKey(const QVariant& v)
{
    Key k;
    if (v.isNull())
        return k;
    if (isNumberValue(v)) {
        k.kind = 1;
        k.num = v.toDouble();
    } else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
        k.kind = 2;
        k.ms = toDateTime(v).toMSecsSinceEpoch();
    } else {
        k.kind = 3;
        k.text = v.toString();
    }
    return k;
}

// Unlike kinds order by kind alone: null, then number, then date, then text, whatever the values
// are. Callers only test the sign, so the wider results of QString::compare are fine.
int compareKeys(const Key& a, const Key& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case 1: return a.num < b.num ? -1 : (a.num > b.num ? 1 : 0);
    case 2: return a.ms < b.ms ? -1 : (a.ms > b.ms ? 1 : 0);
    case 3: return a.text.compare(b.text);
    default: return 0;
    }
}

// Values are equal as a user sees them. For example, 3 and 3.0 match through toNumber, null
// matches "  ", and "12" matches 12 by parsing. Null never matches 0, because "0" is not blank and
// the null check then fails.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (isNumberValue(a) && isNumberValue(b))
        return toNumber(a) == toNumber(b);
    if (a.isNull() != b.isNull() && (a.isNull() ? b : a).toString().trimmed().isEmpty())
        return true;   // null and an empty text are the same to a user
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumberValue(a) || isNumberValue(b)) {
        bool ok1 = false, ok2 = false;
        const double x = a.toString().trimmed().toDouble(&ok1), y = b.toString().trimmed().toDouble(&ok2);
        if (ok1 && ok2)
            return roundTo(x, 8) == roundTo(y, 8);
    }
    // The last resort compares display forms, so dates and bools match their printed texts.
    return displayText(a).trimmed() == displayText(b).trimmed();
}

} // namespace

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() = default;

// ---- opening -------------------------------------------------------------------------------

int DataSet::open(Db& db, const QString& sql, const QVariantList& binds)
{
    // Closing first bumps closings_, which tells text filters that text numbers from the old
    // columns no longer hold.
    close();
    db_ = &db;
    sql_ = sql;
    binds_ = binds;

    QStringList names;
    std::vector<ColumnStore> cols;
    // Loading goes into locals before any signal, so aboutToReset and reset bracket only the swap
    // of the new columns.
    const int count = db.loadColumns(sql, binds, &names, &cols);

    emit aboutToReset();
    names_ = names;
    cols_ = std::move(cols);
    // Physical row i starts out using slot i, because every column was filled in load order.
    rows_.resize(size_t(count));
    std::iota(rows_.begin(), rows_.end(), 0);
    resetStorage();
    open_ = true;
    try {
        // The filter hook may throw. The set is then already open, with its new columns in place.
        view_ = computeView();
    } catch (...) {
        view_.resize(rows_.size());   // a failing filter shows every row rather than none
        std::iota(view_.begin(), view_.end(), 0);
        emit reset();
        announceCurrent(view_.empty() ? -1 : 0, -1, true);
        // The error still reaches the caller, but only after the view shows every row and the
        // cursor is set.
        throw;
    }
    emit reset();
    announceCurrent(view_.empty() ? -1 : 0, -1, true);
    // Returns the visible count, which a filter may make smaller than the number of loaded rows.
    return recordCount();
}

// Plain copies are handed to open, so it gets values that do not depend on the members it assigns.
int DataSet::reopen()
{
    if (!db_)
        throw notOpen();
    Db& db = *db_;
    const QString sql = sql_;
    const QVariantList binds = binds_;
    return open(db, sql, binds);
}

// The new binds are only used by the next open or reopen.
void DataSet::setParams(const QVariantList& binds) { binds_ = binds; }

void DataSet::close()
{
    // Counts every call, even on a set that is already closed, so any cached text numbers are
    // invalidated.
    ++closings_;
    // Nothing is loaded, so no empty reset pair is emitted.
    if (!open_ && rows_.empty() && names_.isEmpty())
        return;
    emit aboutToReset();
    // A pending edit or new row is dropped here without calling the post or cancel hooks.
    const bool wasEditing = state_ != Browse;
    state_ = Browse;
    modified_ = false;
    backup_.clear();
    open_ = false;
    names_.clear();
    cols_.clear();
    rows_.clear();
    view_.clear();
    resetStorage();
    cur_ = -1;
    eof_ = bof_ = true;
    emit reset();
    if (wasEditing)
        emit stateChanged(state_);
    emit currentChanged(-1);
}

// Makes an empty in-memory set. With db_ null, reopen throws notOpen and followMaster does
// nothing.
void DataSet::setColumns(const QStringList& names)
{
    close();
    db_ = nullptr;
    sql_.clear();
    emit aboutToReset();
    names_ = names;
    cols_.assign(size_t(names.size()), ColumnStore());
    resetStorage();
    open_ = true;
    emit reset();
    announceCurrent(-1, -1, true);
}

// The given values are padded with nulls, or cut, to the number of stored fields.
void DataSet::appendRow(const QVariantList& values)
{
    if (!open_)
        throw notOpen();
    QVariantList row = values;
    row.resize(names_.size());
    rows_.push_back(addSlot(row));
    // When a filter, master test or sort is active, the whole view is rebuilt, so the new row
    // lands at its sorted place or stays hidden.
    if (filter_ || masterTest_ || !sortKeys_.empty()) {
        refreshView();
        return;
    }
    const int at = recordCount();
    emit rowAboutToBeInserted(at);
    view_.push_back(int(rows_.size()) - 1);
    emit rowInserted(at);
    // The first row appended to an empty set becomes current.
    if (cur_ < 0)
        announceCurrent(0, -1, true);
}

// Each column grows by one cell, so all columns keep the same length and the new slot is the last
// cell's index. With no columns, the row count is used so that each row still gets its own number.
int DataSet::addSlot(const QVariantList& values)
{
    for (size_t f = 0; f < cols_.size(); ++f)
        cols_[f].append(values.value(int(f)));
    return cols_.empty() ? int(rows_.size()) : cols_[0].size() - 1;
}

QVariantList DataSet::slotValues(int slot) const
{
    QVariantList out;
    out.reserve(int(cols_.size()));
    for (const ColumnStore& c : cols_)
        out.append(c.at(slot));
    return out;
}

// Fields missing from values are set to null, because QList::value returns a default past the end.
void DataSet::setSlotValues(int slot, const QVariantList& values)
{
    for (size_t f = 0; f < cols_.size(); ++f)
        cols_[f].set(slot, values.value(int(f)));
}

void DataSet::resetStorage()
{
    // The index is keyed by lowercase name, so field lookups ignore case.
    index_.clear();
    for (int i = 0; i < names_.size(); ++i) {
        const QString key = names_[i].toLower();
        // When names repeat, the first field with that name keeps it.
        if (!index_.contains(key))
            index_.insert(key, i);
    }
    // insert overwrites, so a calculated field named like a stored one shadows it. Calculated
    // fields survive a reopen because they are re-added here.
    for (size_t k = 0; k < derived_.size(); ++k)
        index_.insert(derived_[k].name.toLower(), names_.size() + int(k));
    // A sort on a field the new statement no longer has is dropped; a closed set keeps it.
    sortKeys_.clear();
    // The saved sort text is parsed again against the new field names.
    if (!sortText_.isEmpty() && !names_.isEmpty()) {
        const auto parts = sortText_.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& p : parts) {
            const QStringList w = p.simplified().split(QLatin1Char(' '));
            const int f = fieldIndex(w.value(0));
            // One unknown field drops the whole sort, not just that part of it.
            if (f < 0) {
                sortKeys_.clear();
                sortText_.clear();
                break;
            }
            // Only DESC, in any case, sorts downward; any other word sorts upward.
            sortKeys_.push_back({f, w.value(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
        }
    }
}

// ---- fields --------------------------------------------------------------------------------

int DataSet::fieldIndex(const QString& name) const { return index_.value(name.trimmed().toLower(), -1); }

QStringList DataSet::fieldNames() const
{
    QStringList out = names_;
    for (const Derived& d : derived_)
        out << d.name;
    return out;
}

// Stored fields hold indexes 0 to names_.size()-1. An unknown name gives -1 and so is not
// calculated.
bool DataSet::isCalculated(const QString& name) const { return fieldIndex(name) >= names_.size(); }

int DataSet::fieldOrThrow(const QString& name) const
{
    const int f = fieldIndex(name);
    if (f < 0)
        throw noField(name);
    return f;
}

// row is a view position. Out-of-range rows, negative fields and unknown calculated indexes give
// null instead of throwing.
QVariant DataSet::rawValue(int row, int field) const
{
    if (row < 0 || row >= recordCount() || field < 0)
        return {};
    if (field < names_.size())
        return cols_[size_t(field)].at(slotOf(row));
    const size_t k = size_t(field - names_.size());
    if (k >= derived_.size())
        return {};
    // The calculated field's function runs on every read, and no result is cached.
    return derived_[k].fn(*this, row);
}

QVariant DataSet::value(int row, int field) const { return rawValue(row, field); }
QVariant DataSet::value(int row, const QString& name) const { return rawValue(row, fieldOrThrow(name)); }
QVariant DataSet::value(const QString& name) const { return rawValue(cur_, fieldOrThrow(name)); }

QString DataSet::asString(const QString& name) const { return displayText(value(name)); }

// Reals go through toNumber and then lround, which rounds half away from zero. Texts are parsed,
// so " 2.5 " gives 3, and a text that does not parse gives 0.
int DataSet::asInt(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return int(std::lround(toNumber(v)));
    if (isNumberValue(v))
        return v.toInt();
    return int(std::lround(v.toString().trimmed().toDouble()));
}

// Texts are parsed and rounded to 8 places; every other type is left to toNumber.
double DataSet::asDouble(const QString& name) const
{
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QString)
        return roundTo(v.toString().trimmed().toDouble(), 8);
    return toNumber(v);
}

QDate DataSet::asDate(const QString& name) const { return toDate(value(name)); }

// A QVariant bool gives "true" as text and so reads true. A text such as "yes" reads false.
bool DataSet::asBool(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return false;
    if (isNumberValue(v))
        return v.toDouble() != 0;
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("1") || s == QLatin1String("true");
}

// Writes to the current row. Entering Edit first takes the backup that cancel restores.
void DataSet::setValue(const QString& name, const QVariant& v)
{
    if (!open_)
        throw notOpen();
    const int f = fieldOrThrow(name);
    if (f >= names_.size())
        throw Error(QStringLiteral("错误:计算字段不能修改: ") + name);
    if (state_ == Browse)
        edit();
    cols_[size_t(f)].set(slotOf(cur_), v);
    // Marks the row as changed, so leaving it posts the edit instead of cancelling it.
    modified_ = true;
    emit rowChanged(cur_);
}

// ---- moving --------------------------------------------------------------------------------

void DataSet::announceCurrent(int row, int beforePhysical, bool force)
{
    // eof_ and bof_ are both true only when the view is empty. currentChanged is always emitted,
    // but scrolled and afterScroll only when the physical record changed or force is set.
    cur_ = row;
    eof_ = bof_ = view_.empty();
    emit currentChanged(cur_);
    if (force || currentPhysical() != beforePhysical) {
        // Master links listen to scrolled, so detail sets follow only real record changes.
        emit scrolled();
        if (afterScroll)
            afterScroll(*this);
    }
}

void DataSet::moveTo(int row)
{
    if (row < 0 || row >= recordCount())
        return;
    // Staying on the same row clears eof_ and bof_ and keeps any edit open.
    if (row == cur_) {
        eof_ = bof_ = false;
        return;
    }
    // Leaving an untouched new row drops it, which shifts the rows after it.
    if (state_ == Insert && !modified_ && row > cur_)
        --row;
    // Posting may throw from beforePost, which leaves the cursor where it was.
    checkBrowseMode();
    if (isEmpty())
        return;
    const int before = currentPhysical();
    // The clamp covers a view made shorter by a dropped new row.
    announceCurrent(std::clamp(row, 0, recordCount() - 1), before, false);
}

// After first, bof_ is true, and eof_ is true only when the set is empty.
void DataSet::first()
{
    if (!isEmpty())
        moveTo(0);
    bof_ = true;
    eof_ = isEmpty();
}

void DataSet::last()
{
    if (!isEmpty())
        moveTo(recordCount() - 1);
    eof_ = true;
    bof_ = isEmpty();
}

// At the last row, next still leaves edit mode and only sets eof_. A loop that runs until eof ends
// there.
void DataSet::next()
{
    if (cur_ + 1 < recordCount()) {
        moveTo(cur_ + 1);
        return;
    }
    checkBrowseMode();
    eof_ = true;
}

void DataSet::prior()
{
    if (cur_ > 0) {
        moveTo(cur_ - 1);
        return;
    }
    checkBrowseMode();
    bof_ = true;
}

// ---- editing -------------------------------------------------------------------------------

void DataSet::setState(State s)
{
    // Signals are sent only on a real change of state.
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged(s);
}

void DataSet::edit()
{
    if (!open_)
        throw notOpen();
    if (state_ != Browse)
        return;
    // Editing an empty set starts a new row instead.
    if (isEmpty()) {
        append();
        return;
    }
    backup_ = slotValues(slotOf(cur_));
    modified_ = false;
    setState(Edit);
}

void DataSet::checkBrowseMode()
{
    if (state_ == Browse)
        return;
    // Posting can throw if beforePost refuses. Cancelling an untouched new row removes it.
    if (modified_)
        post();
    else
        cancel();
}

void DataSet::post()
{
    if (state_ == Browse)
        return;
    // Any throw propagates before the state changes. afterPost runs only once the set is in
    // Browse.
    if (beforePost)
        beforePost(*this);   // a refusal leaves the row in Edit/Insert with the user's values
    backup_.clear();
    modified_ = false;
    setState(Browse);
    if (afterPost)
        afterPost(*this);
}

void DataSet::cancel()
{
    if (state_ == Browse)
        return;
    const int row = cur_;
    // A new row is not restored from the backup but removed entirely.
    if (state_ == Insert) {
        dropCurrentRow();
        return;
    }
    setSlotValues(slotOf(row), backup_);
    backup_.clear();
    modified_ = false;
    setState(Browse);
    emit rowChanged(row);
}

void DataSet::enterNewRow(int at)
{
    // at is a view position. phys is the physical index of the row now at that position, or the
    // end of rows_ when appending.
    const int phys = at < recordCount() ? physical(at) : int(rows_.size());
    // Physical indexes from phys up shift by one to make room. For example, view [0,2,1] with an
    // insert at position 1 gives phys 2 and [0,3,1], and then [0,2,3,1] once the new row is
    // placed.
    if (phys < int(rows_.size()))
        for (int& p : view_)
            if (p >= phys)
                ++p;
    // The new row gets a fresh slot with every stored field null.
    rows_.insert(rows_.begin() + phys, addSlot(QVariantList(names_.size())));
    emit rowAboutToBeInserted(at);
    view_.insert(view_.begin() + at, phys);
    emit rowInserted(at);
    cur_ = at;
    modified_ = false;
    backup_.clear();
    setState(Insert);
    emit currentChanged(cur_);
    if (onNewRecord) {
        try {
            // If the hook throws, the half-made row is dropped before the error goes on.
            onNewRecord(*this);
        } catch (...) {
            cancel();
            throw;
        }
        emit rowChanged(cur_);
    }
    // Defaults from the hook alone do not make the row worth keeping.
    modified_ = false;
    eof_ = bof_ = false;
    emit scrolled();
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::append()
{
    if (!open_)
        throw notOpen();
    checkBrowseMode();
    enterNewRow(recordCount());
}

void DataSet::insert()
{
    if (!open_)
        throw notOpen();
    checkBrowseMode();
    // A new row goes in at the current position, or at 0 when nothing is current.
    enterNewRow(std::max(cur_, 0));
}

void DataSet::remove()
{
    if (!open_)
        throw notOpen();
    // Deleting an unposted new row just cancels it, and beforeDelete is not called.
    if (state_ == Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw Error(QStringLiteral("错误:没有可删除的记录"));
    // The hook refuses by throwing, which happens before anything is touched.
    if (beforeDelete)
        beforeDelete(*this);   // a refusal leaves everything as it was
    dropCurrentRow();
}

void DataSet::dropCurrentRow()
{
    const int row = cur_;
    // Only the rows_ entry goes away. The row's cells stay in the column stores, so the slot
    // numbers of other rows do not change.
    const int phys = physical(row);
    backup_.clear();
    modified_ = false;
    emit rowAboutToBeRemoved(row);
    rows_.erase(rows_.begin() + phys);
    view_.erase(view_.begin() + row);
    // Physical indexes above the removed one move down to match the shortened rows_.
    for (int& p : view_)
        if (p > phys)
            --p;
    emit rowRemoved(row);
    setState(Browse);
    // The row that moved into the old position becomes current, or the new last row when the last
    // row was removed.
    announceCurrent(view_.empty() ? -1 : std::min(row, recordCount() - 1), -1, true);
}

// ---- derived fields ------------------------------------------------------------------------

void DataSet::addCalculatedField(const QString& name, RowValue fn)
{
    emit aboutToReset();
    derived_.push_back({name, std::move(fn)});
    // The new field's index follows the stored fields and any earlier calculated ones. The reset
    // pair lets views pick up the extra column.
    index_.insert(name.toLower(), names_.size() + int(derived_.size()) - 1);
    emit reset();
    if (open_)
        emit currentChanged(cur_);
}

void DataSet::addLookupField(const QString& name, const QString& keyField, const QHash<QString, QVariant>& map)
{
    // Keys are matched by trimmed display text, so 7, 7.0 and "7" all look up "7". A null key
    // gives null.
    addCalculatedField(name, [keyField, map](const DataSet& ds, int row) {
        const QVariant key = ds.value(row, keyField);
        return key.isNull() ? QVariant() : map.value(displayText(key).trimmed());
    });
}

void DataSet::addLookupField(const QString& name, const QString& keyField, DataSet* source,
                             const QString& sourceKeyField, const QString& resultField)
{
    // The source's rows are indexed once and again after any change to them.
    struct Cache {
        bool valid = false;
        QHash<QString, QVariant> map;
    };
    // The cache is shared between the field function and the invalidating connections, so any
    // change to the source's rows forces a rebuild on the next read.
    auto cache = std::make_shared<Cache>();
    const auto invalidate = [cache] { cache->valid = false; };
    connect(source, &DataSet::reset, this, invalidate);
    connect(source, &DataSet::rowChanged, this, invalidate);
    connect(source, &DataSet::rowInserted, this, invalidate);
    connect(source, &DataSet::rowRemoved, this, invalidate);
    // If the source is destroyed, the guarded pointer turns null and the field reads as null.
    QPointer<DataSet> src(source);
    addCalculatedField(name, [=](const DataSet& ds, int row) -> QVariant {
        if (!src || !src->isOpen())
            return {};
        if (!cache->valid) {
            cache->map.clear();
            const int kf = src->fieldIndex(sourceKeyField), rf = src->fieldIndex(resultField);
            // Unknown source fields give null, and the cache stays invalid, so it is tried again
            // on the next read.
            if (kf < 0 || rf < 0)
                return {};
            // The scan runs backwards, so an earlier row's insert replaces a later one. Only rows
            // visible in the source's view are indexed.
            for (int r = src->recordCount() - 1; r >= 0; --r)   // the first match wins
                cache->map.insert(displayText(src->value(r, kf)).trimmed(), src->value(r, rf));
            cache->valid = true;
        }
        const QVariant key = ds.value(row, keyField);
        return key.isNull() ? QVariant() : cache->map.value(displayText(key).trimmed());
    });
}

// ---- filter and sort -----------------------------------------------------------------------

bool DataSet::passesFilters(int row) const
{
    // The master test runs first, and a row must pass both tests.
    if (masterTest_ && !masterTest_(*this, row))
        return false;
    return !filter_ || filter_(*this, row);
}

std::vector<int> DataSet::computeView()
{
    // Filters and calculated fields read rows by position, so while they run view_ holds the
    // rows being looked at; it is put back whatever happens.
    std::vector<int> saved;
    saved.swap(view_);
    struct Restore {
        std::vector<int>& view;
        std::vector<int>& saved;
        ~Restore() { view.swap(saved); }
    } restore{view_, saved};

    // Filters see all physical rows, with position i equal to physical row i while view_ holds v.
    std::vector<int> v(rows_.size());
    std::iota(v.begin(), v.end(), 0);
    if (filter_ || masterTest_) {
        view_ = v;
        std::vector<int> kept;
        kept.reserve(v.size());
        for (int i = 0; i < int(v.size()); ++i)
            if (passesFilters(i))
                kept.push_back(i);
        v.swap(kept);
    }
    if (!sortKeys_.empty()) {
        // Sorting reads by position, so view_ holds the kept rows in order while the sort runs.
        view_ = v;
        applySortTo(v);
    }
    return v;
}

// The cursor stays on the same physical record if it is still visible; otherwise it goes to the
// first row, or to -1 when the view is empty.
void DataSet::installView(std::vector<int> view, int keepPhysical, bool forceScroll)
{
    emit aboutToReset();
    view_ = std::move(view);
    int target = -1;
    if (keepPhysical >= 0) {
        const auto it = std::find(view_.begin(), view_.end(), keepPhysical);
        if (it != view_.end())
            target = int(it - view_.begin());
    }
    if (target < 0 && !view_.empty())
        target = 0;
    cur_ = target;
    emit reset();
    // Passing keepPhysical makes scrolled fire only when the current record really changed, unless
    // a scroll is forced.
    announceCurrent(target, keepPhysical, forceScroll);
}

void DataSet::refreshView(bool forceScroll)
{
    const int keep = currentPhysical();
    installView(computeView(), keep, forceScroll);
}

void DataSet::applySortTo(std::vector<int>& rows)
{
    // view_ holds `rows` here, so positions read the right values.
    const size_t n = rows.size();
    // Keys are made once for each row and sort field, not once per comparison.
    std::vector<std::vector<Key>> keys(sortKeys_.size());
    for (size_t k = 0; k < sortKeys_.size(); ++k) {
        keys[k].resize(n);
        const int field = sortKeys_[k].field;
        const ColumnStore* col = field >= 0 && field < names_.size() ? &cols_[size_t(field)] : nullptr;
        for (size_t i = 0; i < n; ++i) {
            // A stored number or null is keyed straight from its column, without a variant.
            double number = 0;
            // Calculated fields have no column and go through rawValue. An Empty cell keeps the
            // default key of kind 0, which is null.
            const ColumnStore::Kind kind = col ? col->number(slotOf(int(i)), &number) : ColumnStore::Other;
            if (kind == ColumnStore::Number) {
                keys[k][i].kind = 1;
                keys[k][i].num = number;
            } else if (kind != ColumnStore::Empty) {
                keys[k][i] = makeKey(rawValue(int(i), field));
            }
        }
    }
    std::vector<int> perm(n);
    std::iota(perm.begin(), perm.end(), 0);
    // One key of numbers and nulls (the usual sort of a figure column): the same order over a
    // plain array, a null as minus infinity, which no stored number is.
    if (sortKeys_.size() == 1
        && std::all_of(keys[0].begin(), keys[0].end(), [](const Key& key) { return key.kind == 0 || (key.kind == 1 && std::isfinite(key.num)); })) {
        std::vector<double> plain(n);
        for (size_t i = 0; i < n; ++i)
            plain[i] = keys[0][i].kind == 0 ? -HUGE_VAL : keys[0][i].num;
        if (sortKeys_[0].desc)
            std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return plain[size_t(a)] > plain[size_t(b)]; });
        else
            std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return plain[size_t(a)] < plain[size_t(b)]; });
    } else {
        // A stable sort keeps rows with equal keys in their previous physical order.
        std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
            for (size_t k = 0; k < sortKeys_.size(); ++k) {
                const int c = compareKeys(keys[k][size_t(a)], keys[k][size_t(b)]);
                if (c != 0)
                    return sortKeys_[k].desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    std::vector<int> out(n);
    // perm indexes the list being sorted, so it is mapped back to physical rows.
    for (size_t i = 0; i < n; ++i)
        out[i] = rows[size_t(perm[i])];
    rows.swap(out);
}

void DataSet::setFilter(RowTest test)
{
    // Pending edits are posted or dropped first, because the edited row may leave the view.
    checkBrowseMode();
    RowTest old = std::move(filter_);
    filter_ = std::move(test);
    std::vector<int> view;
    try {
        view = computeView();
    } catch (...) {
        // If the new filter throws, the old filter comes back and the view is left as it was.
        filter_ = std::move(old);
        throw;
    }
    installView(std::move(view), currentPhysical(), false);
}

bool DataSet::setFilterContains(const QString& field, const QString& text)
{
    return setFilterContains(QStringList{field}, text);
}

bool DataSet::setFilterContains(const QStringList& fields, const QString& text)
{
    try {
        // An empty text removes the filter. An unknown field returns false and changes nothing.
        if (text.isEmpty()) {
            clearFilter();
            return true;
        }
        QList<int> idx;
        for (const QString& f : fields) {
            const int i = fieldIndex(f);
            if (i < 0)
                return false;
            idx << i;
        }
        const QString needle = text;
        // A column holds each text once, however many rows repeat it: each text is matched
        // once (remembered by its number), and only other values are read row by row.
        struct Seen {
            // known holds, for each filtered field, one entry per text number: -1 not yet tested,
            // 0 no match, 1 match.
            quint64 closings = 0;
            std::vector<std::vector<int8_t>> known;
        };
        auto seen = std::make_shared<Seen>();
        setFilter([idx, needle, seen](const DataSet& ds, int row) {
            if (seen->known.empty() || seen->closings != ds.closings_) {
                seen->closings = ds.closings_;   // reopened: the numbers name other texts now
                seen->known.assign(size_t(idx.size()), {});
            }
            for (qsizetype k = 0; k < idx.size(); ++k) {
                const int f = idx[k];
                if (f < ds.names_.size()) {
                    const ColumnStore& col = ds.cols_[size_t(f)];
                    if (const int n = col.textNumber(ds.slotOf(row)); n >= 0) {
                        std::vector<int8_t>& known = seen->known[size_t(k)];
                        // Edits can add texts after the cache was made, so the list grows to reach
                        // new numbers.
                        if (size_t(n) >= known.size())
                            known.resize(size_t(n) + 1, -1);
                        if (known[size_t(n)] < 0)
                            known[size_t(n)] = col.textOf(n).contains(needle, Qt::CaseInsensitive) ? 1 : 0;
                        if (known[size_t(n)])
                            return true;
                        continue;
                    }
                }
                // Calculated fields and cells that hold no text are matched by their display text,
                // ignoring case.
                if (displayText(ds.value(row, f)).contains(needle, Qt::CaseInsensitive))
                    return true;
            }
            return false;
        });
        return true;
    } catch (...) {
        return false;   // a typed filter never breaks the screen
    }
}

bool DataSet::setFilterEquals(const QString& field, const QVariant& value)
{
    try {
        const int f = fieldIndex(field);
        if (f < 0)
            return false;
        // Uses the loose equality of sameValue, so a null value also matches blank texts.
        setFilter([f, value](const DataSet& ds, int row) { return sameValue(ds.value(row, f), value); });
        return true;
    } catch (...) {
        return false;
    }
}

void DataSet::clearFilter()
{
    // Without a filter there is nothing to rebuild, and no reset is sent.
    if (!filter_)
        return;
    setFilter({});
}

void DataSet::setSort(const QString& text)
{
    // The whole text is checked before anything changes. An unknown field or direction throws and
    // keeps the old sort.
    std::vector<SortKey> keys;
    const auto parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& p : parts) {
        const QStringList w = p.simplified().split(QLatin1Char(' '));
        if (w.value(0).isEmpty())
            continue;
        const int f = fieldIndex(w.value(0));
        if (f < 0)
            throw noField(w.value(0));
        const QString dir = w.value(1).toUpper();
        if (!dir.isEmpty() && dir != QLatin1String("ASC") && dir != QLatin1String("DESC"))
            throw Error(QStringLiteral("错误:排序方式不正确: ") + p.trimmed());
        keys.push_back({f, dir == QLatin1String("DESC")});
    }
    checkBrowseMode();
    sortKeys_ = std::move(keys);
    // The text is kept so that resetStorage can apply the sort again after a reopen.
    sortText_ = sortKeys_.empty() ? QString() : text.simplified();
    refreshView();
}

// ---- locate and links ----------------------------------------------------------------------

int DataSet::find(const QString& field, const QVariant& value) const
{
    // A linear scan over the visible rows using sameValue. The first match wins, and -1 means
    // none.
    const int f = fieldOrThrow(field);
    for (int r = 0; r < recordCount(); ++r)
        if (sameValue(rawValue(r, f), value))
            return r;
    return -1;
}

bool DataSet::locate(const QString& field, const QVariant& value)
{
    const int r = find(field, value);
    if (r < 0)
        return false;
    moveTo(r);
    // Returns true only if the cursor ended at the found position. A dropped new row or a refusal
    // can prevent that.
    return cur_ == r;
}

void DataSet::clearMasterLink()
{
    if (masterConn_)
        disconnect(masterConn_);
    masterConn_ = {};
    master_.clear();
    // The view is rebuilt only if a master filter was narrowing it.
    if (masterTest_) {
        masterTest_ = {};
        if (open_)
            refreshView();
    }
}

void DataSet::setMasterLink(DataSet* master, const QString& masterField)
{
    clearMasterLink();
    master_ = master;
    masterField_ = masterField;
    // Each time the master's record changes, the detail reopens its statement with the master's
    // key as its only bind.
    masterConn_ = connect(master, &DataSet::scrolled, this, [this] { followMaster(); });
    if (open_ && db_)
        followMaster();
}

void DataSet::followMaster()
{
    // Runs from a signal, so errors are reported through openFailed instead of being thrown.
    if (!master_ || !db_)
        return;
    try {
        try {
            checkBrowseMode();
        } catch (const Error&) {
            cancel();   // the refusing hook has told the user; the master has moved on
        }
        // An empty master, or one without the field, binds null.
        const QVariant key = master_->isEmpty() || !master_->hasField(masterField_)
                                 ? QVariant() : master_->value(masterField_);
        binds_ = QVariantList{key};
        reopen();
    } catch (const Error& e) {
        emit openFailed(e.text());
    }
}

void DataSet::setMasterFilter(DataSet* master, const QString& masterField, const QString& detailField)
{
    clearMasterLink();
    master_ = master;
    masterField_ = masterField;
    QPointer<DataSet> m(master);
    // A missing, empty or fieldless master hides every detail row, not shows them all.
    masterTest_ = [m, masterField, detailField](const DataSet& ds, int row) {
        if (!m || m->isEmpty() || !m->hasField(masterField) || !ds.hasField(detailField))
            return false;
        return sameValue(ds.value(row, detailField), m->value(masterField));
    };
    const auto refresh = [this] {
        if (!open_)
            return;
        try {
            checkBrowseMode();
        } catch (const Error&) {
            cancel();
        }
        // Passing -1 puts the cursor on the first row, and the forced scroll lets this set's own
        // detail sets follow.
        installView(computeView(), -1, true);
    };
    masterConn_ = connect(master, &DataSet::scrolled, this, refresh);
    refresh();
}

// ---- whole rows ----------------------------------------------------------------------------

QVariantMap DataSet::rowMap(int row) const
{
    QVariantMap m;
    const QStringList names = fieldNames();
    // When names repeat, the first field with that name gives the value; map keys keep the field's
    // own spelling.
    for (int f = 0; f < names.size(); ++f)
        if (!m.contains(names[f]))
            m.insert(names[f], rawValue(row, f));
    return m;
}

QVariantMap DataSet::rowMap(int row, const QStringList& names) const
{
    QVariantMap m = rowMap(row);
    // Requested names are read case-insensitively and stored under the caller's spelling, next to
    // the usual keys.
    for (const QString& n : names)
        if (hasField(n))
            m.insert(n, value(row, n));
    return m;
}

double DataSet::sum(const QString& field) const
{
    const int f = fieldOrThrow(field);
    double s = 0;
    const ColumnStore* stored = f < names_.size() ? &cols_[size_t(f)] : nullptr;
    for (int r = 0; r < recordCount(); ++r) {
        double d = 0;
        // Stored numbers are read without a variant. Nulls are skipped, and any other kind falls
        // through to rawValue.
        const ColumnStore::Kind kind = stored ? stored->number(slotOf(r), &d) : ColumnStore::Other;
        if (kind == ColumnStore::Number)
            s += d;
        if (kind != ColumnStore::Other)
            continue;
        const QVariant v = rawValue(r, f);
        if (v.isNull())
            continue;
        // Texts are parsed after trimming, and a text that does not parse adds 0.
        s += v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble() : v.toDouble();
    }
    return roundTo(s, 8);
}

// ---- text forms ----------------------------------------------------------------------------

bool isNumberValue(const QVariant& v)
{
    // Bool and char types are not numbers here, although displayText prints a bool as 1 or 0.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString displayText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Non-finite values and magnitudes from 1e15 up print with 15 significant digits, because
        // a fixed format would mislead.
        if (!std::isfinite(d) || std::fabs(d) >= 1e15)
            return QString::number(d, 'g', 15);
        QString s = QString::number(roundTo(d, 8), 'f', 8);
        // Trailing zeros and a bare dot are dropped, so 3 prints as "3" rather than "3.00000000".
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        // A tiny negative value that rounds to zero would otherwise print as "-0".
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        return s;
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        // A date-time at midnight is shown as a date alone.
        if (t.time() == QTime(0, 0))
            return t.date().toString(QStringLiteral("yyyy-MM-dd"));
        return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

bool isDateFormat(const QString& format)
{
    // Any of these letters makes the format a date format, so a number format must avoid them.
    for (QChar c : format)
        if (c == QLatin1Char('y') || c == QLatin1Char('M') || c == QLatin1Char('d') || c == QLatin1Char('H')
            || c == QLatin1Char('h') || c == QLatin1Char('m') || c == QLatin1Char('s'))
            return true;
    return false;
}

static QString formatNumber(double v, const QString& format)
{
    // Zeros after the dot are always shown, and each # allows one more digit. For "#,##0.00#",
    // that means 2 fixed digits and 1 optional.
    const int dot = format.indexOf(QLatin1Char('.'));
    int fixed = 0, optional = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < format.size(); ++i) {
            if (format[i] == QLatin1Char('0'))
                ++fixed;
            else if (format[i] == QLatin1Char('#'))
                ++optional;
            else
                break;
        }
    QString s = QString::number(v, 'f', fixed + optional);
    if (optional > 0) {
        int keep = s.size() - optional;
        // Only the optional digits are trimmed. For example, 1234.5 gives "1234.500" and then
        // "1234.50".
        while (s.size() > keep && s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // The sign is taken off before grouping, so no comma follows it. A value that rounds to all
    // zeros, such as -0.001 with "0.00", loses its sign.
    bool negative = s.startsWith(QLatin1Char('-'));
    if (negative) {
        s.remove(0, 1);
        bool allZero = true;
        for (QChar c : s)
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        negative = !allZero;
    }
    // A comma before the dot in the format turns on groups of three. "1234.50" becomes "1,234.50".
    if (format.left(dot < 0 ? format.size() : dot).contains(QLatin1Char(','))) {
        int intEnd = s.indexOf(QLatin1Char('.'));
        if (intEnd < 0)
            intEnd = s.size();
        for (int i = intEnd - 3; i > 0; i -= 3)
            s.insert(i, QLatin1Char(','));
    }
    return negative ? QLatin1Char('-') + s : s;
}

QString formatValue(const QVariant& v, const QString& format)
{
    if (v.isNull())
        return {};
    if (format.isEmpty())
        return displayText(v);
    // QDate values are formatted as they are; other values go through toDateTime, and an invalid
    // result falls back to plain display text.
    if (isDateFormat(format)) {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(format);
        const QDateTime t = toDateTime(v);
        return t.isValid() ? t.toString(format) : displayText(v);
    }
    if (isNumberValue(v))
        return formatNumber(v.toDouble(), format);
    // A text that parses as a number is formatted like a number; any other text is shown as it is.
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? formatNumber(d, format) : displayText(v);
}

} // namespace pm
