#pragma once
#include <QList>
#include <QString>

class QAbstractItemModel;
class QTableView;

namespace pm {

// The columns a user sees in a grid: not hidden, in the header's visual order (logical indexes).
QList<int> visibleColumns(const QTableView* grid);
// Reads every row a lazily fetching model can give.
void fetchAllRows(QAbstractItemModel* model);
// True when the grid has no model or the model no rows.
bool gridIsEmpty(QTableView* grid);
// A two-level title "上期|数量": group "上期" above title "数量"; no bar, no group.
void splitTitle(const QString& full, QString* group, QString* title);

} // namespace pm
