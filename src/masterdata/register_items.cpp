#include "register_items.h"

#include "app/shell/screens.h"
#include "frm_dhgla.h"
#include "frm_wpfl.h"
#include "platform/widgets/modal.h"

namespace pm {

// Adds the openers of the item catalogue and quota screens; each builds its screen on the stack
// and runs it modally until it closes.
void RegisterItemScreens()
{
    RegisterScreen(QStringLiteral("act_wpzl"), [] {
        Tfrm_wpfl f(nullptr, 0);
        ExecModal(&f);
    });
    RegisterScreen(QStringLiteral("act_jqgzde"), [] {
        Tfrm_dhglA f;
        ExecModal(&f);
    });
}

} // namespace pm
