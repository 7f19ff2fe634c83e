#pragma once
// Rows typed into an editable grid as the user types them.
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/core/datasetmodel.h"

#include <QtTest>

namespace pm::test {

// A new row as the user starts one (Insert in the grid), then its cells typed in as the cell
// editor hands them over: texts.
inline void enterRow(DataGrid* g, const QList<QPair<const char*, QString>>& cells)
{
    QTest::keyClick(g, Qt::Key_Insert);
    DataSet* ds = g->dataSet();
    for (const auto& [field, text] : cells) {
        const int c = g->columnOf(QString::fromLatin1(field));
        QVERIFY2(c >= 0, field);
        QVERIFY2(g->dataModel()->setData(g->dataModel()->index(ds->currentRow(), c), text, Qt::EditRole), field);
    }
}

} // namespace pm::test
