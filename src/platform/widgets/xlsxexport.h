#pragma once
#include <QList>
#include <QString>

class QAbstractItemModel;
class QTableView;

namespace pm {

// "导出EXCEL": writes the grid as the user sees it (visible columns in their order, titles,
// widths, every row of the model) into an .xlsx file the user chooses. An empty grid shows
// "空记录不能导入"; an existing file is replaced only after the user agrees.
void ExportGridToExcel(QTableView* grid);

// Writes one sheet: a title row (two when titles are "group|title"), then every row of the
// model, the given columns in the given order. Cells take pm::ExportRole (DisplayRole when
// that is empty): numbers as numbers, dates as dates, the rest as text. pixelWidths, when
// given, holds one width per entry of columns. The file is written under another name and
// moved into place at the end, so a failure leaves any old file as it was.
bool writeXlsx(QAbstractItemModel* model, const QList<int>& columns, const QString& path, QString* error,
               const QList<int>& pixelWidths = {});

} // namespace pm
