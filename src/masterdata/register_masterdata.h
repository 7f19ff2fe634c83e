#pragma once

namespace pm {
// Registers every master data command and joins the item screens to the route, process and
// personnel screens they open.
void RegisterMasterdataScreens();
} // namespace pm
