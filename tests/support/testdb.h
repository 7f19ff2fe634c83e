#pragma once
#include "platform/core/db.h"
#include "platform/core/error.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace pm::test {

// Which backend this run tests: PM_TEST_BACKEND=postgres uses the server named by
// PM_TEST_PG ("host=.. port=.. user=.."); anything else uses SQLite.
Backend backendUnderTest();

// A fresh database holding the schema and the seed rows (and the demo rows on request),
// dropped again at the end. On PostgreSQL a missing server is a failure, never a skip.
class TestDb {
public:
    explicit TestDb(bool demo = false, const QString& connectionName = QStringLiteral("adoc"));
    ~TestDb();

    Db& db() { return *db_; }
    // Another client on the same database, e.g. for a second thread (create it there).
    ConnectionSettings settings() const { return settings_; }
    std::unique_ptr<Db> connect(const QString& connectionName) const;

private:
    QTemporaryDir dir_;
    ConnectionSettings settings_;
    QString pgName_;
    std::unique_ptr<Db> db_;
};

// Takes the database back to what an earlier version made: without the kept item stock and,
// with balancesToo, without the kept batch balances (their tables, triggers and functions).
void DropKeptStock(Db& db, bool balancesToo);

// The error text the body throws; empty when it ran through.
inline QString errorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const Error& e) {
        return e.text();
    }
    return {};
}

} // namespace pm::test
