#pragma once
#include "platform/core/db.h"

#include <QString>
#include <QStringList>

namespace pm {

// Creates the tables, the seed rows and optionally the demo workshop on an empty database.
class SchemaInstaller {
public:
    explicit SchemaInstaller(Db& db) : db_(db) {}

    struct Result {
        int tables = 0;
        int seedStatements = 0;
        int demoStatements = 0;
    };

    // Refuses (throws) when the database already holds tables. All or nothing.
    Result create(bool withDemo);
    // Loads only the demo rows, into a database created by create(false).
    int loadDemo();
    // Brings a database made by an earlier version up to the scripts: the stock balances, the
    // item stock and their triggers, filled from the lines, and the plain indexes added since.
    // All or nothing; false when there was nothing to do.
    bool upgrade();
    // The statements that sum every line into its balance row, and into its item stock row.
    static QString fillBalances();
    static QString fillStock();

    // Splits a script into statements: ';' ends a statement at the end of a line; '--' lines go.
    static QStringList statements(const QString& script);
    static QString resource(const QString& name);
    // The tables this system's database holds, lower case, as the scripts create them.
    static QStringList tableNames();

private:
    int runScript(const QString& name);
    QString script() const;
    QStringList missingIndexes();
    QStringList triggerNames() const;
    // Statements that drop what the given statements create, where it exists.
    QStringList dropsOf(const QStringList& created) const;
    Db& db_;
};

// A new embedded database file holding the tables and the seed rows (no demo data). False,
// with the reason, when it cannot be made; nothing is left behind then.
bool CreateEmbeddedDatabase(const QString& file, QString* error = nullptr);

} // namespace pm
