// Backup and restore through the system menu's commands and the service below them, on the
// backend under test.
#include "app/backup/databasebackup.h"
#include "app/backup/ui/backupcommands.h"
#include "app/security/ui/security_screens.h"
#include "app/shell/commands.h"
#include "data/schema/installer.h"
#include "platform/core/log.h"
#include "support/screenenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QUuid>

using namespace pm;
using namespace pm::test;
using Kind = ScriptedDialogs::Kind;

namespace {

// Every table's row count and a checksum of its rows, in any order.
QMap<QString, QString> digest(Db& db)
{
    QMap<QString, QString> out;
    for (const QString& table : SchemaInstaller::tableNames()) {
        QSqlQuery q = db.exec(QStringLiteral("select * from ") + table);
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int c = 0; c < q.record().count(); ++c)
                values << (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
            rows << values.join(QChar(0x1f));
        }
        rows.sort();
        out.insert(table, QStringLiteral("%1:%2").arg(rows.size()).arg(QString::fromLatin1(
                              QCryptographicHash::hash(rows.join(QChar(0x1e)).toUtf8(), QCryptographicHash::Sha1).toHex())));
    }
    return out;
}

// Inserts, updates and deletes in several tables, identity keys among them.
void changeData(Db& db)
{
    db.execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, whf) values('T01', '车削', 0)"));
    db.execCount(QStringLiteral("insert into JC_YSINFO(YS) values('红')"));
    db.execCount(QStringLiteral("update SYS_CS set SVALUE = 1 - coalesce(SVALUE, 0)"));
    db.execCount(QStringLiteral("delete from sys_qxb where qxmc = 'phcx'"));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The program's globals on a fresh database, its settings and backup folder in a temporary
// folder, the log there too, and the end of the program counted instead of done.
struct BackupEnv : ScreenEnv {
    QTemporaryDir home;
    int ended = 0;

    explicit BackupEnv(const QStringList& keys = {QStringLiteral("bf"), QStringLiteral("hf")}, const QString& systemExtra = {})
        : ScreenEnv(keys)
    {
        writeFile(home.filePath(QStringLiteral("sysfile.ini")), ("[system]\ndatabase=jqgz\n" + systemExtra).toUtf8());
        SetBackupHome(home.path());
        SetLogFile(home.filePath(QStringLiteral("pmain.log")));
        SetQuitHandler([this] { ++ended; });
        RegisterBackupScreens();
    }
    ~BackupEnv()
    {
        SetBackupHome({});
        SetLogFile({});
        SetQuitHandler({});
    }
    QString path(const QString& name) const { return home.filePath(name); }
    QStringList automaticBackups() const { return QDir(path(QStringLiteral("backup"))).entryList(QDir::Files); }
    QString log() const { return QString::fromUtf8(readAll(home.filePath(QStringLiteral("pmain.log")))); }
    DatabaseBackup service() { return DatabaseBackup(db()); }
};

bool onPostgres() { return backendUnderTest() == Backend::PostgreSQL; }

} // namespace

class TstBackup : public QObject {
    Q_OBJECT
private slots:
    // Backup, change, restore: every table as it was at the backup, the automatic backup
    // taken first, and the program ends.
    void restoreGivesBackTheBackup()
    {
        BackupEnv g;
        const QString file = g.path(QStringLiteral("workshop.bak"));
        g.msgs().choosePath(file);
        QVERIFY(ExecuteCommand(QStringLiteral("act_bf")));
        QVERIFY2(g.msgs().lastText() == QStringLiteral("备份完成！"), qPrintable(g.log()));
        QCOMPARE(g.msgs().texts(), (QStringList{QStringLiteral("备份文件 (*)"), QStringLiteral("备份完成！")}));
        QVERIFY(QFileInfo(file).size() > 0);
        QVERIFY(QDir(g.home.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());

        const auto atBackup = digest(g.db());
        changeData(g.db());
        QVERIFY(digest(g.db()) != atBackup);

        g.msgs().clear();
        g.msgs().choosePath(file);
        QVERIFY(ExecuteCommand(QStringLiteral("act_hf")));
        QCOMPARE(g.msgs().texts(), (QStringList{QStringLiteral("备份文件 (*)"), QStringLiteral("备份完成!!!"),
                                                QStringLiteral("恢复完成！"), QStringLiteral("请关闭程序重新启动!!!")}));
        QCOMPARE(g.ended, 1);
        QCOMPARE(digest(g.db()), atBackup);
        // The safety copy holds the data as it was before the restore.
        const QStringList autos = g.automaticBackups();
        QCOMPARE(autos.size(), 1);
        QVERIFY(autos.first().startsWith(QStringLiteral("jqgz")));
        QVERIFY(!autos.first().contains(QLatin1Char('.')));
        // Keys go on after the restored rows (PostgreSQL's identity sequences came back too).
        const int before = g.db().scalar(QStringLiteral("select max(autoid) from kh_yhyinfo")).toInt();
        QVERIFY(g.addStaff(QStringLiteral("02"), QStringLiteral("新人")) > before);
    }

    void backupOverAnExistingFile()
    {
        BackupEnv g;
        const QString file = g.path(QStringLiteral("old.bak"));
        writeFile(file, "old");
        g.msgs().choosePath(file);
        g.msgs().answer(false);
        QVERIFY(ExecuteCommand(QStringLiteral("act_bf")));
        QCOMPARE(readAll(file), QByteArray("old"));
        QCOMPARE(g.msgs().entries().size(), 2);
        QCOMPARE(g.msgs().last()->kind, Kind::Question);
        QCOMPARE(g.msgs().lastText(), QStringLiteral("文件已经存在，是否覆盖？"));
        QCOMPARE(g.msgs().last()->caption, QStringLiteral("错误"));

        g.msgs().choosePath(file);
        g.msgs().answer(true);
        QVERIFY(ExecuteCommand(QStringLiteral("act_bf")));
        QCOMPARE(g.msgs().lastText(), QStringLiteral("备份完成！"));
        g.service().check(file);
    }

    // A backup made before the item stock was kept: restored into today's database, the item
    // stock follows the restored lines, not the figures the database had, and keeps following.
    void olderBackupGetsItsStockKept()
    {
        BackupEnv g;
        Db& db = g.db();
        DropKeptStock(db, false);
        const auto note = [&](int id, int kind, double qty) {
            db.execCount(QStringLiteral("insert into dbjl (ID, DJLX, ckid, djbh) values (?, ?, 1, ?)"), {id, kind, QStringLiteral("N%1").arg(id)});
            db.execCount(QStringLiteral("insert into dbjlsub (sub_id, sub_wpid, sub_wpsl, sub_fg, sub_cbj) values (?, 7, ?, ?, 2)"),
                         {id, qty, kind == 13 ? 1 : -1});
        };
        note(901, 13, 10);
        note(902, 23, 4);
        const QString file = g.path(QStringLiteral("older.bak"));
        g.service().backup(file);
        // Today's database: the item stock made, and more stock moved since the backup.
        QVERIFY(SchemaInstaller(db).upgrade());
        note(903, 13, 100);
        QCOMPARE(db.scalar(QStringLiteral("select kc_sl from ck_stock where kc_wpid = 7")).toDouble(), 106.0);

        g.msgs().choosePath(file);
        QVERIFY(ExecuteCommand(QStringLiteral("act_hf")));
        QCOMPARE(g.msgs().lastText(), QStringLiteral("请关闭程序重新启动!!!"));
        const auto stock = [&] {
            QSqlQuery q = db.exec(QStringLiteral("select kc_sl, kc_cksl from ck_stock where kc_wpid = 7"));
            return q.next() ? QStringLiteral("%1/%2").arg(q.value(0).toDouble()).arg(q.value(1).toDouble()) : QString();
        };
        QCOMPARE(stock(), QStringLiteral("6/4"));
        note(904, 23, 1);
        QCOMPARE(stock(), QStringLiteral("5/5"));
    }

    // Files that are no backup of this system's database: refused before anything happens.
    void refusedFilesChangeNothing()
    {
        BackupEnv g;
        const QString otherDb = g.path(QStringLiteral("other.db"));
        {
            Db other(ConnectionSettings::sqliteFile(otherDb), QStringLiteral("other"));
            QVERIFY(other.open());
            other.execCount(QStringLiteral("create table notes(id integer primary key, txt text)"));
            other.execCount(QStringLiteral("insert into notes(txt) values('x')"));
        }
        writeFile(g.path(QStringLiteral("empty.bak")), {});
        writeFile(g.path(QStringLiteral("text.bak")), "BACKUP DATABASE jqgz\n这不是备份\n");
        QStringList files{otherDb, g.path(QStringLiteral("empty.bak")), g.path(QStringLiteral("text.bak"))};
        if (onPostgres()) {
            // A real dump, of a database without our tables.
            ConnectionSettings s = g.db().settings();
            s.database = QStringLiteral("postgres");
            Db server(s, QStringLiteral("server"));
            QVERIFY(server.open());
            DatabaseBackup(server).backup(g.path(QStringLiteral("postgres.dump")));
            files << g.path(QStringLiteral("postgres.dump"));
        }
        const auto before = digest(g.db());

        g.msgs().choosePath(g.path(QStringLiteral("missing.bak")));
        QVERIFY(ExecuteCommand(QStringLiteral("act_hf")));
        QCOMPARE(g.msgs().lastText(), QStringLiteral("文件不存在！"));
        QCOMPARE(g.msgs().last()->caption, QStringLiteral("错误"));
        for (const QString& file : files) {
            g.msgs().clear();
            g.msgs().choosePath(file);
            QVERIFY(ExecuteCommand(QStringLiteral("act_hf")));
            QCOMPARE(g.msgs().entries().size(), 2);
            QCOMPARE(g.msgs().last()->kind, Kind::Info);
            QVERIFY2(g.msgs().lastText() == NotABackupText, qPrintable(file));
            QCOMPARE(g.msgs().last()->caption, QStringLiteral("错误"));
            QVERIFY2(g.log().contains(file), qPrintable(file));
        }
        QVERIFY(g.automaticBackups().isEmpty());
        QCOMPARE(g.ended, 0);
        QCOMPARE(digest(g.db()), before);
    }

    // A restore that breaks off half-way leaves every table as it was, and the client works on.
    void failedRestoreChangesNothing()
    {
        BackupEnv g;
        if (!onPostgres()) // enough pages that the copy takes several steps
            g.db().execCount(QStringLiteral("insert into tmp_bjinfo(llr, llsl) select hex(randomblob(100)), n from (with recursive s(n) as "
                                            "(select 1 union all select n + 1 from s where n < 20000) select n from s) x"));
        const QString file = g.path(QStringLiteral("full.bak"));
        g.service().backup(file);
        changeData(g.db());
        const auto changed = digest(g.db());
        DatabaseBackup b = g.service();
        if (onPostgres()) {
            // A dump cut off after its first part: the tables dropped and half loaded are put back.
            QByteArray bytes = readAll(file);
            const QString cut = g.path(QStringLiteral("cut.bak"));
            writeFile(cut, bytes.left(bytes.size() * 2 / 3));
            QVERIFY_THROWS_EXCEPTION(BackupError, b.check(cut));
            QVERIFY_THROWS_EXCEPTION(BackupError, b.replace(cut));
        } else {
            int steps = 0;
            b.setKeepGoing([&] { return ++steps < 2; });
            QVERIFY_THROWS_EXCEPTION(BackupError, b.replace(file));
            QCOMPARE(steps, 2);
        }
        QVERIFY(g.db().isOpen());
        QCOMPARE(digest(g.db()), changed);
    }

    // The restoring login may not touch the tables: both backups and the restore fail, the
    // operator is told, the log keeps the database's own words, the data stays.
    void restoreFailureIsToldAndLogged()
    {
        if (!onPostgres())
            QSKIP("the login for the tools is a PostgreSQL setting");
        const QString role = QStringLiteral("pmt_r") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        BackupEnv g({QStringLiteral("bf"), QStringLiteral("hf")}, QStringLiteral("username=%1\n").arg(role));
        g.db().execCount(QStringLiteral("create role ") + role + QStringLiteral(" login"));
        struct DropRole {
            Db& db;
            QString role;
            ~DropRole()
            {
                try { db.execCount(QStringLiteral("drop role if exists ") + role); } catch (...) {}
            }
        } dropRole{g.db(), role};
        const QString file = g.path(QStringLiteral("good.bak"));
        g.service().backup(file);
        changeData(g.db());
        const auto changed = digest(g.db());

        g.msgs().choosePath(file);
        QVERIFY(ExecuteCommand(QStringLiteral("act_hf")));
        QCOMPARE(g.msgs().texts(), (QStringList{QStringLiteral("备份文件 (*)"), SystemErrorText, SystemErrorText}));
        QCOMPARE(g.msgs().entries().at(1).caption, QStringLiteral("提示"));   // the automatic backup's
        QCOMPARE(g.msgs().entries().at(2).caption, QStringLiteral("错误"));
        QCOMPARE(g.ended, 0);
        QCOMPARE(digest(g.db()), changed);
        QVERIFY(g.automaticBackups().isEmpty());
        QVERIFY2(g.log().contains(QStringLiteral("pg_dump")) && g.log().contains(QStringLiteral("pg_restore")), qPrintable(g.log()));
    }

    void twoAutomaticBackupsInOneSecondAsk()
    {
        BackupEnv g;
        const QDateTime at(QDate(2024, 3, 5), QTime(8, 7, 9));
        const QString file = g.path(QStringLiteral("backup/jqgz202435879"));
        QVERIFY(BackupDatabase(at));
        QCOMPARE(g.msgs().texts(), QStringList{QStringLiteral("备份完成!!!")});
        writeFile(file, "first");
        g.msgs().clear();
        g.msgs().answer(false);
        QVERIFY(!BackupDatabase(at));
        QCOMPARE(g.msgs().texts(), QStringList{QStringLiteral("文件已经存在，是否覆盖？")});
        QCOMPARE(readAll(file), QByteArray("first"));
        g.msgs().answer(true);
        QVERIFY(BackupDatabase(at));
        g.service().check(file);
    }

    void restoreNeedsItsOwnKey()
    {
        BackupEnv g({QStringLiteral("bf")});
        QVERIFY(!ExecuteCommand(QStringLiteral("act_hf")));
        QCOMPARE(g.msgs().texts(), QStringList{QStringLiteral("无权限")});
        g.msgs().clear();
        g.msgs().choosePath(QString());
        QVERIFY(ExecuteCommand(QStringLiteral("act_bf")));
        QCOMPARE(g.msgs().entries().size(), 1);
        QCOMPARE(g.msgs().last()->kind, Kind::SaveFile);
    }

    // A backup taken while the client works holds exactly what was committed, also while
    // another connection's open read keeps the WAL from being emptied.
    void backupWhileTheDatabaseIsInUse_data()
    {
        QTest::addColumn<bool>("pinned");
        QTest::newRow("idle") << false;
        QTest::newRow("reader holding the WAL") << true;
    }
    void backupWhileTheDatabaseIsInUse()
    {
        if (onPostgres())
            QSKIP("pg_dump reads one snapshot by itself");
        QFETCH(bool, pinned);
        BackupEnv g;
        g.db().execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, whf) values('T00', '铣削', 0)"));
        Db reader(g.db().settings(), QStringLiteral("reader"));
        QVERIFY(reader.open());
        if (pinned) {
            reader.exec(QStringLiteral("BEGIN")); // a read, not the client's write transaction
            QCOMPARE(reader.scalar(QStringLiteral("select count(*) from JC_GXINFO where GXBH='T00'")).toInt(), 1);
        }
        changeData(g.db());
        const QString file = g.path(QStringLiteral("busy.bak"));
        g.service().backup(file);
        if (pinned) {
            QVERIFY(QFileInfo(g.db().settings().file + QStringLiteral("-wal")).size() > 0);
            reader.exec(QStringLiteral("ROLLBACK"));
        }
        g.service().check(file);
        Db copy(ConnectionSettings::sqliteFile(file), QStringLiteral("copy"));
        QVERIFY(copy.open());
        QCOMPARE(digest(copy), digest(g.db()));
    }

    // The embedded database's own file is never a backup target or source.
    void liveFileIsRefused()
    {
        if (onPostgres())
            QSKIP("the embedded database only");
        BackupEnv g;
        const QString live = g.db().settings().file;
        const auto before = digest(g.db());
        QVERIFY_THROWS_EXCEPTION(BackupError, g.service().backup(live));
        QVERIFY_THROWS_EXCEPTION(BackupError, g.service().restore(live));
        QCOMPARE(digest(g.db()), before);
    }

    // pg_dump and pg_restore get the connection as arguments and the password only in their
    // own environment, and only for the login it belongs to.
    void toolCallsKeepThePasswordOutOfArguments()
    {
        ConnectionSettings s = ConnectionSettings::fromPgText(QStringLiteral("host=db.example port=6543 dbname=x user=clerk"));
        s.database = QStringLiteral("jq gz'\\");
        s.password = QStringLiteral("pa ss'word");
        Db db(s, QStringLiteral("unopened"));
        const PgToolCall own = DatabaseBackup(db).pgToolCall(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom")});
        QVERIFY(own.arguments.contains(QStringLiteral("--no-password")));
        QVERIFY(own.arguments.contains(QStringLiteral("--dbname=dbname='jq gz\\'\\\\' connect_timeout=10 host='db.example' port=6543 user='clerk'")));
        QVERIFY(!own.arguments.join(QLatin1Char(' ')).contains(QStringLiteral("ss'word")));
        QCOMPARE(own.environment.value(QStringLiteral("PGPASSWORD")), s.password);

        BackupSettings other;
        other.server = QStringLiteral("backup.example,5433");
        other.user = QStringLiteral("restorer");
        const PgToolCall admin = DatabaseBackup(db, other).pgToolCall(QStringLiteral("pg_restore"), {});
        QVERIFY(admin.arguments.join(QLatin1Char(' ')).contains(QStringLiteral("host='backup.example' port=5433 user='restorer'")));
        QVERIFY(admin.environment.value(QStringLiteral("PGPASSWORD")) != s.password);

        QTemporaryDir dir;
        SetLogFile(dir.filePath(QStringLiteral("x.log")));
        LogError(QStringLiteral("failed with pa ss'word inside"), {s.password});
        SetLogFile({});
        const QString logged = QString::fromUtf8(readAll(dir.filePath(QStringLiteral("x.log"))));
        QVERIFY(logged.contains(QStringLiteral("failed with *** inside")));
    }
};

QTEST_MAIN(TstBackup)
#include "tst_backup.moc"
