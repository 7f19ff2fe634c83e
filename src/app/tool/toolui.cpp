/*
 * Gives TKVNTOOL a window side for screens. Each static member forwards to the free pm function of
 * the same name, so a screen reaches message boxes, grid printing and export, sorting and the wait
 * box through the tool it already holds.
 */
#include "toolui.h"

#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridops.h"
#include "platform/widgets/gridprint.h"
#include "platform/widgets/waitbox.h"
#include "platform/widgets/xlsxexport.h"

namespace pm {

void TKVNTOOLUI::Info(const QString& text, const QString& caption) { pm::Info(text, caption); }

bool TKVNTOOLUI::Confirm(const QString& text) { return pm::Confirm(text); }

void TKVNTOOLUI::RecordPositionText(const DataSet& ds, QString& text) { pm::RecordPositionText(ds, text); }

void TKVNTOOLUI::PrintGrid(DataGrid* grid, const QString& title)
{
    // Footer texts are gathered column by column, and only when the grid has a footer. A null grid
    // or a grid without a footer passes an empty list on.
    QStringList footer;
    if (grid && grid->hasFooter())
        for (int c = 0; c < grid->columnCount(); ++c)
            footer << grid->footerText(c);
    pm::PrintGrid(grid, title, footer);
}

void TKVNTOOLUI::ExportGridToExcel(DataGrid* grid) { pm::ExportGridToExcel(grid); }

QStringList TKVNTOOLUI::SelectedFieldValues(DataGrid& grid, const QString& field)
{
    return pm::SelectedFieldValues(grid, field);
}

void TKVNTOOLUI::GridEnterNext(DataGrid& grid) { pm::GridEnterNext(grid); }

// The one shared direction flag is passed in, so the next title click in any grid flips it.
void TKVNTOOLUI::ToggleSort(DataSet& ds, const QString& field) { pm::ToggleSort(ds, field, sharedSortFlag()); }

void TKVNTOOLUI::ShowWait(const QString& msg) { pm::ShowWait(msg); }

void TKVNTOOLUI::HideWait() { pm::HideWait(); }

} // namespace pm
