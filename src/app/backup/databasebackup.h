#pragma once
#include "platform/core/db.h"
#include "platform/core/error.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

namespace pm {

// A backup or restore that did not happen. text() is what the operator is told; cause() is
// the real reason, for the log (it never holds the password).
class BackupError : public Error {
public:
    enum Kind {
        Failed,      // "系统异常错误，请联系系统管理员！"
        NotABackup,  // the chosen file is not a backup of this system's database
    };
    BackupError(Kind kind, QString cause);
    Kind kind() const { return kind_; }
    const QString& cause() const { return cause_; }

private:
    Kind kind_;
    QString cause_;
};

extern const QString SystemErrorText;  // "系统异常错误，请联系系统管理员！"
extern const QString NotABackupText;   // the refusal of a file that is no backup of ours

// How backup and restore reach a PostgreSQL server: the client's own connection unless the
// [system] section of sysfile.ini names another server or login (a login allowed to restore).
struct BackupSettings {
    QString server;    // "host" or "host,port" (sqlservername)
    QString user;      // username
    QString toolDir;   // pgbin: folder of pg_dump and pg_restore; empty: PATH, then the
                       // PostgreSQL installation's own folder
    static BackupSettings fromIni(const QString& iniPath);
};

// One run of pg_dump or pg_restore: program, arguments and the environment of that one
// process. The password, when the settings hold one, is only in the environment.
struct PgToolCall {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
};

// Backup and restore of the database a connection is open on. The embedded database is copied
// page by page through SQLite's online backup (a consistent copy while the client works);
// PostgreSQL through pg_dump in its custom format and pg_restore in one transaction. No window:
// screens, tests and the benchmark call it alike.
class DatabaseBackup {
public:
    explicit DatabaseBackup(Db& db, BackupSettings settings = {});

    // Called between steps of the work; false abandons it, leaving everything as it was.
    // Screens use it to keep their wait box painted.
    using KeepGoing = std::function<bool()>;
    void setKeepGoing(KeepGoing f) { keepGoing_ = std::move(f); }

    // Writes a complete backup to file: first under a temporary name in the same folder, then
    // renamed over it, so a failure leaves no half file and an existing file untouched.
    void backup(const QString& file);
    // Refuses (NotABackup) a file that is not a readable, undamaged backup of this system's
    // database. Changes nothing.
    void check(const QString& file);
    // Replaces the database with a checked backup in one step: the old data stays whole until
    // the new is complete, and on any failure the database is as it was and the connection
    // open on it. Then brings it up to this version (SchemaInstaller::upgrade).
    void replace(const QString& file);
    // check(), then replace().
    void restore(const QString& file);

    // The pg_dump / pg_restore call for these arguments (PostgreSQL only).
    PgToolCall pgToolCall(const QString& tool, const QStringList& arguments) const;

private:
    void refuseLiveFile(const QString& file) const;
    void sqliteBackup(const QString& tmp);
    void sqliteCheck(const QString& file);
    void sqliteReplace(const QString& file);
    void pgBackup(const QString& tmp);
    void pgCheck(const QString& file);
    void pgReplace(const QString& file);
    // Runs a tool to its end; its standard error in *err. False when it failed or was abandoned.
    bool runTool(const PgToolCall& call, QString* err, QByteArray* out = nullptr);
    QString pgTool(const QString& name) const;
    bool keepGoing() const { return !keepGoing_ || keepGoing_(); }
    // NotABackup unless every table of this system is among those the file holds.
    static void requireSystemTables(const QString& file, const QStringList& present);

    Db& db_;
    BackupSettings settings_;
    KeepGoing keepGoing_;
};

} // namespace pm
