/*
 * Backs up, checks and restores the database a Db connection is open on, choosing the SQLite or
 * PostgreSQL step by the connection's backend. backup writes into a temporary file beside the
 * target and renames it over the target only after the backend step succeeds. restore runs check,
 * then replace, and replace ends with a schema upgrade. PostgreSQL work is done by pg_dump and
 * pg_restore processes: pgToolCall builds each call and runTool runs it, asking the keep-going
 * callback between waits. Every failure is thrown as a BackupError, whose kind picks the
 * operator's text while its cause carries the detail.
 */
#include "databasebackup.h"

#include "data/schema/installer.h"
#include "platform/core/kvntool.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>

namespace pm {

const QString SystemErrorText = QStringLiteral("系统异常错误，请联系系统管理员！");
const QString NotABackupText = QStringLiteral("所选文件不是本系统数据库的备份文件，未做任何改动！");

// The kind alone picks the shown text: NotABackup gets NotABackupText and every other kind gets
// SystemErrorText. The cause is kept apart from it.
BackupError::BackupError(Kind kind, QString cause)
    : Error(kind == NotABackup ? NotABackupText : SystemErrorText), kind_(kind), cause_(std::move(cause))
{
}

BackupSettings BackupSettings::fromIni(const QString& iniPath)
{
    // Each value is trimmed, so an entry of only spaces counts as empty and falls back to the
    // connection's own host, its own user or the usual tool search.
    const QString section = QStringLiteral("system");
    BackupSettings s;
    s.server = TKVNTOOL::ReadIniString(section, QStringLiteral("sqlservername"), iniPath).trimmed();
    s.user = TKVNTOOL::ReadIniString(section, QStringLiteral("username"), iniPath).trimmed();
    s.toolDir = TKVNTOOL::ReadIniString(section, QStringLiteral("pgbin"), iniPath).trimmed();
    return s;
}

DatabaseBackup::DatabaseBackup(Db& db, BackupSettings settings) : db_(db), settings_(std::move(settings)) {}

namespace {

// Compares canonical paths, so a link or a relative spelling of the same file matches.
// canonicalFilePath is empty for a path that does not exist, so a missing file never matches, not
// even another missing one.
bool samePath(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

} // namespace

// Only SQLite has a live file. The database file and its -wal, -shm and -journal companions are
// all refused, so none is written over by a backup or read as one.
void DatabaseBackup::refuseLiveFile(const QString& file) const
{
    if (db_.backend() != Backend::SQLite)
        return;
    const QString live = db_.settings().file;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (samePath(file, live + suffix))
            throw BackupError(BackupError::Failed, QStringLiteral("the chosen file is the working database itself: ") + file);
}

void DatabaseBackup::backup(const QString& file)
{
    const QFileInfo target(file);
    if (file.trimmed().isEmpty() || target.isDir())
        throw BackupError(BackupError::Failed, QStringLiteral("no backup file named: ") + file);
    refuseLiveFile(file);
    if (!QFileInfo(target.absolutePath()).isDir())
        throw BackupError(BackupError::Failed, QStringLiteral("folder not found: ") + target.absolutePath());
    // Beside the target, so the rename stays on one file system and is atomic.
    QTemporaryFile tmp(target.absoluteFilePath() + QStringLiteral(".XXXXXX.part"));
    // open creates an empty file with a unique name from the XXXXXX pattern, and close leaves it
    // reserved for the backend step, which writes to it by name. Auto-removal is still on, so a
    // throw from that step or from the rename deletes the part file when tmp goes out of scope.
    if (!tmp.open())
        throw BackupError(BackupError::Failed, QStringLiteral("cannot write in %1: %2").arg(target.absolutePath(), tmp.errorString()));
    tmp.close();
    if (db_.backend() == Backend::SQLite)
        sqliteBackup(tmp.fileName());
    else
        pgBackup(tmp.fileName());
    std::error_code ec;
    // This rename replaces an existing target. With the error_code overload a failure sets ec
    // instead of throwing.
    std::filesystem::rename(QFileInfo(tmp.fileName()).filesystemAbsoluteFilePath(), target.filesystemAbsoluteFilePath(), ec);
    if (ec)
        throw BackupError(BackupError::Failed, QStringLiteral("cannot rename the backup to %1: %2").arg(file, QString::fromStdString(ec.message())));
    // The temporary name no longer exists after the rename, so removal is switched off only at
    // this point.
    tmp.setAutoRemove(false);
}

void DatabaseBackup::check(const QString& file)
{
    const QFileInfo fi(file);
    if (!fi.isFile())
        throw BackupError(BackupError::NotABackup, QStringLiteral("not a file: ") + file);
    // An empty file is refused here, before any tool is started.
    if (fi.size() == 0)
        throw BackupError(BackupError::NotABackup, QStringLiteral("empty file: ") + file);
    refuseLiveFile(file);
    if (db_.backend() == Backend::SQLite)
        sqliteCheck(file);
    else
        pgCheck(file);
}

void DatabaseBackup::replace(const QString& file)
{
    // replace does not call check itself; restore is the path that checks first.
    refuseLiveFile(file);
    // A restore under an open transaction would wait for itself (PostgreSQL) or lose it.
    if (db_.inTransaction())
        throw BackupError(BackupError::Failed, QStringLiteral("restore refused inside an open transaction"));
    if (db_.backend() == Backend::SQLite)
        sqliteReplace(file);
    else
        pgReplace(file);
    // A backup from an earlier version gets its kept stock tables made from its lines now,
    // before another client reads them (a PostgreSQL restore leaves a newer one as it was).
    SchemaInstaller(db_).upgrade();
}

void DatabaseBackup::requireSystemTables(const QString& file, const QStringList& present)
{
    const QSet<QString> have(present.begin(), present.end());
    QStringList missing;
    // The names from the file are compared as given; pgCheck lowercases them before this.
    for (const QString& t : SchemaInstaller::tableNames())
        // Backups made before the kept stock tables lack them: they are rebuilt from the lines.
        if (!have.contains(t) && t != QLatin1String("ck_balance") && t != QLatin1String("ck_stock"))
            missing << t;
    if (!missing.isEmpty())
        throw BackupError(BackupError::NotABackup, QStringLiteral("tables missing from %1: %2").arg(file, missing.join(QLatin1Char(' '))));
}

void DatabaseBackup::restore(const QString& file)
{
    // If check throws, replace never runs and the database is untouched.
    check(file);
    replace(file);
}

// PostgreSQL ------------------------------------------------------------------------------

namespace {

// A value in a libpq connection string: quoted, with \ and ' escaped.
QString conninfoValue(QString v)
{
    // Backslashes are escaped first so that the ones added before quotes are not doubled. For
    // example, a'b\c becomes 'a\'b\\c'.
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

QString DatabaseBackup::pgTool(const QString& name) const
{
    // When toolDir is set, a tool missing there still yields a path inside toolDir, so the start
    // error names that folder and PATH is not searched.
    if (!settings_.toolDir.isEmpty()) {
        const QString p = QStandardPaths::findExecutable(name, {settings_.toolDir});
        return p.isEmpty() ? QDir(settings_.toolDir).filePath(name) : p;
    }
    QString p = QStandardPaths::findExecutable(name);
    if (!p.isEmpty())
        return p;
    // Debian keeps each major version's programs in a folder of its own; newest first.
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList dirs = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted as numbers, not text, so "16" comes before "9". A folder name that is not a number
    // counts as 0 and goes last.
    std::sort(dirs.begin(), dirs.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : dirs) {
        p = QStandardPaths::findExecutable(name, {versions.filePath(v + QStringLiteral("/bin"))});
        if (!p.isEmpty())
            return p;
    }
    // If no folder holds the tool, the bare name is left to QProcess, and a failure shows up when
    // the process starts.
    return name;
}

PgToolCall DatabaseBackup::pgToolCall(const QString& tool, const QStringList& arguments) const
{
    const ConnectionSettings& c = db_.settings();
    QString host = c.host;
    int port = c.port;
    // For example, "db1,5433" gives host db1 and port 5433, while "db1" keeps the connection's
    // port. A port that is not a number becomes 0, and the port is then left out of the string.
    if (!settings_.server.isEmpty()) {
        // The server text is "address" or "address,port".
        const QStringList parts = settings_.server.split(QLatin1Char(','));
        host = parts.value(0).trimmed();
        if (parts.size() > 1)
            port = parts.value(1).trimmed().toInt();
    }
    const QString user = settings_.user.isEmpty() ? c.user : settings_.user;
    // The database name always comes from the connection. connect_timeout=10 stops an unreachable
    // server from hanging the tool.
    QStringList conninfo{QStringLiteral("dbname=") + conninfoValue(c.database), QStringLiteral("connect_timeout=10")};
    if (!host.isEmpty())
        conninfo << QStringLiteral("host=") + conninfoValue(host);
    if (port > 0)
        conninfo << QStringLiteral("port=") + QString::number(port);
    if (!user.isEmpty())
        conninfo << QStringLiteral("user=") + conninfoValue(user);

    PgToolCall call;
    call.program = pgTool(tool);
    // Never a prompt: there is no terminal to answer it.
    call.arguments << QStringLiteral("--no-password") << QStringLiteral("--dbname=") + conninfo.join(QLatin1Char(' '))
                   << arguments;
    // The call starts from the whole system environment, so libpq variables such as a password
    // file setting reach the tool.
    call.environment = QProcessEnvironment::systemEnvironment();
    // The client's own password serves its own login only; another login finds its password
    // in the password file or the environment, as libpq always does.
    if (!c.password.isEmpty() && user == c.user)
        call.environment.insert(QStringLiteral("PGPASSWORD"), c.password);
    return call;
}

bool DatabaseBackup::runTool(const PgToolCall& call, QString* err, QByteArray* out)
{
    QProcess p;
    p.setProgram(call.program);
    p.setArguments(call.arguments);
    p.setProcessEnvironment(call.environment);
    // Without out, the tool's standard output goes to the null device and is never read.
    if (!out)
        p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(-1)) {
        *err = QStringLiteral("cannot start %1: %2").arg(call.program, p.errorString());
        return false;
    }
    // Waiting is done in 100 ms slices so keepGoing is asked between them. The NotRunning test
    // ends the loop when waitForFinished returned false because the process had already stopped.
    while (!p.waitForFinished(100)) {
        if (p.state() == QProcess::NotRunning)
            break;
        if (!keepGoing()) {
            // After kill, waiting to the end reaps the process before the error is returned.
            p.kill();
            p.waitForFinished(-1);
            *err = call.program + QStringLiteral(": abandoned");
            return false;
        }
    }
    *err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (out)
        *out = p.readAllStandardOutput();
    // A crash or a nonzero exit code gives the program's file name, its exit code and its standard
    // error.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *err = QStringLiteral("%1 ended with %2: %3").arg(QFileInfo(call.program).fileName()).arg(p.exitCode()).arg(*err);
        return false;
    }
    return true;
}

void DatabaseBackup::pgBackup(const QString& tmp)
{
    QString err;
    // The custom format written here is the archive that pgCheck and pgReplace read with
    // pg_restore.
    if (!runTool(pgToolCall(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file=") + tmp}), &err))
        throw BackupError(BackupError::Failed, err);
}

void DatabaseBackup::pgCheck(const QString& file)
{
    PgToolCall list;
    // This call is built by hand, not through pgToolCall: --list only reads the archive and opens
    // no connection, so it needs no conninfo and no password.
    list.program = pgTool(QStringLiteral("pg_restore"));
    list.arguments = QStringList{QStringLiteral("--list"), file};
    list.environment = QProcessEnvironment::systemEnvironment();
    QString err;
    QByteArray toc;
    if (!runTool(list, &err, &toc))
        throw BackupError(BackupError::NotABackup, err);
    // "215; 1259 16390 TABLE public jc_wpinfo owner"
    static const QRegularExpression table(QStringLiteral("^\\d+;\\s+\\d+\\s+\\d+\\s+TABLE\\s+\\S+\\s+(\\S+)"),
                                          QRegularExpression::MultilineOption);
    QStringList present;
    auto it = table.globalMatch(QString::fromUtf8(toc));
    while (it.hasNext())
        present << it.next().captured(1).toLower();
    requireSystemTables(file, present);
    // Reading the whole archive finds a damaged or cut-off data block before anything changes.
    PgToolCall read = list;
    // With --file, pg_restore writes an SQL script (here to the null device) instead of restoring
    // to a server, so it reads every data block. err is overwritten by this run.
    read.arguments = QStringList{QStringLiteral("--file=") + QProcess::nullDevice(), file};
    if (!runTool(read, &err))
        throw BackupError(BackupError::NotABackup, err);
}

void DatabaseBackup::pgReplace(const QString& file)
{
    // One transaction: the old tables are dropped and the backup's loaded, or nothing happens.
    const PgToolCall call = pgToolCall(QStringLiteral("pg_restore"),
                                       {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                                        QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"), file});
    QString err;
    if (!runTool(call, &err))
        throw BackupError(BackupError::Failed, err);
}

} // namespace pm
