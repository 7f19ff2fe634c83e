/*
 * Shows error texts in the error box, treats an empty Error as a refusal already reported, and
 * routes a grid's refused signal to that same box.
 */
#include "screenerrors.h"

#include "datagrid.h"
#include "dialogs.h"
#include "platform/core/error.h"

namespace pm {

void ShowError(const QString& text)
{
    if (!text.isEmpty())
        dialogs().error(text);
}

void RefuseSilently() { throw Error(QString()); }

bool Guarded(const std::function<void()>& op)
{
    try {
        op();
        return true;
    } catch (const Error& e) {
        ShowError(e.text());
    }
    // Reached only when op threw an Error; any other exception type passes through.
    return false;
}

void ShowRefusals(DataGrid* grid)
{
    QObject::connect(grid, &DataGrid::refused, grid, [](const QString& text) { ShowError(text); });
}

} // namespace pm
