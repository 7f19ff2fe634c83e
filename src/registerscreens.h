#pragma once
// Every screen library's registrations, in one place for the program and the benchmark (which
// finds the report windows by opening what the commands open).
#include "masterdata/register_masterdata.h"
#include "production/register_production.h"

namespace pm {

inline void RegisterAllScreens()
{
    RegisterMasterdataScreens();
    RegisterProductionScreens();
}

} // namespace pm
