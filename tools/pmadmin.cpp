// Database administration: creates the schema, the seed rows and the demo workshop.
#include "data/schema/installer.h"
#include "platform/core/apppaths.h"
#include "platform/core/error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace pm;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "pmadmin create [--demo] (--sqlite FILE | --pg \"host=.. port=.. dbname=.. user=..\" | --ini sysfile.ini)\n"
        "pmadmin demo   (--sqlite FILE | --pg ... | --ini ...)   load the demo workshop into a new database\n"
        "pmadmin paths  where the client keeps its settings, database, backups and templates"));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create | demo | paths"));
    p.addOption({QStringLiteral("sqlite"), QStringLiteral("SQLite database file"), QStringLiteral("file")});
    p.addOption({QStringLiteral("pg"), QStringLiteral("PostgreSQL connection (libpq key=value; password from PGPASSWORD or ~/.pgpass)"), QStringLiteral("conninfo")});
    p.addOption({QStringLiteral("ini"), QStringLiteral("settings file with a [connection] section"), QStringLiteral("file")});
    p.addOption({QStringLiteral("demo"), QStringLiteral("also load the demo workshop")});
    p.process(app);

    const QStringList args = p.positionalArguments();
    if (args == QStringList{QStringLiteral("paths")}) {
        const AppPaths& paths = AppPaths::current();
        out << "settings:  " << paths.settingsFile << "\n"
            << "database:  " << ConnectionSettings::fromIni(paths.settingsFile, paths.databaseFile).describe() << "\n"
            << "backups:   " << paths.backupDir << "\n"
            << "templates: " << paths.userTemplateDir << " (the user's), " << paths.installedTemplateDir << " (installed)\n"
            << "mode:      " << (paths.besideExecutable ? "beside the executable" : "per user") << "\n";
        return 0;
    }
    if (args.size() != 1 || (args[0] != QLatin1String("create") && args[0] != QLatin1String("demo"))) {
        err << p.helpText();
        return 2;
    }
    ConnectionSettings cs;
    if (p.isSet(QStringLiteral("sqlite")))
        cs = ConnectionSettings::sqliteFile(QFileInfo(p.value(QStringLiteral("sqlite"))).absoluteFilePath());
    else if (p.isSet(QStringLiteral("pg")))
        cs = ConnectionSettings::fromPgText(p.value(QStringLiteral("pg")));
    else if (p.isSet(QStringLiteral("ini")))
        cs = ConnectionSettings::fromIni(p.value(QStringLiteral("ini")));
    else {
        err << "name the database: --sqlite, --pg or --ini\n";
        return 2;
    }

    Db db(cs, QStringLiteral("pmadmin"));
    QString why;
    if (!db.open(&why)) {
        err << "cannot open " << cs.describe() << ": " << why << "\n";
        return 1;
    }
    try {
        SchemaInstaller inst(db);
        if (args[0] == QLatin1String("create")) {
            const auto r = inst.create(p.isSet(QStringLiteral("demo")));
            out << "created " << r.tables << " tables and the view in " << cs.describe() << "\n"
                << "seed: " << r.seedStatements << " statements (permissions, settings, counters, administrator 00)\n";
            if (r.demoStatements)
                out << "demo workshop: " << r.demoStatements << " statements\n";
        } else {
            out << "demo workshop: " << inst.loadDemo() << " statements loaded into " << cs.describe() << "\n";
        }
    } catch (const Error& e) {
        err << e.text() << "\n";
        return 1;
    }
    return 0;
}
