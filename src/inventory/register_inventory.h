#pragma once

namespace pm {

// The stock notes and stock reports: their commands and document look-ups.
void RegisterInventoryScreens();

} // namespace pm
