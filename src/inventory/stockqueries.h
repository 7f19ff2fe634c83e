#pragma once
// The statements of the stock reports, one each, as functions of their filters: the report
// windows run them, and so do the benchmarks, without a window.
#include "platform/core/querybuilder.h"

#include <QDate>
#include <QVariant>

namespace pm {

class Db;

// An invalid warehouse means every warehouse; an invalid batch means "not by batch".

// The items whose parent code is parent with their balance (per batch when byBatch) and
// available stock kykc: issued against what the task sheets plan to feed of each item.
Query StockStatusQuery(const Db& db, const QString& parent, const QVariant& warehouse, bool byBatch);
// One item's lines in entry order with the running balance quantity ysl and value yye.
Query StockLedgerQuery(const Db& db, int item, const QVariant& warehouse, const QVariant& batch);
// Opening, receipts, issues and closing per warehouse and item for the range.
Query ReceiptsIssuesQuery(const Db& db, const QDate& from, const QDate& to, const QVariant& warehouse);
// The notes of the range.
Query JournalQuery(const Db& db, const QDate& from, const QDate& to);
// What each unit drew per item, with one "合计" row per unit, all valued at cost.
Query UnitRequisitionQuery(const Db& db, const QDate& from, const QDate& to, const QVariant& warehouse);
// The issue lines of the units named exactly so (exact) or whose name holds the text.
Query UnitRequisitionLinesQuery(const Db& db, const QDate& from, const QDate& to, const QVariant& warehouse,
                                const QString& unit, bool exact);
// Quantity and amount issued per item.
Query RequisitionSummaryQuery(const Db& db, const QDate& from, const QDate& to, const QVariant& warehouse);

} // namespace pm
