#include "register_reports.h"

#include "app/reportwindow.h"
#include "app/shell/screens.h"
#include "frm_gxdzpb.h"
#include "frm_gxhzb.h"
#include "frm_gxpb.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"

using namespace Qt::StringLiterals;

namespace pm {

void RegisterProcessReports()
{
    // "工序查找": this month's deliveries, searched.
    RegisterScreen(u"act_gxpb"_s, [] { ShowReport(new Tfrm_gxpb, ReportMode::Modal, true); });
    // "工序进出台账" opens empty: the ledger over all sheets is read on "查找".
    RegisterScreen(u"act_gxjcdz"_s, [] { ShowReport(new Tfrm_gxdzpb, ReportMode::Child, false); });
    // "生产任务单汇总表": the process choice on this month.
    RegisterScreen(u"act_scrwdhzb"_s, [] {
        Tfrm_gxhzb w;
        if (Guarded([&] { w.openLists(); }))
            ExecModal(&w);
    });
}

} // namespace pm
