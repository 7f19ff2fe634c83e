#pragma once

namespace pm {

// Registers how the production report commands open their windows.
void RegisterReportScreens();
// The progress and work-in-process reports (part of RegisterReportScreens).
void RegisterProgressReports();

} // namespace pm
