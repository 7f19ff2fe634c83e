#include "app/startup.h"
#include "inventory/register_inventory.h"
#include "masterdata/register_masterdata.h"
#include "production/register_production.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Each screen library says how its commands open their screens.
    pm::RegisterMasterdataScreens();
    pm::RegisterProductionScreens();
    pm::RegisterInventoryScreens();
    return pm::runClient(app);
}
