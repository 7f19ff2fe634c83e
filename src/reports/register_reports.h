#pragma once

namespace pm {

// Registers how the production report commands open their windows.
void RegisterReportScreens();

} // namespace pm
