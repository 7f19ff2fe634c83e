#pragma once

namespace pm {

// Registers how the main window's commands open the partner, personnel and warehouse
// screens: "act_ryzl", "act_dwinfo" and "act_kcinfo".
void RegisterPartnerScreens();

} // namespace pm
