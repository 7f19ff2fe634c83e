#include "app/startup.h"
#include "masterdata/register_masterdata.h"
#include "production/register_production.h"
#include "inventory/ww_register.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Each screen library says how its commands open their screens.
    pm::RegisterMasterdataScreens();
    pm::RegisterProductionScreens();
    pm::RegisterOutsourcingScreens();
    return pm::runClient(app);
}
