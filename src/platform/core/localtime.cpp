#include "localtime.h"

#include <cstdlib>
#include <ctime>

namespace pm {

void KeepLocalTimeZoneLoaded()
{
    if (std::getenv("TZ"))
        return;   // the user chose a zone
    setenv("TZ", ":/etc/localtime", 0);
    tzset();
}

} // namespace pm
