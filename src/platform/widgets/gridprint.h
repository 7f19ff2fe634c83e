#pragma once
#include "preview.h"

#include <QString>
#include <QStringList>

class QTableView;

namespace pm {

// Prints the grid as the user sees it (visible columns in their order, their titles and
// widths, every row) into the print preview. Each page carries the header of three centred
// lines (title, an empty line, today's date) and the column titles. footer holds one text per
// model column (logical index), e.g. the grid's footer sums; it is printed after the last row.
// An empty grid shows "没有要打印的记录" instead.
void PrintGrid(QTableView* grid, const QString& title, const QStringList& footer = {});

// The same print as a render function, taken from the grid at the time of the call.
PrintRender gridPrintRender(QTableView* grid, const QString& title, const QStringList& footer = {});

} // namespace pm
