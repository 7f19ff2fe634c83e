#pragma once
#include "columnstore.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace pm {

class Db;

// Rows held on the client: a static cursor over one statement, or a table built in memory.
//
// A "row" in this interface is a position among the visible rows (after filter and sort),
// 0-based; recNo() is that position + 1. Field names are matched without regard to case, since
// PostgreSQL hands them back in lower case. Hooks refuse by throwing pm::Error; the refused
// operation then leaves the data set as it was and the error goes on to the caller.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum State { Browse, Edit, Insert };
    Q_ENUM(State)
    using Hook = std::function<void(DataSet&)>;
    using RowValue = std::function<QVariant(const DataSet&, int row)>;
    using RowTest = std::function<bool(const DataSet&, int row)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // Reads every row of the statement and finishes the query. Throws "错误:" + the database's
    // text; the data set is closed then. Returns the number of visible rows.
    int open(Db& db, const QString& sql, const QVariantList& binds = {});
    int reopen();                               // same statement, current binds
    void setParams(const QVariantList& binds);  // used by the next reopen()
    QVariantList params() const { return binds_; }
    QString statement() const { return sql_; }
    void close();
    bool isOpen() const { return open_; }

    // A data set built in memory (tests, computed reports): columns first, then rows.
    void setColumns(const QStringList& names);
    void appendRow(const QVariantList& values);

    // Fields: the statement's columns, then calculated and lookup fields.
    int fieldIndex(const QString& name) const;   // -1 when there is no such field
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QStringList fieldNames() const;
    bool isCalculated(const QString& name) const;

    // Values. An unknown field throws; an empty data set reads as null.
    QVariant value(const QString& name) const;
    QVariant value(int row, const QString& name) const;
    QVariant value(int row, int field) const;
    QString asString(const QString& name) const;
    int asInt(const QString& name) const;
    double asDouble(const QString& name) const;
    QDate asDate(const QString& name) const;
    bool asBool(const QString& name) const;
    // Writes the current row; Browse goes to Edit first, an empty data set appends a row.
    void setValue(const QString& name, const QVariant& v);

    // Current row.
    int recordCount() const { return int(view_.size()); }
    int recNo() const { return cur_ + 1; }
    int currentRow() const { return cur_; }
    bool isEmpty() const { return view_.empty(); }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // Moving posts a pending edit first; a refused post stops the move.
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);

    // Editing.
    State state() const { return state_; }
    bool isEditing() const { return state_ != Browse; }
    // A row typed into and not posted yet (defaults of a new row alone do not count).
    bool isModified() const { return state_ != Browse && modified_; }
    void append();   // new row at the end
    void insert();   // new row before the current one
    void edit();
    void post();
    void cancel();
    void remove();
    void checkBrowseMode();   // posts a pending edit

    Hook beforePost, beforeDelete, onNewRecord, afterScroll, afterPost;

    // Derived fields, read-only, computed when read.
    void addCalculatedField(const QString& name, RowValue fn);
    void addLookupField(const QString& name, const QString& keyField, const QHash<QString, QVariant>& map);
    void addLookupField(const QString& name, const QString& keyField, DataSet* source,
                        const QString& sourceKeyField, const QString& resultField);

    // In-memory filter over the loaded rows; it stays on across reopen() until cleared.
    void setFilter(RowTest test);
    // Rows where any of the fields contains the text, ignoring case. Never throws: an unknown
    // field leaves the filter as it was and returns false. An empty text clears the filter.
    bool setFilterContains(const QString& field, const QString& text);
    bool setFilterContains(const QStringList& fields, const QString& text);
    // Rows whose field reads as exactly this text (e.g. the total rows "合计").
    bool setFilterEquals(const QString& field, const QVariant& value);
    void clearFilter();
    bool isFiltered() const { return bool(filter_); }

    // "FIELD ASC", "FIELD DESC", "A ASC, B DESC" or "" (load order). Stable; numbers compare as
    // numbers, dates as dates, nulls first when ascending. An unknown field throws.
    void setSort(const QString& text);
    QString sortText() const { return sortText_; }

    // Moves to the first visible row whose field equals the value (texts compared trimmed).
    bool locate(const QString& field, const QVariant& value);
    int find(const QString& field, const QVariant& value) const;   // row or -1, no move

    // Detail by parameter: the statement's one bound value follows the master's field and the
    // detail is read again whenever the master's current row changes.
    void setMasterLink(DataSet* master, const QString& masterField);
    // Detail kept in memory: shows the rows whose detailField equals the master's masterField.
    void setMasterFilter(DataSet* master, const QString& masterField, const QString& detailField);
    void clearMasterLink();

    QVariantMap rowMap(int row) const;    // every field, calculated ones included
    // The same, plus the given names spelled as the caller spells them (PostgreSQL hands
    // names back in lower case); a name the data set lacks is left out.
    QVariantMap rowMap(int row, const QStringList& names) const;
    double sum(const QString& field) const;   // over the visible rows

signals:
    void aboutToReset();
    void reset();                      // rows, fields, filter or order replaced
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);          // values of one visible row changed
    void currentChanged(int row);      // -1 when empty
    void stateChanged(pm::DataSet::State state);
    void scrolled();                   // after any change of the current row (master-detail)
    void openFailed(const QString& text);   // a linked detail could not be read again

private:
    struct Derived {
        QString name;
        RowValue fn;
    };
    int physical(int row) const { return view_[size_t(row)]; }
    int fieldOrThrow(const QString& name) const;
    QVariant rawValue(int row, int field) const;
    void resetStorage();
    int slotOf(int row) const { return rows_[size_t(physical(row))]; }
    int addSlot(const QVariantList& values);     // a new stored row, every field given
    QVariantList slotValues(int slot) const;
    void setSlotValues(int slot, const QVariantList& values);
    std::vector<int> computeView();
    void installView(std::vector<int> view, int keepPhysical, bool forceScroll);
    void refreshView(bool forceScroll = false);
    void applySortTo(std::vector<int>& rows);
    int currentPhysical() const { return cur_ >= 0 && cur_ < recordCount() ? physical(cur_) : -1; }
    void announceCurrent(int row, int beforePhysical, bool force);
    void dropCurrentRow();   // takes the current row out and returns to Browse
    void setState(State s);
    void enterNewRow(int at);
    void followMaster();
    bool passesFilters(int row) const;

    bool open_ = false;
    Db* db_ = nullptr;
    QString sql_;
    QVariantList binds_;
    QStringList names_;                 // data fields, as the statement gave them
    QHash<QString, int> index_;         // lower-case name → field index (data, then derived)
    std::vector<Derived> derived_;
    std::vector<ColumnStore> cols_;     // data fields, stored by column
    std::vector<int> rows_;             // physical rows, as slots of cols_ (load order, inserts)
    quint64 closings_ = 0;              // what a filter remembers of cols_ holds until the next close
    std::vector<int> view_;             // visible rows as physical indexes, in display order
    int cur_ = -1;
    bool eof_ = true, bof_ = true;
    State state_ = Browse;
    bool modified_ = false;             // the user changed the row since Edit/Insert began
    QVariantList backup_;               // the row as it was before Edit

    RowTest filter_;
    RowTest masterTest_;
    QString sortText_;
    struct SortKey { int field; bool desc; };
    std::vector<SortKey> sortKeys_;

    QPointer<DataSet> master_;
    QString masterField_;
    QMetaObject::Connection masterConn_;
};

// Text form of a value as the grid shows it without a display format.
QString displayText(const QVariant& v);
// A value formatted by a display format: "0.00", "#,##0.00", "0.####" for numbers, Qt date
// patterns such as "yyyy-MM-dd" for dates. Null reads as empty.
QString formatValue(const QVariant& v, const QString& format);
bool isDateFormat(const QString& format);
bool isNumberValue(const QVariant& v);

} // namespace pm
