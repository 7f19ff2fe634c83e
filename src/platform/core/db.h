#pragma once
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pm {

enum class Backend { SQLite, PostgreSQL };

// Where the database is. Read from the [connection] section of sysfile.ini; a missing file
// or section means the embedded database (defaultFile, or jqgz.db beside the settings file).
struct ConnectionSettings {
    static constexpr int kDefaultStatementTimeoutMs = 30000;
    static constexpr int kDefaultBusyTimeoutMs = 10000;

    Backend backend = Backend::SQLite;
    QString file;        // SQLite: path, relative to the settings file's folder when not absolute
    QString host;        // PostgreSQL
    int port = 5432;
    QString database;
    QString user;
    QString password;    // optional; libpq's password file and PGPASSWORD are preferred
    // Further libpq keys passed on as given (sslmode, sslrootcert, ...), in the order read.
    QList<std::pair<QString, QString>> options;
    // PostgreSQL: the longest a statement may run (the server cancels it; should the server
    // not answer at all, the client gives up shortly after). 0: no limit, for the admin tool.
    int statementTimeoutMs = kDefaultStatementTimeoutMs;
    // SQLite: how long a command waits for another program's write lock.
    int busyTimeoutMs = kDefaultBusyTimeoutMs;

    // Throws an Error naming the problem when the file exists but cannot be read, is damaged,
    // or names a driver or value that makes no sense: it never falls back to the embedded
    // database on a file it could not understand.
    static ConnectionSettings fromIni(const QString& iniPath, const QString& defaultFile = {});
    static ConnectionSettings sqliteFile(const QString& path);
    // A libpq connection text "host=.. port=.. dbname=.. user=.. sslmode=..", quoting as libpq
    // does ('a b', \' and \\ inside quotes). Every key is kept.
    static ConnectionSettings fromPgText(const QString& text);
    QString describe() const; // for messages; never contains the password
    // "连接失败" and, on a second line, why: the first line of the failure's text with the
    // password blotted out should it appear.
    QString failureMessage(const QString& detail) const;
    // The text with the password blotted out, for the log.
    QString hidePassword(QString text) const;
};

// The key=value lines of one section of an ini file, keys in lower case. A value is read as
// it stands (a ; , \ or @ in it is part of it); one in double quotes is what lies between them,
// "" standing for one quote. Empty for a missing file or section. *problem (when given) names
// what is wrong with a file that exists: unreadable, binary, a line that is none of comment,
// [section] or key=value, a quote left open.
QHash<QString, QString> ReadIniSection(const QString& path, const QString& section, QString* problem = nullptr);

// Why a path cannot hold an embedded database ("", ":memory:", a device, a folder); empty
// when it can (an existing database file or a new file in an existing folder).
QString SqliteTargetProblem(const QString& path);

// True when the settings file holds a password and users other than its owner may read it.
bool SettingsPasswordExposed(const QString& iniPath);

class ColumnStore;

// One database connection and the few places where the two backends differ.
class Db {
public:
    explicit Db(ConnectionSettings settings, QString connectionName = QStringLiteral("adoc"));
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    bool open(QString* error = nullptr);
    void close();
    bool isOpen() const;
    QSqlDatabase handle() const;
    Backend backend() const { return settings_.backend; }
    const ConnectionSettings& settings() const { return settings_; }
    QString connectionName() const { return name_; }

    // Runs a statement with bound values; a failure throws "错误:" + the database's text.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {}, bool forwardOnly = true);
    // Every row of a statement into stores by column, as exec's values; returns the row count.
    // The driver's own reading makes a variant (and on PostgreSQL a string) of every value,
    // which costs several times the statement: on SQLite the rows are stepped and read from the
    // driver's statement directly, on PostgreSQL the texts of common types are read from each
    // row's result; values come out as the driver would give them.
    // A failure part-way throws like a failing exec: no partial result passes for a whole one.
    int loadColumns(const QString& sql, const QVariantList& binds, QStringList* names,
                    std::vector<ColumnStore>* cols, bool direct = true);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // The first column of every row, read at once (the statement is kept prepared).
    QVariantList column(const QString& sql, const QVariantList& binds = {});
    // Rows changed by a statement.
    int execCount(const QString& sql, const QVariantList& binds = {});

    // Transactions. Nested begin() joins the outer transaction; only the outermost commits.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return depth_ > 0; }
    int transactionDepth() const { return depth_; }

    // Server clock (the embedded database's is this machine's).
    QDateTime serverNow();
    QDate serverDate() { return serverNow().date(); }

    // Held until the transaction ends; stops two clients from drawing the same max+1 id of
    // the table. It is a lock of its own (not the table's), so a command that already wrote to
    // the table never waits for a stronger lock on it while another writer waits for it.
    void lockTableForKey(const QString& table);
    // Locks one row until the transaction ends (select .. for update; SQLite's write transaction
    // already holds everything). A client counting rows under that row waits for the other.
    void lockRow(const QString& table, const QString& key, const QVariant& id);
    // Held until the transaction ends; two clients asking for the same name take turns
    // (PostgreSQL advisory lock; SQLite's write transaction already serialises them).
    void lockKey(const QString& name);
    // lockKey for several names, taken in the order given, in one statement.
    void lockKeys(const QStringList& names);
    // Case-insensitive pattern match operator.
    QString likeOp() const;
    // Turns a value into what the driver stores (dates as ISO text on SQLite, bools as 0/1).
    QVariant bindable(const QVariant& v) const;
    // Names of the user tables present, lower case.
    QStringList tableNames();

    // The connection broke (server restarted, network gone, no answer in time). The command
    // that met it failed; the next one connects again first.
    bool connectionLost() const { return lost_; }

private:
    // Statements with bound values prepared once per connection and run again with new values;
    // only for statements whose rows are read at once (scalar, execCount).
    QSqlQuery& prepared(const QString& sql);
    QSqlQuery run(QSqlQuery& q, const QVariantList& binds);
    // A statement whose rows are read at once: with values, the prepared one kept for its
    // text; without, a one-off held in `own`.
    QSqlQuery& runAtOnce(const QString& sql, const QVariantList& binds, QSqlQuery& own);
    // Runs one statement under the watch of the statement timeout.
    bool watched(const std::function<bool()>& statement);
    [[noreturn]] void fail(const QSqlError& e);
    // Before a statement: a lost connection is opened again outside a transaction.
    void ensureConnected();
    bool brokenLink() const;

    ConnectionSettings settings_;
    QString name_;
    struct Prepared;
    std::unique_ptr<Prepared> prepared_;
    QString settingsError_;   // a setting the driver cannot carry; open() reports it
    int depth_ = 0;
    bool rollbackOnly_ = false;
    bool lost_ = false;
    class Watchdog;
    std::unique_ptr<Watchdog> watchdog_;
};

// Rolls back unless committed. Joins an outer transaction when one is open.
class Transaction {
public:
    explicit Transaction(Db& db) : db_(db) { db_.begin(); }
    ~Transaction() {
        if (!done_) {
            try { db_.rollback(); } catch (...) {}
        }
    }
    void commit() { db_.commit(); done_ = true; }
    void rollback() { db_.rollback(); done_ = true; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Db& db_;
    bool done_ = false;
};

// Escapes % _ and ! so a typed text matches literally inside LIKE ? ESCAPE '!'. The escape
// character is no backslash, so the clause reads the same whatever the server's
// standard_conforming_strings says.
QString escapeLike(const QString& text);

// Reading values whichever backend delivered them.
QDate toDate(const QVariant& v);
QDateTime toDateTime(const QVariant& v);
// SQLite keeps decimals as binary floats; cut the noise so sums compare as the server's would.
double toNumber(const QVariant& v);
double roundTo(double v, int scale);

} // namespace pm
