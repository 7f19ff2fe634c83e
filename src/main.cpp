#include "app/startup.h"
#include "platform/core/localtime.h"
#include "platform/widgets/chineseui.h"
#include "registerscreens.h"

#include <QApplication>

int main(int argc, char** argv)
{
    pm::KeepLocalTimeZoneLoaded();
    QApplication app(argc, argv);
    pm::SetUpChineseUi(app);
    // Each screen library says how its commands open their screens.
    pm::RegisterAllScreens();
    return pm::runClient(app);
}
