#pragma once
// Every screen library's registrations, in one place for the program and the benchmark (which
// finds the report windows by opening what the commands open).
#include "inventory/frm_stocknote.h"
#include "inventory/frm_whckd.h"
#include "inventory/register_inventory.h"
#include "inventory/ww_register.h"
#include "masterdata/register_masterdata.h"
#include "production/frm_gxcxwin.h"
#include "production/frm_scphcx.h"
#include "production/frm_scrwd.h"
#include "production/register_production.h"
#include "reports/register_reports.h"
#include "wages/register_wages.h"

namespace pm {

// A picked row's ID (PostgreSQL names its columns in lower case).
inline int rowId(const QVariantMap& row)
{
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            return it.value().toInt();
    return 0;
}

inline void RegisterAllScreens()
{
    RegisterMasterdataScreens();
    RegisterProductionScreens();
    RegisterReportScreens();
    RegisterWageScreens();
    RegisterInventoryScreens();
    RegisterOutsourcingScreens();
    // The outsourced note's "选择" picks task sheets with an unfinished outsourced line of its
    // process in task sheet management (the ticked ones, else the current one); "快选" picks
    // process lines of its process in the line search.
    Tfrm_whckd::SetSheetPicker([](QWidget* parent, const QString& process) -> std::optional<QList<int>> {
        QList<QVariantMap> ticked;
        const std::optional<QVariantMap> current = Tfrm_scrwd::Pick(parent, &ticked, process);
        if (!current)
            return std::nullopt;
        if (ticked.isEmpty())
            ticked << *current;
        QList<int> ids;
        for (const QVariantMap& row : ticked)
            ids << rowId(row);
        return ids;
    });
    Tfrm_whckd::SetLinePicker([](QWidget* parent, const QString& process) -> std::optional<QList<int>> {
        const QList<QVariantMap> rows = Tfrm_scrwdsel::Pick(parent, process);
        if (rows.isEmpty())
            return std::nullopt;
        QList<int> ids;
        for (const QVariantMap& row : rows)
            ids << rowId(row);
        return ids;
    });
    // The stock-out note picks its batches in the batch lookup's picker.
    SetBatchPicker([](QWidget* parent, int item, int warehouse) { return Tfrm_phsel::Pick(parent, item, warehouse); });
}

} // namespace pm
