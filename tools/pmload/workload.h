#pragma once
// The load program's parts, as a library so its test drives the same code: the fixture a load
// run starts from, one client's random mix of commands through the business objects, the
// checks afterwards, and the journal a client keeps of what it confirmed.
#include "platform/core/db.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace pm::load {

// What one client did: per kind of command, done and refused, and each refusal's message.
struct Tally {
    QMap<QString, int> done, refused;
    QMap<QString, QMap<QString, int>> refusals;     // kind -> message -> times
    QStringList unexpected;                         // "kind: text", each a failure
    QStringList drawn;                              // every document number drawn

    // One line per fact, so a coordinator reads a client's tally from its output.
    QStringList lines() const;
    void add(const QStringList& lines);
};

// A refusal the business objects gave in words, as opposed to a database failure (deadlock,
// busy, duplicate key) or an empty text, which a load run counts as a fault.
bool IsRefusal(const QString& text);

// Creates the schema with the demo master data on an empty database, loads the demo into one
// without it, and adds what the mix works on when it is missing: an open pay period of this
// month, a few task sheets whose lines every client shares and some stock of the scarce items.
void PrepareLoad(Db& db);

struct WorkerOptions {
    quint32 seed = 1;
    double seconds = 10;
    QString journal;      // when set: each command's intent before, its outcome after it
};

// Runs random commands until the time is up and answers what happened.
Tally RunWorker(Db& db, const WorkerOptions& options);

// The figures after a run: every invariant of the database, no stock balance below zero, no
// document number drawn twice (by the counters and by the numbers the clients drew).
QStringList CheckAfterLoad(Db& db, const QStringList& drawnNumbers = {});

// After a client died at any moment: every command its journal confirmed is in the database
// as confirmed, every refused one left nothing, and the one it was in the middle of is there
// whole or not at all. Answers what does not hold.
QStringList VerifyJournal(Db& db, const QString& journalFile);

} // namespace pm::load
