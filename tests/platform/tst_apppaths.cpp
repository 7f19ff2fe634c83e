/*
 * Checks where AppPaths::resolve puts settings, database, backup, log and user templates. When the
 * executable's folder is writable and already holds sysfile.ini or jqgz.db, they go beside the
 * executable. Otherwise settings go to the config folder and the rest to the data folder. The
 * second test checks template lookup: a user's copy wins over the installed one, and a missing
 * copy falls back to the installed folder. All paths live inside a QTemporaryDir.
 */
#include "platform/core/apppaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pm;

namespace {

// Parent folders are made first; opening for writing creates the empty file, and the QFile
// destructor closes it.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class TstAppPaths : public QObject {
    Q_OBJECT
private slots:
    void whereThingsLive()
    {
        QTemporaryDir root;
        const QString exe = root.filePath(QStringLiteral("app/bin"));
        const QString cfg = root.filePath(QStringLiteral("home/.config/pmain"));
        const QString data = root.filePath(QStringLiteral("home/.local/share/pmain"));
        QDir().mkpath(exe);

        // Each row gives the file placed beside the executable, the writability passed to resolve
        // and whether paths are expected beside it; the third row shows a settings file alone is
        // not enough in a read-only folder.
        const struct {
            const char* tag;
            const char* holds;   // the file beside the executable, if any
            bool writable;
            bool beside;
        } cases[] = {
            {"build folder with settings", "sysfile.ini", true, true},
            {"build folder with database", "jqgz.db", true, true},
            {"read-only folder with settings", "sysfile.ini", false, false},
            {"writable folder holding neither", nullptr, true, false},
            {"installed: nothing, not writable", nullptr, false, false},
        };
        for (const auto& c : cases) {
            // The folder is wiped and remade each round so a file touched for one row cannot make
            // a later row resolve beside the executable.
            QDir(exe).removeRecursively();
            QDir().mkpath(exe);
            if (c.holds)
                touch(QDir(exe).filePath(QString::fromLatin1(c.holds)));
            const AppPaths p = AppPaths::resolve(exe, cfg, data, c.writable);
            QVERIFY2(p.besideExecutable == c.beside, c.tag);
            QCOMPARE(p.settingsFile, QDir(c.beside ? exe : cfg).filePath(QStringLiteral("sysfile.ini")));
            QCOMPARE(p.databaseFile, QDir(c.beside ? exe : data).filePath(QStringLiteral("jqgz.db")));
            QCOMPARE(p.backupDir, QDir(c.beside ? exe : data).filePath(QStringLiteral("backup")));
            QCOMPARE(p.logFile, QDir(c.beside ? exe : data).filePath(QStringLiteral("pmain.log")));
            QCOMPARE(p.userTemplateDir, QDir(c.beside ? exe : data).filePath(QStringLiteral("pri")));
        }
        // The real check: a temporary folder is writable.
        QVERIFY(AppPaths::isWritableDir(root.path()));
        // A path that does not exist counts as not writable.
        QVERIFY(!AppPaths::isWritableDir(root.filePath(QStringLiteral("missing"))));
    }

    void templatesPreferTheUsersCopy()
    {
        QTemporaryDir root;
        const QString exe = root.filePath(QStringLiteral("usr/bin"));
        const QString shared = root.filePath(QStringLiteral("usr/share/pmain/pri"));
        const QString data = root.filePath(QStringLiteral("home/data"));
        QDir().mkpath(exe);
        touch(QDir(shared).filePath(QStringLiteral("生产任务单.html")));
        touch(QDir(shared).filePath(QStringLiteral("其他入库单.html")));
        touch(QDir(data).filePath(QStringLiteral("pri/生产任务单.html")));

        // Installed: templates under share/, the user's edits in the data folder win.
        const AppPaths p = AppPaths::resolve(exe, root.filePath(QStringLiteral("home/cfg")), data, false);
        // Compared after cleanPath, so only the folder named counts, not how the path is spelled.
        QCOMPARE(QDir::cleanPath(p.installedTemplateDir), QDir::cleanPath(shared));
        // Only the task-sheet template has a user copy, so it resolves into data/pri while the
        // other falls back to the shared folder; userTemplateFile names the data folder even where
        // no copy exists yet.
        QCOMPARE(p.templateFile(QStringLiteral("生产任务单.html")), QDir(data).filePath(QStringLiteral("pri/生产任务单.html")));
        QCOMPARE(QDir::cleanPath(p.templateFile(QStringLiteral("其他入库单.html"))),
                 QDir::cleanPath(QDir(shared).filePath(QStringLiteral("其他入库单.html"))));
        QCOMPARE(p.userTemplateFile(QStringLiteral("其他入库单.html")), QDir(data).filePath(QStringLiteral("pri/其他入库单.html")));

        // A build keeps pri/ beside the executable and saves there too.
        touch(QDir(exe).filePath(QStringLiteral("sysfile.ini")));
        touch(QDir(exe).filePath(QStringLiteral("pri/其他入库单.html")));
        // The config folder is empty here; the sysfile.ini beside the writable executable folder
        // is what makes it resolve beside, with installed and user templates sharing one pri
        // folder.
        const AppPaths b = AppPaths::resolve(exe, QString(), data, true);
        QCOMPARE(b.installedTemplateDir, QDir(exe).filePath(QStringLiteral("pri")));
        QCOMPARE(b.userTemplateDir, b.installedTemplateDir);
        QCOMPARE(b.templateFile(QStringLiteral("其他入库单.html")), QDir(exe).filePath(QStringLiteral("pri/其他入库单.html")));
    }
};

QTEST_GUILESS_MAIN(TstAppPaths)
#include "tst_apppaths.moc"
