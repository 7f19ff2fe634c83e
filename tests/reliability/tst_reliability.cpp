#include "pmload/workload.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

using namespace pm;

namespace {

// The load program's arguments naming the test's database.
QStringList databaseArgs(const ConnectionSettings& cs)
{
    if (cs.backend == Backend::SQLite)
        return {QStringLiteral("--sqlite"), cs.file};
    QString conninfo = QStringLiteral("host=%1 port=%2 dbname=%3").arg(cs.host).arg(cs.port).arg(cs.database);
    if (!cs.user.isEmpty())
        conninfo += QStringLiteral(" user=") + cs.user;
    if (!cs.password.isEmpty())
        conninfo += QStringLiteral(" password=") + cs.password;
    return {QStringLiteral("--pg"), conninfo};
}

// Seconds of a load run: short in CI, longer by hand (PM_LOAD_SECONDS).
double loadSeconds()
{
    bool ok = false;
    const double s = qEnvironmentVariable("PM_LOAD_SECONDS").toDouble(&ok);
    return ok && s > 0 ? s : 20;
}

// Waits until no other session is left on the database: a killed client's server process
// finishes (or rolls back) what it was given before the next one looks.
void waitForOthersToLeave(Db& db)
{
    if (db.backend() != Backend::PostgreSQL)
        return;
    QElapsedTimer t;
    t.start();
    while (db.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname=current_database() "
                                    "and pid<>pg_backend_pid()")).toInt() > 0
           && t.elapsed() < 10000)
        QThread::msleep(20);
}

} // namespace

class TstReliability : public QObject {
    Q_OBJECT

private slots:
    // Four client processes on one database (on SQLite four processes on one file): every
    // kind of command gets done, refusals carry their messages, and the figures agree after.
    void severalClients()
    {
        test::TestDb t(true);
        const double seconds = loadSeconds();
        QProcess load;
        load.setProcessChannelMode(QProcess::MergedChannels);
        load.start(QStringLiteral(PMLOAD_PATH), databaseArgs(t.settings())
                                                    + QStringList{QStringLiteral("--clients"), QStringLiteral("4"),
                                                                  QStringLiteral("--seconds"), QString::number(seconds),
                                                                  QStringLiteral("--seed"), QStringLiteral("7")});
        QVERIFY(load.waitForFinished(int(seconds * 1000) + 180000));
        const QString out = QString::fromUtf8(load.readAll());
        QVERIFY2(load.exitStatus() == QProcess::NormalExit && load.exitCode() == 0, qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("all figures agree")), qPrintable(out));
        // Every kind was tried; the common ones got through (a busy machine may leave a rare
        // kind with refusals only).
        for (const char* kind : {"sheet.new", "sheet.delete", "line.issue", "line.intake", "line.resave", "stock.in",
                                 "stock.out", "stock.resave", "stock.delete", "outsourced.new", "outsourced.delete",
                                 "wages.process", "wages.reverse"}) {
            const QRegularExpression row(QStringLiteral("\\n%1 +(\\d+) +(\\d+)\\n").arg(QRegularExpression::escape(QLatin1String(kind))));
            const auto m = row.match(out);
            const bool common = QByteArray(kind).endsWith(".new") || QByteArray(kind).startsWith("line.") || QByteArray(kind).startsWith("stock.");
            QVERIFY2(m.hasMatch() && m.captured(1).toInt() + m.captured(2).toInt() > 0 && (!common || m.captured(1).toInt() > 0),
                     qPrintable(QStringLiteral("%1 never done:\n%2").arg(QLatin1String(kind), out)));
        }
        qInfo().noquote() << out;
    }

    // A writing client killed at random moments, 20 times: the database opens, its figures
    // agree, what the client confirmed is there, what it was refused left nothing, and the
    // command it was in the middle of is there whole or not at all.
    void killedWriter()
    {
        test::TestDb t(true);
        load::PrepareLoad(t.db());
        QTemporaryDir dir;
        int interrupted = 0;
        for (int run = 0; run < 20; ++run) {
            const QString journal = dir.filePath(QStringLiteral("journal%1.txt").arg(run));
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QStringLiteral(PMLOAD_PATH), databaseArgs(t.settings())
                                                          + QStringList{QStringLiteral("--worker"), QStringLiteral("--seconds"),
                                                                        QStringLiteral("60"), QStringLiteral("--seed"),
                                                                        QString::number(run + 1), QStringLiteral("--journal"), journal});
            QVERIFY(writer.waitForStarted());
            // Once it writes, a random moment later.
            QElapsedTimer t0;
            t0.start();
            while (QFileInfo(journal).size() == 0 && t0.elapsed() < 20000)
                QThread::msleep(5);
            QVERIFY2(QFileInfo(journal).size() > 0, "the writer never began a command");
            QThread::msleep(QRandomGenerator::global()->bounded(20, 400));
            writer.kill();   // SIGKILL
            QVERIFY(writer.waitForFinished());
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            waitForOthersToLeave(t.db());
            const auto after = t.connect(QStringLiteral("after"));
            QStringList failures = load::VerifyJournal(*after, journal);
            failures << load::CheckAfterLoad(*after);
            QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("run %1:\n").arg(run) + failures.join(QLatin1Char('\n'))));
            QFile f(journal);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
            interrupted += lines.last().startsWith("begin") ? 1 : 0;
        }
        qInfo() << "killed in the middle of a command:" << interrupted << "of 20";
    }
};

QTEST_GUILESS_MAIN(TstReliability)
#include "tst_reliability.moc"
