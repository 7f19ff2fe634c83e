/*
 * Registers the three process and route openers; each makes its screen, runs it modally and frees
 * it when the opener returns.
 */
#include "register_process.h"

#include "app/shell/screens.h"
#include "frm_gxglzl.h"
#include "frm_gxinfo.h"
#include "frm_gygxinfo.h"
#include "platform/widgets/modal.h"

#include <memory>

namespace pm {

void RegisterProcessScreens()
{
    RegisterScreen(QStringLiteral("act_gxzl"), [] {
        auto f = std::make_unique<Tfrm_gxinfo>(nullptr, 0);
        ExecModal(f.get());
    });
    RegisterScreen(QStringLiteral("Tfrm_gxglzl"), [] {
        auto f = std::make_unique<Tfrm_gxglzl>();
        // The process change screen's lists are opened before it is shown; the other two screens
        // are shown as constructed.
        f->OpenLists();
        ExecModal(f.get());
    });
    RegisterScreen(QStringLiteral("act_gxlxsz"), [] {
        auto f = std::make_unique<Tfrm_gygxinfo>();
        ExecModal(f.get());
    });
}

} // namespace pm
