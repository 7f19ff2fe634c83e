#include "app/startup.h"
#include "masterdata/register_partners.h"
#include "masterdata/register_process.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Each screen library says how its commands open their screens.
    pm::RegisterProcessScreens();
    pm::RegisterPartnerScreens();
    return pm::runClient(app);
}
