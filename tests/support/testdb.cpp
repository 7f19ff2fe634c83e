/*
 * Gives each test a throwaway database: an SQLite file test.db in dir_, or, when PM_TEST_BACKEND
 * is postgres, a freshly created PostgreSQL database on the server PM_TEST_PG names. The
 * constructor creates it, opens its own connection and installs the schema, with demo rows on
 * request; connect opens further connections on the same settings. The destructor closes that
 * connection before dropping the PostgreSQL database. DropKeptStock removes the ck_stock and,
 * optionally, ck_balance tables together with what keeps them filled.
 */
#include "testdb.h"

#include "data/schema/installer.h"
#include "platform/core/error.h"

#include <QCoreApplication>
#include <QUuid>

namespace pm::test {

Backend backendUnderTest()
{
    // Only the exact value postgres selects PostgreSQL; unset or any other value means SQLite.
    return qEnvironmentVariable("PM_TEST_BACKEND") == QLatin1String("postgres") ? Backend::PostgreSQL : Backend::SQLite;
}

static ConnectionSettings serverSettings()
{
    const QString text = qEnvironmentVariable("PM_TEST_PG");
    if (text.isEmpty())
        throw Error(QStringLiteral("PM_TEST_BACKEND=postgres but PM_TEST_PG names no server"));
    ConnectionSettings s = ConnectionSettings::fromPgText(text);
    // With no database named, the admin connection goes to postgres, which it needs to run CREATE
    // and DROP DATABASE.
    if (s.database.isEmpty())
        s.database = QStringLiteral("postgres");
    return s;
}

TestDb::TestDb(bool demo, const QString& connectionName)
{
    if (backendUnderTest() == Backend::PostgreSQL) {
        const ConnectionSettings server = serverSettings();
        // pmt_ plus the first 16 hex digits of a new UUID: a name unique per run that needs no
        // quoting in CREATE DATABASE.
        pgName_ = QStringLiteral("pmt_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        {
            Db admin(server, QStringLiteral("pmt_admin"));
            QString why;
            if (!admin.open(&why))
                throw Error(QStringLiteral("PostgreSQL test server not reachable: ") + why);
            admin.execCount(QStringLiteral("CREATE DATABASE ") + pgName_);
        }
        settings_ = server;
        settings_.database = pgName_;
    } else {
        settings_ = ConnectionSettings::sqliteFile(dir_.filePath(QStringLiteral("test.db")));
    }
    db_ = connect(connectionName);
    SchemaInstaller(*db_).create(demo);
}

std::unique_ptr<Db> TestDb::connect(const QString& connectionName) const
{
    auto db = std::make_unique<Db>(settings_, connectionName);
    QString why;
    // Failure throws with the driver's reason instead of returning an unopened connection.
    if (!db->open(&why))
        throw Error(QStringLiteral("cannot open test database: ") + why);
    return db;
}

TestDb::~TestDb()
{
    // The own connection goes first; WITH (FORCE) also ends any other sessions still open, and
    // failures are swallowed so the destructor never throws.
    db_.reset();
    if (!pgName_.isEmpty()) {
        try {
            Db admin(serverSettings(), QStringLiteral("pmt_admin"));
            if (admin.open())
                admin.execCount(QStringLiteral("DROP DATABASE IF EXISTS ") + pgName_ + QStringLiteral(" WITH (FORCE)"));
        } catch (...) {
        }
    }
}

void DropKeptStock(Db& db, bool balancesToo)
{
    QStringList kept{QStringLiteral("stock")};
    if (balancesToo)
        kept << QStringLiteral("balance");
    for (const QString& k : kept) {
        if (db.backend() == Backend::SQLite) {
            // On SQLite each kind has six triggers, one per table and event, named like
            // tr_dbjlsub_stock_ins; on PostgreSQL the two functions are dropped with cascade.
            for (const char* table : {"dbjlsub", "dbjl"})
                for (const char* event : {"ins", "del", "upd"})
                    db.execCount(QStringLiteral("drop trigger tr_%1_%2_%3").arg(QLatin1String(table), k, QLatin1String(event)));
        } else {
            // A function goes with the triggers that call it.
            for (const char* part : {"lines", "header"})
                db.execCount(QStringLiteral("drop function ck_%1_%2() cascade").arg(k, QLatin1String(part)));
        }
        // The table goes last, after everything that writes into it.
        db.execCount(QStringLiteral("drop table ck_%1").arg(k));
    }
}

} // namespace pm::test
