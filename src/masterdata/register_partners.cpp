/*
 * Registers the openers of the personnel, unit and warehouse screens. Each opener builds its
 * screen on the heap, lets an optional step prepare it and runs it modally inside Guarded.
 */
#include "register_partners.h"

#include "app/shell/screens.h"
#include "masterdata/frm_ckinfo.h"
#include "masterdata/frm_khinfo.h"
#include "masterdata/frm_ryinfo.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"

#include <functional>
#include <memory>

namespace pm {

namespace {

// A screen whose preparation fails is not shown; the error goes to the error display.
template <class Screen>
void OpenModal(const std::function<void(Screen&)>& prepare)
{
    // Construction, preparation and the modal run all happen inside Guarded, and the unique_ptr
    // frees the screen however the block ends.
    Guarded([&] {
        auto screen = std::make_unique<Screen>();
        if (prepare)
            prepare(*screen);
        ExecModal(screen.get());
    });
}

} // namespace

void RegisterPartnerScreens()
{
    RegisterScreen(QStringLiteral("act_ryzl"), [] {
        // The personnel command opens the screen already set to the OutsideUnits kind.
        OpenModal<Tfrm_ryinfo>([](Tfrm_ryinfo& s) { s.setKind(Tfrm_ryinfo::OutsideUnits); });
    });
    RegisterScreen(QStringLiteral("act_dwinfo"), [] { OpenModal<Tfrm_khinfo>({}); });
    RegisterScreen(QStringLiteral("act_kcinfo"), [] {
        OpenModal<Tfrm_ckinfo>([](Tfrm_ckinfo& s) { s.openList(); });
    });
}

} // namespace pm
