#include "register_production.h"

#include "app/reportwindow.h"
#include "app/shell/screens.h"
#include "frm_bjjgkgl.h"
#include "frm_gxcxwin.h"
#include "frm_scphcx.h"
#include "frm_scrwd.h"
#include "frm_scrwddj.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"

#include <memory>

namespace pm {

void RegisterProductionScreens()
{
    // "生产任务单制订": an empty sheet with a fresh number and today's date.
    RegisterScreen(QStringLiteral("act_scrwdzd"), [] { Tfrm_scrwddj::OpenNew(nullptr); });
    // "生产任务单管理": this month's sheets, listed before the window shows.
    RegisterScreen(QStringLiteral("act_scrwd"), [] { ShowReport(new Tfrm_scrwd, ReportMode::Modal, true); });
    // "生产计划情况表": a child window of the main window, searched once.
    RegisterScreen(QStringLiteral("act_gxklsz"), [] { ShowReport(new Tfrm_gxcxwin, ReportMode::Child, true); });
    // "批号查找": empty until a batch number is asked for.
    RegisterScreen(QStringLiteral("act_phcx"), [] { ShowReport(new Tfrm_scphcx, ReportMode::Modal); });
    // The processing-card screens: their plan and card lists opened, then shown modally.
    const auto cards = [](auto make) {
        return [make] {
            auto f = make();
            if (Guarded([&] { f->Reload(); }))
                ExecModal(f.get());
        };
    };
    RegisterScreen(QStringLiteral("act_scjl"), cards([] { return std::make_unique<Tfrm_scbjjgkgl>(); }));
    RegisterScreen(QStringLiteral("act_llgl"), cards([] { return std::make_unique<Tfrm_lybjjgkgl>(); }));
    RegisterScreen(QStringLiteral("act_pljj"), cards([] { return std::make_unique<Tfrm_sjbjjgkgl>(); }));
    RegisterScreen(QStringLiteral("act_ckrk"), cards([] { return std::make_unique<Tfrm_rkbjjgkgl>(); }));
    // "调阅单据" in the reports opens a stored task sheet here.
    RegisterDocumentViewer(QStringLiteral("Tfrm_scrwddj"), [](const QVariant& id) { Tfrm_scrwddj::OpenStored(nullptr, id.toInt()); });
}

} // namespace pm
