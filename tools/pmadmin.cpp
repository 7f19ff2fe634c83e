// Database administration: creates the schema, the seed rows and the demo workshop; generates
// a large workshop; checks that a database's figures agree.
#include "data/schema/installer.h"
#include "generator/invariants.h"
#include "generator/workshop.h"
#include "platform/core/apppaths.h"
#include "platform/core/error.h"
#include "platform/core/localtime.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace pm;

// Handles one command per run; exit codes are 0 on success, 2 when the command line or the
// database target is wrong, and 1 when the database cannot be opened, a step throws an Error or
// the check finds figures that disagree.
int main(int argc, char** argv)
{
    pm::KeepLocalTimeZoneLoaded();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "pmadmin create [--demo] (--sqlite FILE | --pg \"host=.. port=.. dbname=.. user=..\" | --ini sysfile.ini)\n"
        "pmadmin demo   (--sqlite FILE | --pg ... | --ini ...)   load the demo workshop into a new database\n"
        "pmadmin generate --years N [--seed S] [--last-day YYYY-MM-DD] [--demo] (--sqlite FILE | --pg ... | --ini ...)\n"
        "               write N years of a workshop's history (creates the tables first on an empty database)\n"
        "pmadmin check  (--sqlite FILE | --pg ... | --ini ...)   list the figures that do not agree\n"
        "pmadmin paths  where the client keeps its settings, database, backups and templates"));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create | demo | generate | check | paths"));
    p.addOption({QStringLiteral("sqlite"), QStringLiteral("SQLite database file"), QStringLiteral("file")});
    p.addOption({QStringLiteral("pg"), QStringLiteral("PostgreSQL connection (libpq key=value; password from PGPASSWORD or ~/.pgpass)"), QStringLiteral("conninfo")});
    p.addOption({QStringLiteral("ini"), QStringLiteral("settings file with a [connection] section"), QStringLiteral("file")});
    p.addOption({QStringLiteral("demo"), QStringLiteral("also load the demo workshop")});
    p.addOption({QStringLiteral("years"), QStringLiteral("years of history to generate (a fraction for weeks)"), QStringLiteral("N")});
    p.addOption({QStringLiteral("seed"), QStringLiteral("seed of the generated workshop (default 1)"), QStringLiteral("S")});
    p.addOption({QStringLiteral("last-day"), QStringLiteral("last day of the generated history (default yesterday)"), QStringLiteral("date")});
    p.process(app);

    const QStringList args = p.positionalArguments();
    // "paths" must be the only positional argument and needs no database, so it is answered before
    // any target option is read.
    if (args == QStringList{QStringLiteral("paths")}) {
        const AppPaths& paths = AppPaths::current();
        QString database;
        try {
            // An unreadable settings file does not stop the listing: the error text is printed
            // where the database would be.
            database = ConnectionSettings::fromIni(paths.settingsFile, paths.databaseFile).describe();
        } catch (const Error& e) {
            database = e.text();
        }
        out << "settings:  " << paths.settingsFile << "\n"
            << "database:  " << database << "\n"
            << "backups:   " << paths.backupDir << "\n"
            << "templates: " << paths.userTemplateDir << " (the user's), " << paths.installedTemplateDir << " (installed)\n"
            << "mode:      " << (paths.besideExecutable ? "beside the executable" : "per user") << "\n";
        return 0;
    }
    const QStringList commands{QStringLiteral("create"), QStringLiteral("demo"), QStringLiteral("generate"), QStringLiteral("check")};
    // Exactly one positional argument is accepted, and it must be one of the four commands;
    // anything else prints the help text to stderr and exits with 2.
    if (args.size() != 1 || !commands.contains(args[0])) {
        err << p.helpText();
        return 2;
    }
    ConnectionSettings cs;
    try {
        // When several target options are given, --sqlite wins over --pg, and --pg wins over
        // --ini.
        if (p.isSet(QStringLiteral("sqlite"))) {
            // Checked as typed: made absolute, "" and ":memory:" would look like files.
            const QString file = p.value(QStringLiteral("sqlite"));
            if (const QString why = SqliteTargetProblem(file); !why.isEmpty())
                throw Error(QStringLiteral("错误:") + why);
            cs = ConnectionSettings::sqliteFile(QFileInfo(file).absoluteFilePath());
        } else if (p.isSet(QStringLiteral("pg"))) {
            cs = ConnectionSettings::fromPgText(p.value(QStringLiteral("pg")));
        } else if (p.isSet(QStringLiteral("ini"))) {
            cs = ConnectionSettings::fromIni(p.value(QStringLiteral("ini")));
            // A settings file that names SQLite gets the same target check as --sqlite, applied to
            // the file it names.
            if (cs.backend == Backend::SQLite)
                if (const QString why = SqliteTargetProblem(cs.file); !why.isEmpty())
                    throw Error(QStringLiteral("错误:") + why);
        } else {
            err << "name the database: --sqlite, --pg or --ini\n";
            return 2;
        }
    } catch (const Error& e) {
        err << e.text() << "\n";
        return 2;
    }
    // The administrator's bulk statements may run long; no client is kept waiting by them.
    cs.statementTimeoutMs = 0;

    Db db(cs, QStringLiteral("pmadmin"));
    QString why;
    if (!db.open(&why)) {
        // The failure message may span lines; joining them with ": " keeps the whole report on one
        // line, followed by the target's description.
        err << cs.failureMessage(why).replace(QLatin1Char('\n'), QStringLiteral(": ")) << " (" << cs.describe() << ")\n";
        return 1;
    }
    try {
        SchemaInstaller inst(db);
        if (args[0] == QLatin1String("create")) {
            // The same installer call serves the "create" command and an empty database under
            // "generate"; --demo adds the demo statements, whose count is printed only when it is
            // not zero.
            const auto r = inst.create(p.isSet(QStringLiteral("demo")));
            out << "created " << r.tables << " tables and the view in " << cs.describe() << "\n"
                << "seed: " << r.seedStatements << " statements (permissions, settings, counters, administrator 00)\n";
            if (r.demoStatements)
                out << "demo workshop: " << r.demoStatements << " statements\n";
        } else if (args[0] == QLatin1String("generate")) {
            WorkshopSize size;
            bool ok = true;
            // A missing --years yields an empty string, which fails to parse, so the option is
            // required in effect; "0.05" passes, while "0" and "60" are rejected.
            size.years = p.value(QStringLiteral("years")).toDouble(&ok);
            if (!ok || size.years <= 0 || size.years > 50) {
                err << "--years N: a number of years above 0\n";
                return 2;
            }
            // ok carries over from the years parse, so it stays true when --seed is absent; a
            // negative or non-numeric seed such as "-1" makes toUInt fail.
            if (p.isSet(QStringLiteral("seed")))
                size.seed = p.value(QStringLiteral("seed")).toUInt(&ok);
            if (p.isSet(QStringLiteral("last-day")))
                size.lastDay = QDate::fromString(p.value(QStringLiteral("last-day")), Qt::ISODate);
            if (!ok || (p.isSet(QStringLiteral("last-day")) && !size.lastDay.isValid())) {
                err << "--seed S: a whole number; --last-day: YYYY-MM-DD\n";
                return 2;
            }
            // Only a database with no tables gets the schema here; one that already has tables is
            // written into as it stands.
            if (db.tableNames().isEmpty())
                inst.create(p.isSet(QStringLiteral("demo")));
            GenerateWorkshop(db, size, [&](const QString& step, qint64 rows, double seconds) {
                // Elapsed time is right-aligned in seven columns with one decimal, e.g. "[   12.3
                // s] step: 4200"; a count of -1 prints the step name alone.
                out << QString::asprintf("[%7.1f s] ", seconds) << step;
                if (rows >= 0)
                    out << ": " << rows;
                // Qt::endl flushes, so each step appears while a long generation is still running.
                out << Qt::endl;
            });
        } else if (args[0] == QLatin1String("check")) {
            // The checks are this version's: an older database first gets what the client's
            // start would add (the kept stock tables among them).
            inst.upgrade();
            // Each failure carries a name and a count; any failure makes the exit code 1.
            const auto failed = CheckInvariants(db);
            for (const auto& f : failed)
                out << f.name << ": " << f.count << "\n";
            out << (failed.isEmpty() ? "全部一致\n" : "以上各项不一致\n");
            return failed.isEmpty() ? 0 : 1;
        } else {
            // Because of the earlier command check, the only command left here is "demo".
            out << "demo workshop: " << inst.loadDemo() << " statements loaded into " << cs.describe() << "\n";
        }
    } catch (const Error& e) {
        // An Error from any command, including one raised by GenerateWorkshop after it has rolled
        // back, ends the run with exit code 1.
        err << e.text() << "\n";
        return 1;
    }
    return 0;
}
