#pragma once

namespace pm {

// Registers how the wage commands open their screens.
void RegisterWageScreens();

} // namespace pm
