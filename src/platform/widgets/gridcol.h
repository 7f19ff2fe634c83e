#pragma once
#include "datagrid.h"

namespace pm {

// A grid column in one line: Col("sub_zpsl", "正品数量", 70).format("0.00").sum()
// Columns are read-only unless marked editable(), so a list shows what it holds and an entry
// grid names the cells the user types into.
struct Col : DataGrid::ColumnSpec {
    Col(const QString& field, const QString& title, int width = 80);
    Col& format(const QString& f);
    Col& sum();                                          // footer sum
    Col& pick(const QList<QPair<QVariant, QString>>& list);
    Col& hidden();
    Col& hideRepeats();                                  // a value equal to the row above shows blank
    Col& check();                                        // a 0/1 flag as a check box
    Col& editable();                                     // typed into in an entry grid
};

} // namespace pm
