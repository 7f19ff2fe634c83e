#include "register_items.h"

#include "app/shell/screens.h"
#include "frm_dhgla.h"
#include "frm_wpfl.h"
#include "platform/widgets/modal.h"

namespace pm {

void RegisterItemScreens()
{
    RegisterScreen(QStringLiteral("act_wpzl"), [] {
        Tfrm_wpfl f(nullptr, 0);
        ExecModal(&f);
    });
    // "计件工资定额": no menu of the main window carries it, so it goes by its class name.
    RegisterScreen(QStringLiteral("Tfrm_dhglA"), [] {
        Tfrm_dhglA f;
        ExecModal(&f);
    });
}

} // namespace pm
