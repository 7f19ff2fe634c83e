#include "register_reports.h"

#include "frm_scjlcx.h"
#include "frm_wgljqd.h"
#include "frm_wwchzb.h"
#include "frm_zzgxhzb.h"

#include "app/shell/screens.h"

using namespace Qt::StringLiterals;

namespace pm {

void RegisterProgressReports()
{
    // Opened on today's list, so the window never shows a stale cut-off day.
    RegisterScreen(u"act_scjzb"_s, [] { ShowReport(new Tfrm_scjlcx, ReportMode::Child, true); });
    // Its rows are read once on opening; "查找" narrows them.
    RegisterScreen(u"Tfrm_zzgxhzb"_s, [] { ShowReport(new Tfrm_zzgxhzb, ReportMode::Modal, true); });
    RegisterScreen(u"Tfrm_wwchzb"_s, [] { ShowReport(new Tfrm_wwchzb, ReportMode::Modal, true); });
    RegisterScreen(u"Tfrm_wgljqd"_s, [] { ShowReport(new Tfrm_wgljqd, ReportMode::Child, true); });
}

} // namespace pm
