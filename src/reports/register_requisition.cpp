/*
 * Registers the requisition and stock-in report commands; each creates its window and shows it
 * either modal or as a child.
 */
#include "register_reports.h"

#include "app/reportwindow.h"
#include "app/shell/screens.h"
#include "frm_jltlb.h"
#include "frm_llpb.h"
#include "frm_sclld.h"
#include "frm_sclldmx.h"
#include "frm_scrkdmx.h"
#include "frm_sctlhzb.h"

using namespace Qt::StringLiterals;

namespace pm {

void RegisterRequisitionReports()
{
    // Each opens on the current month and searches once; the details on every worker
    // ("相似" with an empty name).
    RegisterScreen(u"act_llpb"_s, [] { ShowReport(new Tfrm_llpb, ReportMode::Modal, true); });
    // The requisition summary opens as a child window, unlike the other windows here, which open
    // modal.
    RegisterScreen(u"act_scllhzb"_s, [] { ShowReport(new Tfrm_sclld, ReportMode::Child, true); });
    RegisterScreen(u"act_scllmxb"_s, [] {
        auto* r = new Tfrm_sclldmx;
        r->setChecked(u"chk_xs"_s, true);
        ShowReport(r, ReportMode::Modal, true);
    });
    // The stock-in details get the same chk_xs preset as the requisition details. It is set before
    // ShowReport, so the first search already uses it.
    RegisterScreen(u"act_scllrkd"_s, [] {
        auto* r = new Tfrm_scrkdmx;
        r->setChecked(u"chk_xs"_s, true);
        ShowReport(r, ReportMode::Modal, true);
    });
    RegisterScreen(u"Tfrm_sctlhzb"_s, [] { ShowReport(new Tfrm_sctlhzb, ReportMode::Modal, true); });
    RegisterScreen(u"Tfrm_jltlb"_s, [] { ShowReport(new Tfrm_jltlb, ReportMode::Modal, true); });
}

} // namespace pm
