#include "register_wages.h"

#include "app/reportwindow.h"
#include "app/shell/screens.h"
#include "frm_czygzhz.h"
#include "frm_jqgzgl.h"
#include "frm_jqgzp.h"
#include "frm_jqgzpb.h"
#include "frm_xssh.h"
#include "platform/widgets/modal.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace pm {

void RegisterWageScreens()
{
    // "计件工资处理": the periods, and the first period's rows, open before it shows.
    RegisterScreen(u"act_jqgzsh"_s, [] {
        auto w = std::make_unique<Tfrm_jqgzp>();
        w->openLists();
        ExecModal(w.get());
    });
    // "计件系数审核": this month's lines, searched.
    RegisterScreen(u"Tfrm_xssh"_s, [] { ShowReport(new Tfrm_xssh, ReportMode::Modal, true); });
    RegisterScreen(u"act_jqgxcxgl"_s, [] { ShowReport(new Tfrm_jqgzgl, ReportMode::Child, true); });
    // "计件工资汇总表" opens on the in-house lines ("自制").
    RegisterScreen(u"act_jqgzhzb"_s, [] {
        auto* r = new Tfrm_jqgzpb;
        r->setComboIndex(u"cmb_lb"_s, 1);
        ShowReport(r, ReportMode::Child, true);
    });
    // "操作工进出台账" opens empty: the ledger over all time is read on "查找".
    RegisterScreen(u"act_czgjcdz"_s, [] { ShowReport(new Tfrm_czygzhz, ReportMode::Child, false); });
}

} // namespace pm
