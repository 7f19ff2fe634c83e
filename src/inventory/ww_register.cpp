/*
 * Ties four command names to the code that opens their screens: the note command opens a new note,
 * and the other three show a report window modally.
 */
#include "ww_register.h"

#include "app/shell/screens.h"
#include "frm_whckd.h"
#include "ww_whdcx.h"
#include "ww_whtxb.h"
#include "ww_wxllhzb.h"

namespace pm {

void RegisterOutsourcingScreens()
{
    // Opens an empty outsourced issue note with a null parent.
    RegisterScreen(QStringLiteral("act_whck"), [] { Tfrm_whckd::OpenNew(nullptr); });
    // The current month, searched once.
    RegisterScreen(QStringLiteral("act_whckgl"), [] { ShowReport(new Tfrm_whdcx, ReportMode::Modal, true); });
    RegisterScreen(QStringLiteral("Tfrm_whtxb"), [] { ShowReport(new Tfrm_whtxb, ReportMode::Modal); });
    RegisterScreen(QStringLiteral("Tfrm_wxllhzb"), [] { ShowReport(new Tfrm_wxllhzb, ReportMode::Modal); });
}

} // namespace pm
