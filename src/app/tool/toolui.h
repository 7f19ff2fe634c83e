#pragma once
#include "platform/core/kvntool.h"

#include <QString>
#include <QStringList>

namespace pm {

class DataGrid;
class DataSet;

// The shared tool service as screens see it: the statement and date operations of TKVNTOOL
// plus the window operations (message boxes, grid printing and export, wait box).
class TKVNTOOLUI : public TKVNTOOL {
public:
    using TKVNTOOL::TKVNTOOL;

    // Message with one OK button and no icon.
    static void Info(const QString& text, const QString& caption = QStringLiteral("提示"));
    // Yes/No; true only for Yes.
    static bool Confirm(const QString& text);
    // "当前数据：【3/10】"; an empty data set leaves the text as it was.
    static void RecordPositionText(const DataSet& ds, QString& text);
    // Print preview of the grid with its footer sums; "没有要打印的记录" when empty.
    static void PrintGrid(DataGrid* grid, const QString& title);
    // "导出EXCEL": the grid as shown into an .xlsx file; "空记录不能导入" when empty.
    static void ExportGridToExcel(DataGrid* grid);
    static QStringList SelectedFieldValues(DataGrid& grid, const QString& field);
    static void GridEnterNext(DataGrid& grid);
    // Title-click sort. The direction flag is the one every grid shares, so it alternates
    // across grids: descending first, then ascending.
    static void ToggleSort(DataSet& ds, const QString& field);
    static void ShowWait(const QString& msg);
    static void HideWait();
};

} // namespace pm
