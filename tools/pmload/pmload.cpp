// Several clients at once on one database: starts N client processes (this program again, as a
// worker), each running a random mix of real commands for T seconds, then checks the figures.
//
//   pmload (--sqlite FILE | --pg CONNINFO) --clients N --seconds T [--seed S]
//
// Prints per kind of command how many were done and refused, and each refusal's message.
// Exits non-zero on a command failing without a message of its own, a client that did not
// finish, or a figure that does not agree.
#include "workload.h"

#include "platform/core/error.h"
#include "platform/core/localtime.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <memory>
#include <vector>

using namespace pm;

namespace {

// Chooses the database from the command line. --sqlite is checked first, so it wins when both
// options are given, and its path is made absolute. With neither option an Error is thrown, which
// main prints before exiting with 1.
ConnectionSettings target(const QCommandLineParser& p)
{
    if (p.isSet(QStringLiteral("sqlite")))
        return ConnectionSettings::sqliteFile(QFileInfo(p.value(QStringLiteral("sqlite"))).absoluteFilePath());
    if (p.isSet(QStringLiteral("pg")))
        return ConnectionSettings::fromPgText(p.value(QStringLiteral("pg")));
    throw Error(QStringLiteral("name the database: --sqlite FILE or --pg CONNINFO"));
}

// The connection is opened under the given name. On failure the driver's reason is folded onto one
// line, with each newline turned into ": ", and the connection's description is added in
// parentheses before the Error is thrown.
std::unique_ptr<Db> openDb(const ConnectionSettings& cs, const QString& name)
{
    auto db = std::make_unique<Db>(cs, name);
    QString why;
    if (!db->open(&why))
        throw Error(cs.failureMessage(why).replace(QLatin1Char('\n'), QStringLiteral(": ")) + QStringLiteral(" (") + cs.describe() + QLatin1Char(')'));
    return db;
}

// Worker mode runs one client's random mix for --seconds with its own seed. The tally goes to
// stdout as tab-separated lines, which the coordinator reads back through Tally::add. The exit
// code is 1 only for failures that had no message of their own, so refusals alone still give 0.
int worker(const QCommandLineParser& p, const ConnectionSettings& cs)
{
    QTextStream out(stdout);
    auto db = openDb(cs, QStringLiteral("pmload"));
    load::WorkerOptions o;
    o.seed = p.value(QStringLiteral("seed")).toUInt();
    o.seconds = p.value(QStringLiteral("seconds")).toDouble();
    o.journal = p.value(QStringLiteral("journal"));
    const load::Tally t = load::RunWorker(*db, o);
    for (const QString& line : t.lines())
        out << line << '\n';
    return t.unexpected.isEmpty() ? 0 : 1;
}

// Coordinator mode checks the options, prepares the database, starts the clients and waits for
// each one. It then merges their tallies, prints the table and runs the checks. It returns 2 for
// bad options, 1 when any failure is listed, and 0 otherwise.
int coordinate(const QCommandLineParser& p, const ConnectionSettings& cs, const QStringList& dbArgs)
{
    QTextStream out(stdout), err(stderr);
    bool ok = true;
    const int clients = p.value(QStringLiteral("clients")).toInt(&ok);
    const double seconds = ok ? p.value(QStringLiteral("seconds")).toDouble(&ok) : 0;
    const uint seed = ok ? p.value(QStringLiteral("seed")).toUInt(&ok) : 0;
    // Each parse only runs when the one before it succeeded, so a bad --clients skips the rest and
    // still ends here.
    if (!ok || clients < 1 || clients > 64 || seconds <= 0) {
        err << "--clients 1..64, --seconds above 0, --seed a whole number\n";
        return 2;
    }
    auto db = openDb(cs, QStringLiteral("pmload"));
    // Preparation finishes before any client starts, so every worker finds the shared sheets, a
    // current pay period and opening stock.
    load::PrepareLoad(*db);

    std::vector<std::unique_ptr<QProcess>> procs;
    for (int k = 0; k < clients; ++k) {
        auto proc = std::make_unique<QProcess>();
        proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Each client is this same program, started with the database options and --worker. Its
        // seed is seed*1000+k, so seed 1 with 4 clients gives seeds 1000 to 1003. Its stderr goes
        // straight to the terminal, while its stdout is kept for the tally.
        proc->start(QCoreApplication::applicationFilePath(),
                    dbArgs + QStringList{QStringLiteral("--worker"), QStringLiteral("--seconds"), QString::number(seconds),
                                         QStringLiteral("--seed"), QString::number(seed * 1000u + uint(k))});
        procs.push_back(std::move(proc));
    }
    load::Tally all;
    QStringList failures;
    // A client waiting on a lock for ever would show here instead of hanging the run.
    const int grace = int(seconds * 1000) + 120000;
    for (size_t k = 0; k < procs.size(); ++k) {
        QProcess& proc = *procs[k];
        // A client past the limit is killed and reported. Whatever it printed before the kill is
        // still read and counted below.
        if (!proc.waitForFinished(grace)) {
            proc.kill();
            proc.waitForFinished();
            failures << QStringLiteral("client %1 did not finish").arg(k);
        } else if (proc.exitStatus() != QProcess::NormalExit) {
            failures << QStringLiteral("client %1 crashed").arg(k);
        }
        // Each client's output is split into lines, with empty lines dropped, and added to the
        // combined tally.
        all.add(QString::fromUtf8(proc.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }

    // Rows cover every kind that was either done or refused, so a kind that was only ever refused
    // still gets a row showing 0 done.
    QStringList kinds = all.done.keys() + all.refused.keys();
    kinds.removeDuplicates();
    kinds.sort();
    out << QStringLiteral("%1 clients, %2 s, %3\n").arg(clients).arg(seconds).arg(cs.describe());
    // The negative width left-aligns the command column in 20 characters, and the counts are
    // right-aligned in 8.
    out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("command"), -20).arg(QStringLiteral("done"), 8).arg(QStringLiteral("refused"), 8);
    for (const QString& kind : kinds)
        out << QStringLiteral("%1 %2 %3\n").arg(kind, -20).arg(all.done.value(kind), 8).arg(all.refused.value(kind), 8);
    for (auto it = all.refusals.begin(); it != all.refusals.end(); ++it)
        for (auto m = it->begin(); m != it->end(); ++m)
            out << QStringLiteral("  refused %1 x%2: %3\n").arg(it.key()).arg(m.value()).arg(m.key());
    for (const QString& u : all.unexpected)
        failures << QStringLiteral("failed without a message of its own: ") + u;

    // Every number drawn by all the clients is checked together, so one number given to two
    // clients shows up as a duplicate.
    failures << load::CheckAfterLoad(*db, all.drawn);
    for (const QString& f : failures)
        out << "FAIL " << f << '\n';
    out << (failures.isEmpty() ? "all figures agree\n" : "load run failed\n");
    return failures.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    pm::KeepLocalTimeZoneLoaded();
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("pmload (--sqlite FILE | --pg CONNINFO) --clients N --seconds T [--seed S]"));
    p.addHelpOption();
    p.addOption({QStringLiteral("sqlite"), QStringLiteral("SQLite database file (created with the demo data when new)"), QStringLiteral("file")});
    p.addOption({QStringLiteral("pg"), QStringLiteral("PostgreSQL connection (libpq key=value)"), QStringLiteral("conninfo")});
    p.addOption({QStringLiteral("clients"), QStringLiteral("client processes (default 4)"), QStringLiteral("N"), QStringLiteral("4")});
    p.addOption({QStringLiteral("seconds"), QStringLiteral("how long each client works (default 30)"), QStringLiteral("T"), QStringLiteral("30")});
    p.addOption({QStringLiteral("seed"), QStringLiteral("seed of the random mix (default 1)"), QStringLiteral("S"), QStringLiteral("1")});
    // --worker and --journal are accepted but left out of the help. coordinate passes --worker to
    // each client it starts.
    QCommandLineOption workerOpt(QStringLiteral("worker"));
    workerOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption journalOpt(QStringLiteral("journal"), QString(), QStringLiteral("file"));
    journalOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOption(workerOpt);
    p.addOption(journalOpt);
    p.process(app);
    try {
        const ConnectionSettings cs = target(p);
        // The raw option values are passed on to the workers, so each client reaches the same
        // database option the coordinator was given.
        QStringList dbArgs;
        for (const char* name : {"sqlite", "pg"})
            if (p.isSet(QLatin1String(name)))
                dbArgs << QStringLiteral("--") + QLatin1String(name) << p.value(QLatin1String(name));
        // One program plays both roles, chosen by --worker. An Error thrown while choosing,
        // opening or running ends with its text on stderr and exit code 1.
        return p.isSet(workerOpt) ? worker(p, cs) : coordinate(p, cs, dbArgs);
    } catch (const Error& e) {
        QTextStream(stderr) << e.text() << '\n';
        return 1;
    }
}
