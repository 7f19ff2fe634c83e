#include "register_inventory.h"

#include "app/reportwindow.h"
#include "app/shell/screens.h"
#include "frm_stocknote.h"
#include "stockreports.h"

namespace pm {

void RegisterInventoryScreens()
{
    // "入库单" / "出库单": an empty note with a fresh number and today's date.
    RegisterScreen(QStringLiteral("act_rkd"), [] { OpenStockNote(13); });
    RegisterScreen(QStringLiteral("act_qtckd"), [] { OpenStockNote(23); });
    RegisterScreen(QStringLiteral("act_kczk"), [] { ShowReport(new Tfrm_kczk, ReportMode::Modal, true); });
    RegisterScreen(QStringLiteral("Tfrm_kchzb"), [] { ShowReport(new Tfrm_kchzb, ReportMode::Modal); });
    RegisterScreen(QStringLiteral("act_jylc"), [] { ShowReport(new Tfrm_crjylc, ReportMode::Modal, true); });
    RegisterScreen(QStringLiteral("Tfrm_ckdwllhzb"), [] { ShowReport(new Tfrm_ckdwllhzb, ReportMode::Modal, true); });
    RegisterScreen(QStringLiteral("Tfrm_llhzb"), [] { ShowReport(new Tfrm_llhzb, ReportMode::Modal); });
    // The journal and the batch lookup open stored notes here.
    RegisterDocumentViewer(QStringLiteral("Tfrm_qtrkdgl"), [](const QVariant& id) { OpenStockNote(13, id.toInt()); });
    RegisterDocumentViewer(QStringLiteral("Tfrm_qtckdgl"), [](const QVariant& id) { OpenStockNote(23, id.toInt()); });
}

} // namespace pm
