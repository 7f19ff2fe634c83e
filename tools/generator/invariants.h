#pragma once
// The rules the business objects keep, each as one counting statement, so any database can
// be asked whether its figures agree: the generator before it commits, `pmadmin check`, tests.
#include "platform/core/db.h"

#include <QList>
#include <QString>

namespace pm {

struct Invariant {
    QString name;        // what holds, as the check lists it
    QString statement;   // counts the rows that break it
    QVariantList binds;
};

struct InvariantFailure {
    QString name;
    qint64 count = 0;
};

const QList<Invariant>& WorkshopInvariants();

// Runs every statement; the ones counting a row come back with their counts.
QList<InvariantFailure> CheckInvariants(Db& db);

} // namespace pm
