// The embedded database keeps its locks while a file dialog browses its folder. SQLite's
// locks are POSIX locks of the whole process: anything in the client that opens and closes
// the database file (a file dialog sniffing contents or icons) drops them, and another
// process then takes the file for its own, deletes the WAL files still in use and the
// client's later writes vanish. After each dialog a second process writes and reads.
#include "platform/core/db.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/scripteddialogs.h"
#include "platform/widgets/templateprint.h"
#include "production/frm_scrwddj.h"
#include "support/controls.h"
#include "support/screenenv.h"

#include <QAction>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <cstdio>

using namespace pm;

namespace {

const char* kPeerVar = "PM_LOCK_PEER_DB";

// The second process: one row written, then the rows it sees, on stdout.
int runPeer(int argc, char** argv, const QString& path)
{
    QCoreApplication app(argc, argv);
    Db db(ConnectionSettings::sqliteFile(path), QStringLiteral("peer"));
    QString why;
    if (!db.open(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 2;
    }
    db.execCount(QStringLiteral("insert into lockprobe(who) values('peer')"));
    std::printf("%d\n", db.scalar(QStringLiteral("select count(*) from lockprobe")).toInt());
    db.close();
    return 0;
}

int peerCount(const QString& path)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPeerVar), path);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toInt();
}

// The user goes to the folder (the dialog may open where it was last), lets it list the files
// and fetch what it shows of each, then cancels.
void browseAndCancel(QFileDialog* d, const QString& folder, QStringList* listed)
{
    QVERIFY(d);
    struct Cancel {   // also when a check below fails, or the test would hang in the dialog
        QFileDialog* d;
        ~Cancel() { d->reject(); }
    } cancel{d};
    d->setDirectory(folder);
    auto* model = d->findChild<QFileSystemModel*>();
    QVERIFY(model);
    QCOMPARE(d->directory().absolutePath(), QDir(folder).absolutePath());
    const QModelIndex root = model->index(folder);
    // Every file of the folder is looked at, also those the filter then hides; icons and
    // types are gathered in a thread of their own.
    QTest::qWait(1200);
    for (int r = 0; r < model->rowCount(root); ++r) {
        const QModelIndex i = model->index(r, 0, root);
        *listed << model->fileName(i);
        model->fileIcon(i);
        model->type(i);
    }
    QTest::qWait(400);
}

// The client's database in a folder of its own, as jqgz.db beside the executable.
struct ClientDb {
    QString path;
    Db& db;
    ClientDb(Db& db) : path(db.settings().file), db(db)
    {
        db.exec(QStringLiteral("create table lockprobe(who varchar(10))"));
        db.execCount(QStringLiteral("insert into lockprobe(who) values('client')"));
        QDir::setCurrent(QFileInfo(path).absolutePath());
    }
    int count() { return db.scalar(QStringLiteral("select count(*) from lockprobe")).toInt(); }
    QString folder() const { return QFileInfo(path).absolutePath(); }

    // Another process writes and reads; both see every row, the WAL files stay.
    void checkShared()
    {
        const int before = count();
        QCOMPARE(peerCount(path), before + 1);
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-shm")));
        QCOMPARE(count(), before + 1);
        db.execCount(QStringLiteral("insert into lockprobe(who) values('client')"));
        QCOMPARE(peerCount(path), before + 3);
        QCOMPARE(count(), before + 3);
    }
};

} // namespace

class TstFileDialogLocks : public QObject {
    Q_OBJECT
private slots:
    // Both file dialogs of the program, opened on the database's folder and cancelled.
    void fileDialogsLeaveTheLocks()
    {
        test::TestDb t;
        ClientDb c(t.db());
        QtDialogService qt;
        for (bool save : {false, true}) {
            QStringList listed;
            QTimer::singleShot(0, [&] { browseAndCancel(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()), c.folder(), &listed); });
            if (save)
                QVERIFY(qt.saveFile(QStringLiteral("保存PDF"), QStringLiteral("所有文件(*)"), QStringLiteral("pdf")).isEmpty());
            else
                QVERIFY(qt.openFile(QStringLiteral("打开"), QStringLiteral("所有文件(*)")).isEmpty());
            QVERIFY2(listed.contains(QStringLiteral("test.db")), qPrintable(listed.join(QLatin1Char(','))));
            c.checkShared();
        }
    }

    // The same from a screen: the task sheet printed, "保存PDF" in the preview, cancelled.
    void savePdfFromTheTaskSheet()
    {
        test::ScreenEnv env(QStringList{QStringLiteral("scrwdzd")});
        ClientDb c(env.db());
        auto previous = installDialogs(std::make_unique<QtDialogService>());
        Tfrm_scrwddj f;
        f.PrepareNew();
        QStringList listed;
        bool sawPreview = false;
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            sawPreview = preview != nullptr;
            if (!preview)
                return;
            QTimer::singleShot(0, [&] { browseAndCancel(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()), c.folder(), &listed); });
            preview->findChild<QAction*>(QStringLiteral("actSavePdf"))->trigger();
            preview->reject();
        });
        test::trigger(&f, "act_dy");
        installDialogs(std::move(previous));
        QVERIFY(sawPreview);
        QVERIFY(listed.isEmpty());   // the PDF filter shows none of the database's files
        c.checkShared();
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kPeerVar))
        return runPeer(argc, argv, qEnvironmentVariable(kPeerVar));
    QApplication app(argc, argv);
    TemplatePrinter::setTemplateDir(QStringLiteral(PM_PRI_DIR));
    TstFileDialogLocks t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_filedialog_locks.moc"
