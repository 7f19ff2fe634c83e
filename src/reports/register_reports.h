#pragma once

namespace pm {

// Registers how the production report commands open their windows.
void RegisterReportScreens();
// The process ledgers and the task sheet summary by process.
void RegisterProcessReports();

// The requisition and stock-in reports and the planned feed.
void RegisterRequisitionReports();

// The progress and work-in-process reports (part of RegisterReportScreens).
void RegisterProgressReports();

} // namespace pm
