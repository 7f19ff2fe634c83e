/*
 * Works out the client's file locations once per run. resolve depends only on its arguments: the
 * executable folder, the config and data folders, and whether the executable folder is writable.
 * current feeds it the running program's values and caches the result. Template lookups then
 * prefer the user's folder over the installed one.
 */
#include "apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pm {

namespace {

const QString kSettings = QStringLiteral("sysfile.ini");
const QString kDatabase = QStringLiteral("jqgz.db");
// Fixed folder names, so the locations do not move when the program's display name changes.
const QString kFolder = QStringLiteral("pmain");

} // namespace

bool AppPaths::isWritableDir(const QString& dir)
{
    const QFileInfo fi(dir);
    return fi.isDir() && fi.isWritable();
}

AppPaths AppPaths::resolve(const QString& exeDir, const QString& configDir, const QString& dataDir, bool exeDirWritable)
{
    AppPaths p;
    const QDir exe(exeDir);
    p.exeDir = exe.absolutePath();
    // Both conditions are needed: a writable folder that holds neither the settings file nor the
    // database still leads to the standard locations.
    p.besideExecutable = exeDirWritable
        && (QFileInfo::exists(exe.filePath(kSettings)) || QFileInfo::exists(exe.filePath(kDatabase)));

    // An installed program finds its templates under share/, a build beside itself.
    const QString beside = exe.filePath(QStringLiteral("pri"));
    const QString shared = QDir::cleanPath(exe.filePath(QStringLiteral("../share/pmain/pri")));
    // exe/pri is chosen when it exists, and also when neither folder exists. share/pmain/pri is
    // used only when it exists and exe/pri does not.
    p.installedTemplateDir = QFileInfo(beside).isDir() || !QFileInfo(shared).isDir() ? beside : shared;

    if (p.besideExecutable) {
        p.settingsFile = exe.filePath(kSettings);
        p.databaseFile = exe.filePath(kDatabase);
        p.backupDir = exe.filePath(QStringLiteral("backup"));
        p.logFile = exe.filePath(QStringLiteral("pmain.log"));
        // User templates are saved to exe/pri here, which is also the installed folder whenever
        // that folder exists.
        p.userTemplateDir = beside;
    } else {
        const QDir config(configDir), data(dataDir);
        p.settingsFile = config.filePath(kSettings);
        p.databaseFile = data.filePath(kDatabase);
        p.backupDir = data.filePath(QStringLiteral("backup"));
        p.logFile = data.filePath(QStringLiteral("pmain.log"));
        p.userTemplateDir = data.filePath(QStringLiteral("pri"));
    }
    return p;
}

const AppPaths& AppPaths::current()
{
    static const AppPaths paths = [] {
        // Without a QCoreApplication, the current directory stands in for the executable's folder.
        // The static is filled on the first call only, so a call made before the application
        // exists fixes that choice for the whole run.
        const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Both standard folders get the fixed "pmain" subfolder.
        return resolve(exeDir, QDir(config).filePath(kFolder), QDir(data).filePath(kFolder), isWritableDir(exeDir));
    }();
    return paths;
}

QString AppPaths::userTemplateFile(const QString& fileName) const { return QDir(userTemplateDir).filePath(fileName); }

QString AppPaths::templateFile(const QString& fileName) const
{
    const QString user = userTemplateFile(fileName);
    // Existence is checked on every call, so a template saved during the run is used at once.
    return QFileInfo::exists(user) ? user : QDir(installedTemplateDir).filePath(fileName);
}

} // namespace pm
