// The connection under trouble: a server restarted or frozen under a logged-in client, an
// embedded database another program keeps locked. Each time the command says so in words,
// writes nothing, and the client goes on without a restart.
#include "owncluster.h"

#include "app/screencommand.h"
#include "app/startup.h"
#include "data/objects/warehouse.h"
#include "data/schema/installer.h"
#include "platform/widgets/scripteddialogs.h"
#include "platform/widgets/waitbox.h"
#include "support/modalscript.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

using namespace pm;
using namespace pm::test;

namespace {

// The client's globals on a database of the test's choosing, as start-up leaves them.
struct ClientOn {
    explicit ClientOn(const ConnectionSettings& s) : dm(s)
    {
        QString why;
        if (!dm.adoc.open(&why))
            qFatal("client connection: %s", qPrintable(why));
        dm.connected = true;
        DM = &dm;
        DbLink = new tdblink;
    }
    ~ClientOn()
    {
        delete DbLink;
        DbLink = nullptr;
        DM = nullptr;
    }
    TDM dm;
};

// One warehouse stored as a screen stores it; the text shown when it failed.
QString storeWarehouse(ScriptedDialogs& dlg, const QString& no, const std::function<void()>& midway = {})
{
    dlg.clear();
    RunScreenCommand([&] {
        DbLinkSlot<TJC_CKINFO> w(&tdblink::JC_CKINFO);
        w->CreateNew();
        w->set_CK_NO(no);
        w->set_CK_MC(QStringLiteral("仓库") + no);
        w->Save();
        if (midway)
            midway();
        Adoc().scalar(QStringLiteral("select count(*) from JC_CKINFO"));
    });
    return dlg.lastText();
}

QStringList warehouses(Db& db)
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("select CK_NO from JC_CKINFO order by CK_NO"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Notes the text of every wait box that comes up.
class WaitBoxWatch : public QObject {
public:
    explicit WaitBoxWatch(QStringList* texts) : texts_(texts) { qApp->installEventFilter(this); }
    ~WaitBoxWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* box = qobject_cast<Tfrm_cxjd*>(o))
                *texts_ << box->message();
        return false;
    }

private:
    QStringList* texts_;
};

const QString kLost = QStringLiteral("错误:数据库连接已断开，本次操作没有完成，没有保存任何内容。请再试一次。");

} // namespace

class TstConnection : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<OwnCluster> cluster_;
    ConnectionSettings settings_;

private slots:
    void initTestCase()
    {
        if (!OwnCluster::available())
            return;
        cluster_ = std::make_unique<OwnCluster>();
        QString why;
        QVERIFY2(cluster_->start(&why), qPrintable(why));
        Db admin(ConnectionSettings::fromPgText(cluster_->conninfo(QStringLiteral("postgres"))), QStringLiteral("admin"));
        QVERIFY2(admin.open(&why), qPrintable(why));
        admin.exec(QStringLiteral("CREATE DATABASE jqgz"));
        settings_ = ConnectionSettings::fromPgText(cluster_->conninfo(QStringLiteral("jqgz")));
        Db db(settings_, QStringLiteral("schema"));
        QVERIFY2(db.open(&why), qPrintable(why));
        SchemaInstaller(db).create(false);
    }

    void serverRestartedUnderTheClient()
    {
        if (!cluster_)
            QSKIP("needs root and the PostgreSQL server binaries");
        ScopedDialogs dlg;
        ClientOn client(settings_);
        QCOMPARE(storeWarehouse(*dlg, QStringLiteral("R1")), QString());

        // Idle while the server restarts: the next command fails in words.
        QVERIFY(cluster_->restart());
        QCOMPARE(storeWarehouse(*dlg, QStringLiteral("R2")), kLost);
        QCOMPARE(dlg->entries().size(), 1);
        // ... and the one after works on a new connection.
        QCOMPARE(storeWarehouse(*dlg, QStringLiteral("R3")), QString());

        // Restarted in the middle of a command: what it wrote before is gone too.
        QCOMPARE(storeWarehouse(*dlg, QStringLiteral("R4"), [&] { QVERIFY(cluster_->restart()); }), kLost);
        QCOMPARE(storeWarehouse(*dlg, QStringLiteral("R5")), QString());
        QCOMPARE(warehouses(client.dm.adoc), (QStringList{QStringLiteral("R1"), QStringLiteral("R3"), QStringLiteral("R5")}));
    }

    void serverStopsAnswering()
    {
        if (!cluster_)
            QSKIP("needs root and the PostgreSQL server binaries");
        ScopedDialogs dlg;
        ConnectionSettings s = settings_;
        s.statementTimeoutMs = 1000;
        ClientOn client(s);

        // A statement the server itself gives up on: the connection stays.
        QString text;
        RunScreenCommand([&] { Adoc().exec(QStringLiteral("select pg_sleep(5)")); });
        QCOMPARE(dlg->lastText(), QStringLiteral("错误:数据库操作超过 1 秒没有完成，已经取消，没有保存任何内容。"));
        QVERIFY(!client.dm.adoc.connectionLost());

        // The server process frozen: the client stops waiting on its own.
        const qint64 backend = client.dm.adoc.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
        QVERIFY(::kill(pid_t(backend), SIGSTOP) == 0);
        // Should the client wait for ever, the server wakes after a while and the test fails
        // on what it finds instead of hanging.
        std::atomic<bool> answered{false};
        std::thread thaw([&] {
            for (int k = 0; k < 100 && !answered; ++k)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::kill(pid_t(backend), SIGCONT);
        });
        QElapsedTimer clock;
        clock.start();
        text = storeWarehouse(*dlg, QStringLiteral("F1"));
        const qint64 waited = clock.elapsed();
        answered = true;
        thaw.join();
        QCOMPARE(text, QStringLiteral("错误:数据库服务器 2 秒没有响应，连接已断开，本次操作没有保存任何内容。"));
        QVERIFY2(waited < 6000, qPrintable(QString::number(waited)));
        QCOMPARE(storeWarehouse(*dlg, QStringLiteral("F2")), QString());
        QVERIFY(!warehouses(client.dm.adoc).contains(QStringLiteral("F1")));
        QVERIFY(warehouses(client.dm.adoc).contains(QStringLiteral("F2")));
    }

    // Another program holds the embedded database's write lock longer than we wait.
    void embeddedDatabaseLockedByAnotherProgram()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("jqgz.db"));
        QVERIFY(CreateEmbeddedDatabase(file));
        ConnectionSettings s = ConnectionSettings::sqliteFile(file);
        s.busyTimeoutMs = 200;
        ScopedDialogs dlg;
        {
            ClientOn client(s);
            Db other(ConnectionSettings::sqliteFile(file), QStringLiteral("other"));
            QVERIFY(other.open());
            other.begin();
            other.exec(QStringLiteral("insert into JC_CKINFO(ID, CK_NO, CK_MC) values(900, 'X', 'other')"));
            QCOMPARE(storeWarehouse(*dlg, QStringLiteral("B1")),
                     QStringLiteral("错误:数据库忙，另一个程序正在使用数据库。请稍后再试，本次操作没有完成。"));
            other.rollback();
            QCOMPARE(storeWarehouse(*dlg, QStringLiteral("B2")), QString());
            QCOMPARE(warehouses(client.dm.adoc), QStringList{QStringLiteral("B2")});
        }

        // Locked outright at start-up: the wait box says what we wait for, then the message.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        raw.setDatabaseName(file);
        QVERIFY(raw.open());
        {
            QSqlQuery q(raw);
            QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
            QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(q.exec(QStringLiteral("delete from JC_CKINFO")));
        }
        QStringList waitTexts;
        WaitBoxWatch watch(&waitTexts);
        dlg->clear();
        ModalScript modal;
        {
            Client c(s, file);
            QVERIFY(!c.start());
        }
        QCOMPARE(modal.shown, QStringList{QStringLiteral("frm_login")});
        QCOMPARE(waitTexts, QStringList{QStringLiteral("系统提示：正在连接数据库，请稍候……")});
        QVERIFY(!currentWaitBox());
        QCOMPARE(dlg->texts(), QStringList{QStringLiteral("连接失败\n错误:数据库忙，另一个程序正在使用数据库。请稍后再试，本次操作没有完成。")});
        QSqlQuery(raw).exec(QStringLiteral("ROLLBACK"));
        raw.close();
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    }
};

QTEST_MAIN(TstConnection)
#include "tst_connection.moc"
