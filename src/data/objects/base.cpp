/*
 * Holds the generic row object every table class derives from. A TableDef names the table, its key
 * and its typed columns. Tbase keeps two vectors in that column order: values_ for what the caller
 * set and loaded_ for what was last read. Every load and set passes through normalise, so each
 * cell holds its column's type. Save and Delete run inside a Transaction, calling the virtual
 * hooks around WriteRow or RemoveRow. InsertNew writes many new rows in multi-row statements
 * instead. Failures throw Error, and RaiseError also fills LastError.
 */
#include "base.h"

#include "data/schema/columns.h"

#include <QSqlRecord>

#include <algorithm>

namespace pm {

int TableDef::indexOf(const QString& column) const
{
    // Names are mostly spelled as declared: the exact match first, it is the cheap one.
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k].name == column)
            return int(k);
    // This loop is reached only when no exact spelling matched. For example, "DJRQ" against
    // ZW_ZKJL finds djrq at index 2. If two columns differ only in case, the first one wins.
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(k);
    return -1;
}

QStringList TableDef::columnNames() const
{
    QStringList out;
    for (const Column& c : columns)
        out << c.name;
    return out;
}

// The lock comes before the maximum is read. Otherwise two clients could both see 7 and both take
// 8. An empty table gives 0+1 = 1.
int DrawId(Db& db, const QString& table, const QString& key)
{
    db.lockTableForKey(table);
    return db.scalar(QStringLiteral("select coalesce(max(%1),0)+1 from %2").arg(key, table)).toInt();
}

// column must be a valid index into columns. The limit is looked up by table and column name in
// the schema.
std::optional<FieldLimit> TableDef::limit(int column) const
{
    return SchemaColumns().find(table, columns[size_t(column)].name);
}

// CreateNew runs here, so a fresh object already holds one zero value per column and State New.
Tbase::Tbase(Db& db, const TableDef& def) : db_(db), tool_(db), def_(def)
{
    CreateNew();
}

Tbase::~Tbase() = default;

// Gives the neutral value for each column type. Dates use invalid values, the same ones normalise
// gives for a no-date input.
QVariant Tbase::zero(const Column& c) const
{
    switch (c.type) {
    case ColType::Int: return 0;
    case ColType::Num: return 0.0;
    case ColType::Text: return QStringLiteral(""); // written as '', as the statements always did
    case ColType::Bool: return 0;
    case ColType::Date: return QDate();
    case ColType::DateTime: return QDateTime();
    }
    return {};
}

// Coerces a loaded or given value to its column's type. Num is rounded with roundTo to the
// column's scale, a null int becomes 0 and a null text becomes ''.
QVariant Tbase::normalise(const Column& c, const QVariant& v) const
{
    switch (c.type) {
    case ColType::Int: return v.isNull() ? 0 : v.toInt();
    case ColType::Num: return roundTo(toNumber(v), c.scale);
    case ColType::Text: {
        const QString t = v.toString();
        return t.isNull() ? QStringLiteral("") : t;
    }
    // A real bool keeps its truth, and any other value counts as its int. For example, true gives
    // 1, "0" gives 0 and 5 gives 1.
    case ColType::Bool: return (v.typeId() == QMetaType::Bool ? v.toBool() : v.toInt() != 0) ? 1 : 0;
    case ColType::Date: {
        const QDate d = toDate(v);
        return TKVNTOOL::IsNoDate(d) ? QDate() : d;
    }
    case ColType::DateTime: {
        const QDateTime t = toDateTime(v);
        // A date-time is kept only when it is valid and its date part is not a no-date.
        return t.isValid() && !TKVNTOOL::IsNoDate(t.date()) ? t : QDateTime();
    }
    }
    return v;
}

// Both vectors are rebuilt with one zero per column, so values_ and loaded_ always match
// def_.columns in size. A previously given id is forgotten.
void Tbase::CreateNew()
{
    State = New;
    Found = false;
    idGiven_ = false;
    values_.clear();
    loaded_.clear();
    for (const Column& c : def_.columns) {
        values_.push_back(zero(c));
        loaded_.push_back(zero(c));
    }
}

// An unknown name throws with the table's name rather than returning -1, so any typed getter or
// setter on a misspelt column fails at once.
int Tbase::col(const QString& column) const
{
    const int k = def_.indexOf(column);
    if (k < 0)
        throw Error(QStringLiteral("错误:%1 没有字段 %2").arg(def_.table, column));
    return k;
}

// All three accessors throw through col for an unknown column. keyValue reads the current key, not
// the loaded one.
QVariant Tbase::value(const QString& column) const { return values_[size_t(col(column))]; }
QVariant Tbase::loadedValue(const QString& column) const { return loaded_[size_t(col(column))]; }
QVariant Tbase::keyValue() const { return value(def_.key); }

// Numbers skip nulls and values already int or bool, so only doubles and texts reach
// NumberRefusal. Text always goes through TextRefusal. Bool and date columns are never refused
// here.
void Tbase::checkFits(int column, const QVariant& v)
{
    const Column& c = def_.columns[size_t(column)];
    QString why;
    switch (c.type) {
    case ColType::Num:
    case ColType::Int:
        // An int is always whole and in range; a double or a text may be neither.
        if (!v.isNull() && v.typeId() != QMetaType::Int && v.typeId() != QMetaType::Bool)
            why = NumberRefusal(v.toDouble(), c.name, def_.limit(column));
        break;
    case ColType::Text:
        why = TextRefusal(v.toString(), c.name, def_.limit(column));
        break;
    default:
        break;
    }
    if (!why.isEmpty())
        RaiseError(why);
}

void Tbase::set(const QString& column, const QVariant& v)
{
    // checkFits judges the raw value before normalise converts or rounds it. A refusal throws
    // before values_ changes, so the old value stays.
    const int k = col(column);
    checkFits(k, v);
    QVariant kept = normalise(def_.columns[size_t(k)], v);
    if (def_.columns[size_t(k)].type == ColType::Text) {
        // Only blanks lie beyond the length here (checkFits saw to that): drop them.
        const auto limit = def_.limit(k);
        QString t = kept.toString();
        // With a limit of 4, "ab" followed by four blanks (6 chars) is chopped to "ab" plus two
        // blanks. A missing limit or a length of 0 leaves the text whole.
        while (limit && limit->length > 0 && t.size() > limit->length && t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        kept = t;
    }
    values_[size_t(k)] = kept;
}

void Tbase::LoadById(const QVariant& key)
{
    // CreateNew comes first, so a missing row leaves a blank object. State is Existing even then,
    // and only Found tells whether the row was there.
    CreateNew();
    State = Existing;
    Sql = QStringLiteral("select * from %1 where %2=?").arg(def_.table, def_.key);
    QSqlQuery q = db_.exec(Sql, {key});
    LoadFromQuery(q);
}

// Columns are matched by name in the record, so the query's column order does not matter. A column
// the query lacks is normalised from a null.
std::vector<QVariant> Tbase::rowOf(const QSqlQuery& query, const QSqlRecord& record) const
{
    std::vector<QVariant> row;
    row.reserve(def_.columns.size());
    for (const Column& c : def_.columns) {
        const int at = record.indexOf(c.name);
        row.push_back(normalise(c, at >= 0 ? query.value(at) : QVariant()));
    }
    return row;
}

// At most two rows are read; the second next() only proves there is no further row. Zero or
// several matches leave values_, loaded_ and Found as they were.
void Tbase::LoadFromQuery(QSqlQuery& query)
{
    std::vector<QVariant> row;
    bool one = false;
    if (query.next()) {
        row = rowOf(query, query.record());
        one = !query.next();
    }
    // finish releases the result even when a second row was left unread.
    query.finish();
    if (!one)
        return;
    values_ = row;
    loaded_ = row;
    Found = true;
}

void Tbase::LoadRow(const QSqlQuery& query, const QSqlRecord& record)
{
    // There is no row-count check here: the caller steps the query and hands in its current row.
    CreateNew();
    State = Existing;
    values_ = rowOf(query, record);
    loaded_ = values_;
    Found = true;
}

void Tbase::InsertNew(const std::vector<Tbase*>& rows)
{
    if (rows.empty())
        return;
    // The first row's TableDef, database and key position stand for every row. A row with another
    // TableDef object (compared by address), a row not New, or a table with a Natural key throws.
    const TableDef& def = rows.front()->def_;
    Db& db = rows.front()->db_;
    const int keyAt = rows.front()->col(def.key);
    const bool identity = def.keyKind == KeyKind::Identity;
    QStringList names;
    for (size_t k = 0; k < def.columns.size(); ++k)
        if (!identity || int(k) != keyAt)
            names << def.columns[k].name;
    // Builds one "(?,?,...)" group per row, with one mark per written column; an identity key is
    // left for the database to number.
    const QString marks = QLatin1Char('(') + QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    Transaction tx(db);
    // drawn stays 0 until the first row without a given id. After that it counts up: a maximum of
    // 7 gives 8, 9 and 10 to the next three such rows.
    int drawn = 0;
    for (Tbase* r : rows) {
        if (&r->def_ != &def || r->State != New || def.keyKind == KeyKind::Natural)
            throw Error(QStringLiteral("错误:%1 的行不能成批写入").arg(def.table));
        if (def.keyKind == KeyKind::Assigned && !r->idGiven_) {
            // One draw holds the table's key lock; the ids after it are ours too.
            if (drawn == 0)
                drawn = DrawId(db, def.table, def.key);
            r->values_[size_t(keyAt)] = drawn++;
        }
        // Every row, including its new key, is checked before the first insert runs, so a bad row
        // throws before anything is written.
        for (size_t k = 0; k < r->values_.size(); ++k)
            r->checkFits(int(k), r->values_[k]);
    }
    // Well under either database's limit of bound values per statement. Each statement takes
    // a power of two of rows, so a table has a handful of statement texts, all kept prepared,
    // whatever the lengths of the notes.
    size_t most = 1;
    // most is the largest power of two with most × columns ≤ 2000. ZW_ZKJL writes 8 columns
    // without autoid, which gives most = 128.
    while (most * 2 * size_t(names.size()) <= 2000)
        most *= 2;
    for (size_t at = 0, end = 0; at < rows.size(); at = end) {
        size_t take = most;
        // take halves until it fits the rows left. For example, 300 rows with most 128 go out as
        // chunks of 128, 128, 32, 8 and 4.
        while (take > rows.size() - at)
            take /= 2;
        end = at + take;
        QVariantList binds;
        for (size_t n = at; n < end; ++n)
            for (size_t k = 0; k < def.columns.size(); ++k)
                if (!identity || int(k) != keyAt)
                    binds << rows[n]->values_[k];
        QString sql = QStringLiteral("insert into %1(%2) values").arg(def.table, names.join(QLatin1Char(','))) + QLatin1Char(' ')
            + QStringList(qsizetype(take), marks).join(QLatin1Char(','));
        if (identity)
            sql += QStringLiteral(" returning ") + def.key;
        // Only the identity statement returns values (the new keys); for the other key kinds the
        // result is not used.
        const QVariantList returned = db.column(sql, binds);
        if (identity) {
            // The keys are drawn in the order the rows are written, whatever order they come back in.
            std::vector<int> keys;
            for (const QVariant& v : returned)
                keys.push_back(v.toInt());
            // If the number of keys differs from the rows in the chunk, it throws before any key
            // of that chunk is handed out.
            if (keys.size() != end - at)
                throw Error(QStringLiteral("错误:%1 的行未能全部写入").arg(def.table));
            // For example, returned keys 12, 10 and 11 give 10, 11 and 12 to rows at, at+1 and
            // at+2.
            std::sort(keys.begin(), keys.end());
            for (size_t n = at; n < end; ++n)
                rows[n]->values_[size_t(keyAt)] = keys[n - at];
        }
        // Each row's Sql records its chunk's statement, not one of its own.
        for (size_t n = at; n < end; ++n)
            rows[n]->Sql = sql;
    }
    tx.commit();
}

void Tbase::SaveNew(const std::vector<Tbase*>& rows)
{
    // Every BeforeSave runs before any row is written, and every AfterSave after all rows are in.
    // So an AfterSave can already see every row's key.
    if (rows.empty())
        return;
    Transaction tx(rows.front()->db_);
    for (Tbase* r : rows)
        r->BeforeSave();
    InsertNew(rows);
    for (Tbase* r : rows)
        r->AfterSave();
    tx.commit();
}

bool Tbase::run(const QString& sql, const QVariantList& binds)
{
    // Sql is set before the statement runs, so it holds the statement even when the call fails.
    Sql = sql;
    return tool_.ExecSql(sql, binds);
}

QVariant Tbase::scalar(const QString& sql, const QVariantList& binds)
{
    Sql = sql;
    return db_.scalar(sql, binds);
}

void Tbase::Save()
{
    Transaction tx(db_);
    // BeforeSave runs before the checks, so values it sets are checked too. WriteRow, AfterSave
    // and the commit follow only when nothing threw.
    BeforeSave();
    // Also what was read: a value stored before these checks is not written back.
    for (size_t k = 0; k < values_.size(); ++k)
        checkFits(int(k), values_[k]);
    WriteRow();
    AfterSave();
    tx.commit();
}

void Tbase::Delete()
{
    Transaction tx(db_);
    // A CheckCanDelete that throws stops the delete before RemoveRow runs.
    CheckCanDelete();
    RemoveRow();
    AfterDelete();
    tx.commit();
}

// Inserts a New row or updates an Existing one. An Assigned key without AssignId is drawn here,
// inside Save's transaction, so the table's id lock lasts until that transaction ends.
void Tbase::WriteRow()
{
    QStringList names, marks;
    QVariantList binds;
    const int keyAt = col(def_.key);
    if (State == New) {
        if (def_.keyKind == KeyKind::Assigned && !idGiven_) {
            Sql = QStringLiteral("select coalesce(max(%1),0)+1 from %2").arg(def_.key, def_.table);
            values_[size_t(keyAt)] = DrawId(db_, def_.table, def_.key);
        }
        for (size_t k = 0; k < def_.columns.size(); ++k) {
            if (int(k) == keyAt && def_.keyKind == KeyKind::Identity)
                continue;
            names << def_.columns[k].name;
            marks << QStringLiteral("?");
            binds << values_[k];
        }
        Sql = QStringLiteral("insert into %1(%2) values(%3)").arg(def_.table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        // The identity key comes back through "returning" and is stored, so keyValue is right once
        // the row is saved.
        if (def_.keyKind == KeyKind::Identity) {
            Sql += QStringLiteral(" returning ") + def_.key;
            const QVariant id = db_.scalar(Sql, binds);
            values_[size_t(keyAt)] = id.toInt();
        } else {
            db_.execCount(Sql, binds);
        }
        return;
    }
    // Every column except an identity key is written, not only the ones that changed.
    for (size_t k = 0; k < def_.columns.size(); ++k) {
        if (int(k) == keyAt && def_.keyKind == KeyKind::Identity)
            continue;
        names << def_.columns[k].name + QStringLiteral("=?");
        binds << values_[k];
    }
    // A natural code may itself change: find the row by the code it was loaded with.
    binds << (def_.keyKind == KeyKind::Natural ? loaded_[size_t(keyAt)] : values_[size_t(keyAt)]);
    Sql = QStringLiteral("update %1 set %2 where %3=?").arg(def_.table, names.join(QLatin1Char(',')), def_.key);
    // No row matched the key: the row is gone, or for a Natural key the loaded code no longer
    // exists.
    if (db_.execCount(Sql, binds) == 0)
        RaiseError(QStringLiteral("记录不存在或已被删除，未能保存"));
}

void Tbase::AssignId(int id)
{
    // Only New rows of Assigned-key tables can take an id. idGiven_ then keeps WriteRow and
    // InsertNew from drawing, and CreateNew clears it.
    if (def_.keyKind != KeyKind::Assigned || State != New)
        throw Error(QStringLiteral("错误:%1 的编号不能指定").arg(def_.table));
    values_[size_t(col(def_.key))] = id;
    idGiven_ = true;
}

void Tbase::RemoveRow()
{
    // A New row was never stored, so Delete on it only runs the hooks.
    if (State != Existing)
        return;
    const int keyAt = col(def_.key);
    const QVariant key = def_.keyKind == KeyKind::Natural ? loaded_[size_t(keyAt)] : values_[size_t(keyAt)];
    Sql = QStringLiteral("delete from %1 where %2=?").arg(def_.table, def_.key);
    if (db_.execCount(Sql, {key}) == 0)
        RaiseError(QStringLiteral("记录不存在或已被删除，未能删除"));
}

void Tbase::RaiseError(const QString& message)
{
    // LastError has a blank after the colon; the thrown Error text has none.
    LastError = QStringLiteral("错误: ") + message;
    throw Error(QStringLiteral("错误:") + message);
}

} // namespace pm
