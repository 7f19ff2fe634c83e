#pragma once

namespace pm {

// Registers how the production report commands open their windows.
void RegisterReportScreens();

// The requisition and stock-in reports and the planned feed.
void RegisterRequisitionReports();

} // namespace pm
