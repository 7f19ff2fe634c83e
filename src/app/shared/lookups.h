#pragma once
#include "data/objects/rates.h" // StockOfItem, PieceRate, IsWeightRate live with the objects that use them
#include "platform/core/db.h"

#include <QString>

namespace pm {

// The warehouse of that name; 0 for an empty name or none.
int WarehouseIdByName(Db& db, const QString& name);

// Whether the process is the step with the highest sequence number of the route.
bool IsLastRouteStep(Db& db, int routeId, const QString& process);

} // namespace pm
