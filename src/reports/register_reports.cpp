/*
 * Registers the process, requisition and progress report screens in turn.
 */
#include "register_reports.h"

namespace pm {

void RegisterReportScreens()
{
    RegisterProcessReports();
    RegisterRequisitionReports();
    RegisterProgressReports();
}

} // namespace pm
