#include "register_reports.h"

#include "app/reportwindow.h"
#include "app/shell/screens.h"
#include "frm_scrkdmx.h"

namespace pm {

void RegisterReportScreens()
{
    // "生产工序入库明细表": the current month, every worker ("相似" with an empty name).
    RegisterScreen(QStringLiteral("act_scllrkd"), [] {
        auto* r = new Tfrm_scrkdmx;
        r->setChecked(QStringLiteral("chk_xs"), true);
        ShowReport(r, ReportMode::Modal, true);
    });
    RegisterProgressReports();
}

} // namespace pm
