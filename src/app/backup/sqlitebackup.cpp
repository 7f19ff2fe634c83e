// The embedded database's side of DatabaseBackup: SQLite's online backup, page by page, on
// connections of our own beside the client's (the same SQLite library as the Qt driver's).
#include "databasebackup.h"

#include <sqlite3.h>

namespace pm {

namespace {

constexpr int kPagesPerStep = 256;
constexpr int kBusyMs = 10000;

class Sqlite {
public:
    Sqlite(const QString& path, int flags, BackupError::Kind onError)
    {
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &h_, flags, nullptr);
        if (rc != SQLITE_OK)
            throw BackupError(onError, QStringLiteral("cannot open %1: %2").arg(path, message()));
        sqlite3_busy_timeout(h_, kBusyMs);
    }
    ~Sqlite() { sqlite3_close_v2(h_); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    sqlite3* get() const { return h_; }
    QString message() const { return h_ ? QString::fromUtf8(sqlite3_errmsg(h_)) : QStringLiteral("out of memory"); }

    // The first column of every row; false with *err set when the statement fails.
    bool column(const char* sql, QStringList* rows, QString* err) const
    {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(h_, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                *rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (rc == SQLITE_DONE)
            return true;
        *err = message();
        return false;
    }

private:
    sqlite3* h_ = nullptr;
};

} // namespace

// Copies src over dest in steps; dest's write transaction is open until the last page, so
// an abandoned or failed copy leaves dest as it was.
static void copyPages(const Sqlite& dest, const Sqlite& src, const std::function<bool()>& keepGoing)
{
    sqlite3_backup* b = sqlite3_backup_init(dest.get(), "main", src.get(), "main");
    if (!b)
        throw BackupError(BackupError::Failed, QStringLiteral("backup not started: ") + dest.message());
    int rc;
    int waited = 0;
    for (;;) {
        rc = sqlite3_backup_step(b, kPagesPerStep);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (waited >= kBusyMs)
                break;
            sqlite3_sleep(50);
            waited += 50;
            continue;
        }
        if (rc != SQLITE_OK)
            break;
        if (!keepGoing()) {
            sqlite3_backup_finish(b);
            throw BackupError(BackupError::Failed, QStringLiteral("copy abandoned"));
        }
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw BackupError(BackupError::Failed, QStringLiteral("copy failed: %1 (%2)").arg(QString::fromUtf8(sqlite3_errstr(rc)), dest.message()));
}

void DatabaseBackup::sqliteBackup(const QString& tmp)
{
    const Sqlite src(db_.settings().file, SQLITE_OPEN_READONLY, BackupError::Failed);
    const Sqlite dest(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, BackupError::Failed);
    copyPages(dest, src, [this] { return keepGoing(); });
    // The copy carries the working file's WAL mark; a backup is one file that opens anywhere.
    QStringList mode;
    QString err;
    if (!dest.column("PRAGMA journal_mode=DELETE", &mode, &err))
        throw BackupError(BackupError::Failed, QStringLiteral("backup not finished: ") + err);
}

void DatabaseBackup::sqliteCheck(const QString& file)
{
    const Sqlite src(file, SQLITE_OPEN_READONLY, BackupError::NotABackup);
    QStringList rows;
    QString err;
    if (!src.column("PRAGMA integrity_check", &rows, &err))
        throw BackupError(BackupError::NotABackup, QStringLiteral("%1: %2").arg(file, err));
    if (rows != QStringList{QStringLiteral("ok")})
        throw BackupError(BackupError::NotABackup, QStringLiteral("%1 is damaged: %2").arg(file, rows.mid(0, 5).join(QStringLiteral("; "))));
    rows.clear();
    if (!src.column("SELECT lower(name) FROM sqlite_master WHERE type='table'", &rows, &err))
        throw BackupError(BackupError::NotABackup, QStringLiteral("%1: %2").arg(file, err));
    requireSystemTables(file, rows);
}

void DatabaseBackup::sqliteReplace(const QString& file)
{
    // Our own connection lets go of the file while its pages are replaced, and comes back
    // whatever happened: to the new data, or to the old one untouched.
    db_.close();
    const auto reopen = [this] {
        QString why;
        if (!db_.open(&why))
            throw BackupError(BackupError::Failed, QStringLiteral("cannot reopen the database: ") + why);
    };
    try {
        const Sqlite src(file, SQLITE_OPEN_READONLY, BackupError::Failed);
        const Sqlite dest(db_.settings().file, SQLITE_OPEN_READWRITE, BackupError::Failed);
        copyPages(dest, src, [this] { return keepGoing(); });
    } catch (const BackupError& e) {
        try {
            reopen();
        } catch (const BackupError& again) {
            throw BackupError(BackupError::Failed, e.cause() + QStringLiteral("; ") + again.cause());
        }
        throw;
    }
    reopen();
}

} // namespace pm
