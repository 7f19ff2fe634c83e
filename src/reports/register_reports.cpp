#include "register_reports.h"

namespace pm {

void RegisterReportScreens()
{
    RegisterRequisitionReports();
}

} // namespace pm
