#pragma once
#include "platform/core/db.h"

#include <QString>

namespace pm {

// Piece rates and stock as the business objects and the screens look them up. They run
// inside whatever transaction the caller holds.

// Calculation modes of a process line.
enum : int { PieceWork = 0, TimeWork = 1 };

// Signed quantity of an item in a warehouse and batch over all stock movements, rounded to
// the quantity scale; 0 when none. An empty batch also matches lines stored without one.
double StockOfItem(Db& db, int warehouseId, int itemId, const QString& batch);

// The wage rate of one delivery:
// - in-house, time work: the process's hourly wage;
// - in-house, piece work: the item's quota at the process;
// - outsourced: the unit's own fee for that quota, else the item's quota; 0 for an unknown unit;
// - anything else 0.
double PieceRate(Db& db, int mode, bool outsourced, const QString& process, const QString& workerName, int itemId);

// Whether the outsourcing unit's own fee for that item and process is paid by weight.
bool IsWeightRate(Db& db, const QString& process, int itemId, const QString& workerName);

} // namespace pm
