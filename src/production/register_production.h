#pragma once

namespace pm {

// Registers how the production commands open their screens.
void RegisterProductionScreens();

} // namespace pm
