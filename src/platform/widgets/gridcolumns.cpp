/*
 * Helpers for grids. They list the columns a user sees in header order, make a lazily fetching
 * model load all its rows, test for an empty grid after loading, and split a two-level column
 * title.
 */
#include "gridcolumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace pm {

QList<int> visibleColumns(const QTableView* grid)
{
    QList<int> out;
    if (!grid || !grid->model())
        return out;
    const QHeaderView* header = grid->horizontalHeader();
    const int n = grid->model()->columnCount();
    for (int visual = 0; visual < n; ++visual) {
        const int logical = header->logicalIndex(visual);
        // Visual positions are walked in order and each is mapped to its logical column, so a
        // column dragged to the front comes first in the list.
        if (logical >= 0 && !grid->isColumnHidden(logical))
            out << logical;
    }
    return out;
}

void fetchAllRows(QAbstractItemModel* model)
{
    if (!model)
        return;
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}

bool gridIsEmpty(QTableView* grid)
{
    if (!grid || !grid->model())
        return true;
    fetchAllRows(grid->model());
    return grid->model()->rowCount() == 0;
}

void splitTitle(const QString& full, QString* group, QString* title)
{
    // Only the first bar splits: "a|b|c" gives group "a" and title "b|c".
    const int bar = full.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        *group = QString();
        *title = full;
    } else {
        *group = full.left(bar);
        *title = full.mid(bar + 1);
    }
}

} // namespace pm
