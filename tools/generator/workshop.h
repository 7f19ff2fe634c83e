#pragma once
// A workshop of realistic shape and size, written straight into the tables with set-based
// statements: master data, years of task sheets with their process lines, issues, intakes,
// wages and ledger rows, stock notes with batches and cost prices, outsourcing notes, pay
// periods and processing cards. The same seed and last day give the same rows.
#include "platform/core/db.h"

#include <QDate>
#include <QString>
#include <functional>

namespace pm {

struct WorkshopSize {
    double years = 5;       // history length; a fraction gives weeks (0.05 is about 18 days)
    quint32 seed = 1;
    QDate lastDay;          // the last day of history; null: yesterday
};

// Step name, rows written by it (or -1) and seconds since the start.
using GenerateProgress = std::function<void(const QString& step, qint64 rows, double seconds)>;

// Writes the workshop into a database holding the schema and seed rows (the demo master
// data may be there too) but no documents, in one transaction, and checks every invariant
// before committing: when one fails nothing is kept and the error names it.
void GenerateWorkshop(Db& db, const WorkshopSize& size, const GenerateProgress& progress = {});

} // namespace pm
