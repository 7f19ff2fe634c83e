#include "app/startup.h"
#include "inventory/register_inventory.h"
#include "masterdata/register_masterdata.h"
#include "platform/widgets/chineseui.h"
#include "production/register_production.h"
#include "reports/register_reports.h"
#include "wages/register_wages.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::SetUpChineseUi(app);
    // Each screen library says how its commands open their screens.
    pm::RegisterMasterdataScreens();
    pm::RegisterProductionScreens();
    pm::RegisterReportScreens();
    pm::RegisterWageScreens();
    pm::RegisterInventoryScreens();
    return pm::runClient(app);
}
