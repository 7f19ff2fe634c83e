#pragma once
#include "platform/core/db.h"
#include "platform/core/error.h"
#include "platform/core/fieldlimits.h"
#include "platform/core/kvntool.h"

#include <QDate>
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace pm {

enum class KeyKind { Assigned, Identity, Natural };
enum class ColType { Int, Num, Text, Bool, Date, DateTime };

struct Column {
    QString name;
    ColType type;
    int scale = 4; // decimals kept for Num columns
};

// What a business class writes: its table, key and columns in table order.
struct TableDef {
    QString table;
    QString key;
    KeyKind keyKind;
    std::vector<Column> columns;

    int indexOf(const QString& column) const; // case-insensitive, -1 when absent
    QStringList columnNames() const;          // as the table spells them, in table order
    // The column's declared length or digits, from the one schema.
    std::optional<FieldLimit> limit(int column) const;
};

// The next assigned id of a table (maximum plus one). The drawing client holds the table's id
// lock until its transaction ends, so the ids after it are its own too.
int DrawId(Db& db, const QString& table, const QString& key);

// One row of one table with its rules. Derived classes add typed getters and setters
// (a setter may refuse through RaiseError) and the hooks their rules need.
class Tbase {
public:
    static constexpr int New = 1;
    static constexpr int Existing = 0;

    Tbase(Db& db, const TableDef& def);
    virtual ~Tbase();
    Tbase(const Tbase&) = delete;
    Tbase& operator=(const Tbase&) = delete;

    void CreateNew();
    void LoadById(const QVariant& key);
    // Takes the row when the query holds exactly one; closes the query either way.
    void LoadFromQuery(QSqlQuery& query);
    // Takes the query's current row (of every column of the table) as a stored row.
    void LoadRow(const QSqlQuery& query, const QSqlRecord& record);
    // New rows of one table written by multi-row inserts: each row's values are checked as
    // Save checks them, no hook runs (the caller does their work for the whole set). An
    // identity key is read back, and assigned keys not given are drawn, in the rows' order.
    static void InsertNew(const std::vector<Tbase*>& rows);
    // Save for new rows of one table whose hooks do not read what the other rows write: every
    // row's BeforeSave, one InsertNew, then every row's AfterSave.
    static void SaveNew(const std::vector<Tbase*>& rows);

    void Save();
    void Delete();
    // A new row's assigned id the caller drew itself with DrawId (several rows at once);
    // a new row without one draws its own when saved.
    void AssignId(int id);

    [[noreturn]] void RaiseError(const QString& message);

    int State = New;
    bool Found = false;
    QString LastError;
    QString Sql; // the last statement this object composed

    const TableDef& def() const { return def_; }
    Db& db() const { return db_; }
    TKVNTOOL& tool() { return tool_; }

    // Generic access by column name, for screens that copy fields in bulk.
    QVariant value(const QString& column) const;
    QVariant loadedValue(const QString& column) const;
    QVariant keyValue() const;

protected:
    virtual void BeforeSave() {}
    virtual void WriteRow();
    virtual void AfterSave() {}
    virtual void CheckCanDelete() {}
    virtual void RemoveRow();
    virtual void AfterDelete() {}

    // Typed field access for the derived classes' getters and setters.
    void set(const QString& column, const QVariant& v);
    int i(const QString& column) const { return value(column).toInt(); }
    double d(const QString& column) const { return toNumber(value(column)); }
    QString s(const QString& column) const { return value(column).toString(); }
    bool b(const QString& column) const { return value(column).toInt() != 0; }
    QDate dt(const QString& column) const { return toDate(value(column)); }
    QDateTime dtt(const QString& column) const { return toDateTime(value(column)); }
    int loadedInt(const QString& column) const { return loadedValue(column).toInt(); }
    QString loadedText(const QString& column) const { return loadedValue(column).toString(); }

    // Runs a statement through this object's tool, recording it in Sql.
    bool run(const QString& sql, const QVariantList& binds = {});
    QVariant scalar(const QString& sql, const QVariantList& binds = {});

    Db& db_;
    TKVNTOOL tool_;

private:
    int col(const QString& column) const;
    QVariant normalise(const Column& c, const QVariant& v) const;
    std::vector<QVariant> rowOf(const QSqlQuery& query, const QSqlRecord& record) const;
    // Refuses a value its column cannot keep: not finite, beyond its digits, too long.
    void checkFits(int column, const QVariant& v);
    QVariant zero(const Column& c) const;

    const TableDef& def_;
    std::vector<QVariant> values_;
    std::vector<QVariant> loaded_;
    bool idGiven_ = false;
};

} // namespace pm
