#include "register_production.h"

#include "app/shell/screens.h"
#include "frm_scrwddj.h"

namespace pm {

void RegisterProductionScreens()
{
    // "生产任务单制订": an empty sheet with a fresh number and today's date.
    RegisterScreen(QStringLiteral("act_scrwdzd"), [] { Tfrm_scrwddj::OpenNew(nullptr); });
}

} // namespace pm
