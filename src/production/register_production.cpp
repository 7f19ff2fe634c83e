#include "register_production.h"

#include "app/reportwindow.h"
#include "app/shell/screens.h"
#include "frm_scrwddj.h"

namespace pm {

void RegisterProductionScreens()
{
    // "生产任务单制订": an empty sheet with a fresh number and today's date.
    RegisterScreen(QStringLiteral("act_scrwdzd"), [] { Tfrm_scrwddj::OpenNew(nullptr); });
    // "调阅单据" in the reports opens a stored task sheet here.
    RegisterDocumentViewer(QStringLiteral("Tfrm_scrwddj"), [](const QVariant& id) { Tfrm_scrwddj::OpenStored(nullptr, id.toInt()); });
}

} // namespace pm
