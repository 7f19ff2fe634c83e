#pragma once
#include "data/objects/rates.h" // StockOfItem, PieceRate, IsWeightRate live with the objects that use them
#include "platform/core/db.h"
#include "platform/core/querybuilder.h"

#include <QString>

namespace pm {

// The warehouse of that name; 0 for an empty name or none.
int WarehouseIdByName(Db& db, const QString& name);

// Whether the process is the step with the highest sequence number of the route.
bool IsLastRouteStep(Db& db, int routeId, const QString& process);

// The batches of an item with stock above zero (rounded, so float noise offers no empty batch)
// in the warehouse, or in all warehouses for 0; columns sub_scph, sub_wpid, sl, wp_no, wp_mc,
// wp_gg. What the batch picker offers.
Query BatchesOnHand(int item, int warehouse);

} // namespace pm
