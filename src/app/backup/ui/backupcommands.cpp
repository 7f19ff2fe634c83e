/*
 * Carries out the backup and restore menu commands and the automatic backup, all through a
 * DatabaseBackup built fresh for each call on the program's connection. The home folder set by
 * SetBackupHome is kept in one function-local static; while it is empty, the settings file and
 * backup folder come from AppPaths, otherwise from BackupHome. Each command shows the wait box
 * around the work, hides it again on every path and then tells the operator. A failure's cause
 * goes only to the log, while the operator sees a general text. Restore runs in a fixed order:
 * check the file, take the automatic backup, replace the database, then end the program.
 */
#include "backupcommands.h"

#include "platform/core/apppaths.h"

#include "app/backup/databasebackup.h"
#include "app/datamodule.h"
#include "app/security/ui/security_screens.h"
#include "app/shell/screens.h"
#include "platform/core/log.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/waitbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pm {

namespace {

const QString kExists = QStringLiteral("文件已经存在，是否覆盖？");
const QString kBackingUp = QStringLiteral("正在备份数据,请稍候...");
const QString kError = QStringLiteral("错误");
const QString kNotice = QStringLiteral("提示");
const QString kFilter = QStringLiteral("备份文件 (*)");

// Shared by SetBackupHome, BackupHome and the two path helpers below; an empty string means no
// test home is set.
QString& homeSlot()
{
    static QString dir;
    return dir;
}

// Beside the executable or in the user's folders, unless a test named a home of its own.
QString settingsFile() { return homeSlot().isEmpty() ? AppPaths::current().settingsFile : BackupHome() + QStringLiteral("sysfile.ini"); }
QString backupFolder() { return homeSlot().isEmpty() ? AppPaths::current().backupDir : BackupHome() + QStringLiteral("backup"); }

Db& adoc()
{
    if (!DM)
        throw Error(QStringLiteral("错误:数据库未连接"));
    return DM->adoc;
}

// The service on the program's connection, keeping the wait box painted while it works.
DatabaseBackup service()
{
    DatabaseBackup b(adoc(), BackupSettings::fromIni(settingsFile()));
    b.setKeepGoing([] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    });
    return b;
}

// The real cause goes to the log; the operator is told in general words.
void logFailure(const QString& what, const QString& file, const QString& cause)
{
    // LogError also gets the connection's password, or an empty string when there is no data
    // module, so logging works even without a connection.
    LogError(QStringLiteral("%1 %2: %3").arg(what, file, cause), {DM ? DM->adoc.settings().password : QString()});
}

// The cause is taken from the most specific type first, either BackupError's cause or Error's
// text; any other exception falls back to what().
QString causeOf(const std::exception& e)
{
    if (const auto* b = dynamic_cast<const BackupError*>(&e))
        return b->cause();
    if (const auto* p = dynamic_cast<const Error*>(&e))
        return p->text();
    return QString::fromUtf8(e.what());
}

} // namespace

void SetBackupHome(const QString& dir) { homeSlot() = dir; }

QString BackupHome()
{
    // Without a test home, this is the executable's folder. Otherwise a slash is appended when
    // missing, so "/tmp/h" becomes "/tmp/h/" and callers can add a file name directly.
    if (homeSlot().isEmpty())
        return TKVNTOOL::AppDir();
    return homeSlot().endsWith(QLatin1Char('/')) ? homeSlot() : homeSlot() + QLatin1Char('/');
}


void BackupCommand()
{
    const QString file = dialogs().saveFile(QStringLiteral("备份"), kFilter, QString());
    if (file.isEmpty())
        return;
    // Declining the overwrite question ends the command without touching the file.
    if (QFileInfo::exists(file) && !dialogs().question(kExists, kError))
        return;
    ShowWait(kBackingUp);
    try {
        service().backup(file);
    } catch (const std::exception& e) {
        HideWait();
        logFailure(QStringLiteral("备份"), file, causeOf(e));
        dialogs().info(SystemErrorText, kError);
        return;
    }
    HideWait();
    dialogs().info(QStringLiteral("备份完成！"), kNotice);
}

bool BackupDatabase(const QDateTime& moment)
{
    const QString ini = settingsFile();
    const QString dir = backupFolder();
    // An invalid moment, which is the default argument, names the file by the current time.
    const QString file = dir + QLatin1Char('/')
        + TKVNTOOL::BackupFileName(moment.isValid() ? moment : QDateTime::currentDateTime(), ini);
    if (QFileInfo::exists(file) && !Confirm(kExists))
        return false;
    ShowWait(kBackingUp);
    try {
        // The folder is created inside the try, so failing to create it is logged and reported
        // like any other failure.
        if (!QDir().mkpath(dir))
            throw BackupError(BackupError::Failed, QStringLiteral("cannot create the folder ") + dir);
        service().backup(file);
    } catch (const std::exception& e) {
        HideWait();
        logFailure(QStringLiteral("自动备份"), file, causeOf(e));
        Info(SystemErrorText, kNotice);
        return false;
    }
    HideWait();
    Info(QStringLiteral("备份完成!!!"), kNotice);
    return true;
}

void RestoreCommand()
{
    const QString file = dialogs().openFile(QStringLiteral("恢复"), kFilter);
    if (file.isEmpty())
        return;
    if (!QFileInfo(file).isFile()) {
        dialogs().info(QStringLiteral("文件不存在！"), kError);
        return;
    }
    // Nothing is touched, not even the automatic backup, for a file we would not restore.
    try {
        service().check(file);
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("恢复"), file, causeOf(e));
        const auto* refused = dynamic_cast<const BackupError*>(&e);
        dialogs().info(refused && refused->kind() == BackupError::NotABackup ? NotABackupText : SystemErrorText, kError);
        return;
    }
    // Its result is ignored: the restore goes on even when the overwrite is declined or the
    // automatic backup fails.
    BackupDatabase();
    ShowWait(QStringLiteral("正在恢复请稍候!!!"));
    try {
        service().replace(file);
    } catch (const std::exception& e) {
        HideWait();
        logFailure(QStringLiteral("恢复"), file, causeOf(e));
        dialogs().info(SystemErrorText, kError);
        return;
    }
    HideWait();
    dialogs().info(QStringLiteral("恢复完成！"), kNotice);
    dialogs().message(QStringLiteral("请关闭程序重新启动!!!"));
    // Reached only after a successful replace; every failure path above returns first.
    EndProgram();
}

void RegisterBackupScreens()
{
    RegisterScreen(QStringLiteral("act_bf"), [] { BackupCommand(); });
    RegisterScreen(QStringLiteral("act_hf"), [] { RestoreCommand(); });
}

} // namespace pm
