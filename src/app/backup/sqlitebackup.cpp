// The embedded database's side of DatabaseBackup: SQLite's online backup, page by page, on
// connections of our own beside the client's (the same SQLite library as the Qt driver's).
#include "databasebackup.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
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

// With every committed page in the database file (the WAL checkpointed and empty) and a read
// transaction open, the file cannot change under us: writers only append to the WAL, and no
// checkpoint writes into the file while a reader depends on it alone. Then the file itself is
// the consistent copy, read through SQLite's own handle (closing a second descriptor of the
// file would drop the locks of every connection in this process). False when the WAL could
// not be emptied; the page-by-page backup does it then.
static bool copyQuiescentFile(const Sqlite& src, const QString& live, const QString& tmp, const std::function<bool()>& keepGoing)
{
    QStringList rows;
    QString err;
    // A checkpoint kept from its end by a reader shows as WAL left over, below; no long wait
    // for that reader, the page-by-page copy does not need it gone.
    sqlite3_busy_timeout(src.get(), 200);
    src.column("PRAGMA wal_checkpoint(TRUNCATE)", &rows, &err);
    sqlite3_busy_timeout(src.get(), kBusyMs);
    if (!src.column("BEGIN", &rows, &err))
        return false;
    struct EndRead {
        const Sqlite& db;
        ~EndRead()
        {
            QStringList r;
            QString e;
            db.column("COMMIT", &r, &e);
        }
    } endRead{src};
    if (!src.column("SELECT count(*) FROM sqlite_master", &rows, &err) || QFileInfo(live + QStringLiteral("-wal")).size() > 0)
        return false;
    sqlite3_file* f = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(src.get(), "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods
        || f->pMethods->xFileSize(f, &size) != SQLITE_OK)
        return false;
    QFile out(tmp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw BackupError(BackupError::Failed, QStringLiteral("cannot write %1: %2").arg(tmp, out.errorString()));
    QByteArray buf(8 << 20, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; at < size;) {
        const int n = int(std::min<sqlite3_int64>(buf.size(), size - at));
        const int rc = f->pMethods->xRead(f, buf.data(), n, at);
        if (rc != SQLITE_OK)
            throw BackupError(BackupError::Failed, QStringLiteral("reading the database: ") + QString::fromUtf8(sqlite3_errstr(rc)));
        if (out.write(buf.constData(), n) != n)
            throw BackupError(BackupError::Failed, QStringLiteral("cannot write %1: %2").arg(tmp, out.errorString()));
        at += n;
        if (!keepGoing())
            throw BackupError(BackupError::Failed, QStringLiteral("copy abandoned"));
    }
    if (!out.flush())
        throw BackupError(BackupError::Failed, QStringLiteral("cannot write %1: %2").arg(tmp, out.errorString()));
    return true;
}

void DatabaseBackup::sqliteBackup(const QString& tmp)
{
    const QString live = db_.settings().file;
    // Read-write only so that it may checkpoint; it writes no data.
    const Sqlite src(live, SQLITE_OPEN_READWRITE, BackupError::Failed);
    const auto going = [this] { return keepGoing(); };
    QStringList rows;
    QString err;
    if (!copyQuiescentFile(src, live, tmp, going)) {
        const Sqlite dest(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, BackupError::Failed);
        // A scratch file until it is renamed: no journal, no syncing.
        dest.column("PRAGMA journal_mode=OFF", &rows, &err);
        dest.column("PRAGMA synchronous=OFF", &rows, &err);
        copyPages(dest, src, going);
    }
    // The copy carries the working file's WAL mark; a backup is one file that opens anywhere.
    const Sqlite dest(tmp, SQLITE_OPEN_READWRITE, BackupError::Failed);
    if (!dest.column("PRAGMA journal_mode=DELETE", &rows, &err))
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
