// Backing up a large database: the backup of the system against copying the database's files
// (SQLite) and against a bare pg_dump of it (PostgreSQL). The backup may take at most twice as
// long; the program exits with 1 when it does not.
//
//   bench_backup [rows]
//
// rows: issues and intakes each (default 400 000, about 250 MB on SQLite). PostgreSQL is
// measured too when PM_BENCH_PG names a server ("host=.. port=.. user=..") on which a scratch
// database may be created and dropped.
#include "app/backup/databasebackup.h"
#include "data/schema/installer.h"
#include "platform/core/db.h"
#include "platform/core/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <functional>

using namespace pm;

namespace {

// Years of issues and intakes, written set-based.
void fill(Db& db, int rows)
{
    // The tables must exist before the two inserts below fill them.
    SchemaInstaller(db).create(true);
    // Derived table x of the numbers 1 to rows, with the ? bound to rows by each insert, so both
    // tables get the same id range without a client-side loop. For example, rows = 3 gives n = 1,
    // 2, 3. A rows value below 1 still yields the single n = 1, because the anchor row is emitted
    // before the n < ? test.
    const QString numbers = QStringLiteral("(with recursive s(n) as (select 1 union all select n + 1 from s where n < ?) select n from s) x");
    // Both inserts run in one transaction, so the fill commits once.
    Transaction tx(db);
    // Every column is derived from n with integer arithmetic. For n = 10: SUB_FID 3, SUB_ZID 1,
    // SUB_CZY '工人10', SUB_LLSL 10, SUB_WPID 10, SUB_GXBH 'G10', SUB_RWDH 'RW1', sub_zl 3.
    db.execCount(QStringLiteral("insert into SC_LLD(ID, SUB_FID, SUB_ZID, SUB_CZY, SUB_FLRQ, SUB_LLSL, SUB_BZ, SUB_WPID, SUB_GXBH, SUB_RWDH, sub_zl) "
                                "select n, n / 3, n / 9, '工人' || (n % 100), '2023-05-01', n % 50, '领料备注' || n, n % 2000, "
                                "'G' || (n % 300), 'RW' || (n / 9), n % 7 from ") + numbers,
                 {rows});
    // Intakes mirror the issues with the same ids. For n = 10: SUB_ZPSL 10, SUB_HYPSL 1, SUB_PFSL
    // 0, sub_jqgz 2.5, sub_jsfs 0.
    db.execCount(QStringLiteral("insert into SC_RKD(ID, SUB_FID, SUB_ZID, SUB_CZY, SUB_RKRQ, SUB_ZPSL, SUB_HYPSL, SUB_PFSL, SUB_BZ, SUB_WPID, "
                                "SUB_GXBH, SUB_RWDH, sub_jqgz, sub_jsfs) "
                                "select n, n / 3, n / 9, '工人' || (n % 100), '2023-05-02', n % 40, n % 3, n % 2, '入库备注' || n, "
                                "n % 2000, 'G' || (n % 300), 'RW' || (n / 9), (n % 90) * 0.25, n % 2 from ") + numbers,
                 {rows});
    tx.commit();
}

// The best of three runs, in seconds.
double best(const std::function<void()>& run)
{
    // Starts above any real time, so the first run always replaces it.
    double b = 1e100;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        // Nanoseconds divided by 1e9 give seconds, and only the fastest of the three runs is kept.
        b = std::min(b, t.nsecsElapsed() / 1e9);
    }
    return b;
}

bool report(const char* what, double plain, const char* plainName, double ours)
{
    // For example, a plain time of 1.2 s with a backup of 2.0 s gives 1.67, "ok"; a backup of 2.5
    // s gives 2.08, "TOO SLOW". A plain time of zero makes the ratio infinite or NaN, and both
    // fail the <= 2.0 test.
    const double ratio = ours / plain;
    std::printf("%-10s %-14s %8.3f s   backup %8.3f s   ratio %.2f  %s\n", what, plainName, plain, ours, ratio,
                ratio <= 2.0 ? "ok" : "TOO SLOW");
    return ratio <= 2.0;
}

bool benchSqlite(int rows, const QString& dir)
{
    const QString file = QDir(dir).filePath(QStringLiteral("big.db"));
    Db db(ConnectionSettings::sqliteFile(file), QStringLiteral("big"));
    db.open();
    fill(db, rows);
    // Moves the write-ahead log into big.db and truncates the log, so the printed size and the
    // copied main file hold the whole database.
    db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    std::printf("SQLite database %.1f MB\n", QFileInfo(file).size() / 1048576.0);
    const QString copies = QDir(dir).filePath(QStringLiteral("copy"));
    QDir().mkpath(copies);
    const double copy = best([&] {
        // The empty suffix stands for the main file itself; "-wal" covers a log that may still
        // exist.
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            const QString to = QDir(copies).filePath(QStringLiteral("big.db") + suffix);
            // QFile::copy refuses to overwrite an existing target, so without this removal the
            // second and third runs would fail.
            QFile::remove(to);
            // A missing -wal file is skipped rather than treated as an error.
            if (QFileInfo::exists(file + suffix) && !QFile::copy(file + suffix, to))
                throw Error(QStringLiteral("copy failed"));
        }
    });
    // The same backup object serves all three runs, each writing to the same big.bak path.
    DatabaseBackup backup(db);
    const double ours = best([&] { backup.backup(QDir(dir).filePath(QStringLiteral("big.bak"))); });
    return report("SQLite", copy, "file copy", ours);
}

bool benchPostgres(int rows, const QString& server, const QString& dir)
{
    ConnectionSettings admin = ConnectionSettings::fromPgText(server);
    // A server text without a database connects to "postgres", so that CREATE DATABASE has
    // somewhere to run.
    if (admin.database.isEmpty())
        admin.database = QStringLiteral("postgres");
    // Id128 renders the UUID as 32 hex digits without braces or hyphens. The name is "pmb_" plus
    // the first 12 of them, a plain identifier that is new on each run.
    const QString name = QStringLiteral("pmb_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    Db root(admin, QStringLiteral("root"));
    QString why;
    if (!root.open(&why))
        throw Error(QStringLiteral("PostgreSQL not reachable: ") + why);
    root.execCount(QStringLiteral("CREATE DATABASE ") + name);
    // Stays false unless report() is reached.
    bool ok = false;
    try {
        ConnectionSettings s = admin;
        s.database = name;
        s.statementTimeoutMs = 0;   // filling a large database is no clerk's command
        Db db(s, QStringLiteral("big"));
        db.open();
        fill(db, rows);
        // Runs after fill() has committed; PostgreSQL does not allow VACUUM inside a transaction
        // block.
        db.exec(QStringLiteral("VACUUM ANALYZE"));
        std::printf("PostgreSQL database %.1f MB\n",
                    db.scalar(QStringLiteral("select pg_database_size(current_database())")).toDouble() / 1048576.0);
        DatabaseBackup backup(db);
        // The bare dump is started from the call the backup class builds, taking its program,
        // arguments and environment as returned, plus the custom format and an output file in the
        // temporary directory.
        const PgToolCall call = backup.pgToolCall(QStringLiteral("pg_dump"),
                                                  {QStringLiteral("--format=custom"), QStringLiteral("--file=") + QDir(dir).filePath(QStringLiteral("bare.dump"))});
        const double bare = best([&] {
            QProcess p;
            p.setProcessEnvironment(call.environment);
            p.start(call.program, call.arguments);
            // waitForFinished(-1) waits with no time limit. A start failure or a non-zero exit
            // aborts the measurement with pg_dump's stderr in the message.
            if (!p.waitForFinished(-1) || p.exitCode() != 0)
                throw Error(QStringLiteral("pg_dump failed: ") + QString::fromLocal8Bit(p.readAllStandardError()));
        });
        const double ours = best([&] { backup.backup(QDir(dir).filePath(QStringLiteral("big.bak"))); });
        ok = report("PostgreSQL", bare, "bare pg_dump", ours);
    } catch (...) {
        root.execCount(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
        throw;
    }
    root.execCount(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument converts to 0, which fill() still turns into one row per table.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 400000;
    // The directory and everything written in it are removed when dir goes out of scope at the end
    // of main.
    QTemporaryDir dir;
    try {
        bool ok = benchSqlite(rows, dir.path());
        const QString server = qEnvironmentVariable("PM_BENCH_PG");
        if (!server.isEmpty())
            ok = benchPostgres(rows, server, dir.path()) && ok;
        // Exit code 0 means every measured case kept its ratio within 2, and 1 means at least one
        // did not.
        return ok ? 0 : 1;
    } catch (const BackupError& e) {
        // A BackupError is reported through its cause() text.
        std::fprintf(stderr, "%s\n", qPrintable(e.cause()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    // Exit code 2 marks an error, distinct from the 1 for a case that is too slow.
    return 2;
}
