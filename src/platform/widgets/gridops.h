#pragma once
#include <QString>
#include <QStringList>

class QLabel;

namespace pm {

class DataSet;
class DataGrid;

// Grid operations of the tool service, kept here so the grid itself can use them, and the
// small grid helpers the screens share.

// Title-click sort: flag 1 sorts ascending and clears the flag, anything else sorts descending
// and sets it to 1.
void ToggleSort(DataSet& ds, const QString& field, quint8& flag);
// The one flag every grid's title click shares, so the direction alternates across grids.
quint8& sharedSortFlag();

// "当前数据：【3/10】" for the third of ten rows; an empty data set leaves the text unchanged.
void RecordPositionText(const DataSet& ds, QString& text);

// The field's text of every selected row, in selection order. Empty when the grid's data set is
// not open; an unknown field throws and leaves the current row where it was.
QStringList SelectedFieldValues(DataGrid& grid, const QString& field);

// Enter in an entry grid: on to the next visible editable cell; past the last column to the
// next row, appending one when inserting or on the last row.
void GridEnterNext(DataGrid& grid);

// Posts what is pending in an entry grid: a cell still being typed in goes to its row first,
// then the row is posted. False when the row was refused (the refusal has been shown).
bool PostPending(DataGrid* grid);
// A cell still being typed in handed to its row.
void CommitOpenEditor(DataGrid* grid);

// A status bar panel following the data set: "当前数据：【n/m】" after every move; an empty
// list shows nothing rather than the last position.
void FollowPosition(DataSet* ds, QLabel* label);

} // namespace pm
