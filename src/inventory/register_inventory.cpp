#include "register_inventory.h"

#include "app/reportwindow.h"
#include "app/shell/screens.h"
#include "frm_stocknote.h"

namespace pm {

void RegisterInventoryScreens()
{
    // "入库单" / "出库单": an empty note with a fresh number and today's date.
    RegisterScreen(QStringLiteral("act_rkd"), [] { OpenStockNote(13); });
    RegisterScreen(QStringLiteral("act_qtckd"), [] { OpenStockNote(23); });
    // The journal and the batch lookup open stored notes here.
    RegisterDocumentViewer(QStringLiteral("Tfrm_qtrkdgl"), [](const QVariant& id) { OpenStockNote(13, id.toInt()); });
    RegisterDocumentViewer(QStringLiteral("Tfrm_qtckdgl"), [](const QVariant& id) { OpenStockNote(23, id.toInt()); });
}

} // namespace pm
