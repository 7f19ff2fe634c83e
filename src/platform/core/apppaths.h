#pragma once
#include <QString>

namespace pm {

// Where the client keeps its settings, embedded database, backups and report templates.
// A build or a copied folder keeps everything beside the executable, as it always did; an
// installed program cannot write there, so it uses the user's standard locations instead.
struct AppPaths {
    QString exeDir;
    bool besideExecutable = false;
    QString settingsFile;          // sysfile.ini
    QString databaseFile;          // the embedded database when the settings name none
    QString backupDir;
    QString logFile;               // pmain.log: the real causes of failures, never a password
    QString userTemplateDir;       // where "打印设计" saves
    QString installedTemplateDir;  // the templates that came with the program

    // Beside the executable when that folder is writable and already holds the settings file
    // or the database; else under configDir (settings) and dataDir (database, backups, templates).
    static AppPaths resolve(const QString& exeDir, const QString& configDir, const QString& dataDir,
                            bool exeDirWritable);
    static bool isWritableDir(const QString& dir);
    // The running program's paths: the executable's folder and the user's standard locations.
    static const AppPaths& current();

    // The user's copy of a template file when there is one, else the installed one.
    QString templateFile(const QString& fileName) const;
    QString userTemplateFile(const QString& fileName) const;
};

} // namespace pm
