#pragma once
#include "platform/widgets/reportscreen.h"

namespace pm {

// The per-worker summaries of issues and deliveries: one row per worker, part and process of
// the table's rows in the report's date range, and after each worker's rows a total row whose
// process code is "合计". Each of columns is summed (an empty figure as 0) under its name in
// lower case.
QueryBuilder WorkerTotalsQuery(const ReportScreen& report, const QString& table, const QString& dateColumn,
                               const QStringList& columns);

} // namespace pm
