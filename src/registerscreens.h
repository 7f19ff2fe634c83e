#pragma once
// Every screen library's registrations, in one place for the program and the benchmark (which
// finds the report windows by opening what the commands open).
#include "inventory/frm_stocknote.h"
#include "inventory/register_inventory.h"
#include "masterdata/register_masterdata.h"
#include "production/frm_scphcx.h"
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
    // The stock-out note picks its batches in the batch lookup's picker.
    SetBatchPicker([](QWidget* parent, int item, int warehouse) { return Tfrm_phsel::Pick(parent, item, warehouse); });
}

} // namespace pm
