#pragma once
// Every screen library's registrations, in one place for the program and the benchmark (which
// finds the report windows by opening what the commands open).
#include "inventory/register_inventory.h"
#include "masterdata/register_masterdata.h"
#include "production/register_production.h"
#include "reports/register_reports.h"
#include "wages/register_wages.h"

namespace pm {

inline void RegisterAllScreens()
{
    RegisterMasterdataScreens();
    RegisterProductionScreens();
    RegisterReportScreens();
    RegisterWageScreens();
    RegisterInventoryScreens();
}

} // namespace pm
