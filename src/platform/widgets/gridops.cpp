#include "gridops.h"

#include "datagrid.h"
#include "screenerrors.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"

#include <QAbstractItemDelegate>
#include <QLabel>

namespace pm {

void ToggleSort(DataSet& ds, const QString& field, quint8& flag)
{
    if (flag == 1) {
        ds.setSort(field + QStringLiteral(" ASC"));
        flag = 0;
    } else {
        ds.setSort(field + QStringLiteral(" DESC"));
        flag = 1;
    }
}

quint8& sharedSortFlag()
{
    static quint8 flag = 0;
    return flag;
}

void RecordPositionText(const DataSet& ds, QString& text)
{
    if (ds.isEmpty())
        return;
    text = QStringLiteral("当前数据：【%1/%2】").arg(ds.recNo()).arg(ds.recordCount());
}

QStringList SelectedFieldValues(DataGrid& grid, const QString& field)
{
    DataSet* ds = grid.dataSet();
    if (!ds || !ds->isOpen())
        return {};
    // Read by position: the current row never moves, so nothing needs restoring and no
    // scroll hooks run for rows the user only selected.
    (void)ds->value(field);   // an unknown field throws before anything is read
    QStringList out;
    for (int row : grid.selectedRows())
        out << displayText(ds->value(row, field));
    return out;
}

void GridEnterNext(DataGrid& grid)
{
    DataSet* ds = grid.dataSet();
    const int n = grid.columnCount();
    if (!ds || !ds->isOpen() || n == 0)
        return;
    // With no cell to land on the walk below would append rows for ever.
    bool anyEditable = false;
    for (int c = 0; c < n && !anyEditable; ++c)
        anyEditable = grid.isColumnEditable(c);
    if (!anyEditable)
        return;

    int col = grid.currentColumn();
    for (;;) {
        if (col >= n - 1) {
            if (ds->state() == DataSet::Insert || ds->recNo() == ds->recordCount())
                ds->append();
            else
                ds->next();
            col = 0;
            if (grid.isColumnEditable(col))
                break;
            continue;
        }
        ++col;
        if (grid.isColumnEditable(col))
            break;
    }
    grid.setCurrentColumn(col);
}

void CommitOpenEditor(DataGrid* grid)
{
    // Its editor is a child of the viewport; the focus may be inside it or already on the
    // button that was pressed.
    QWidget* editor = nullptr;
    for (QWidget* c : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible())
            editor = c;
    if (editor) {
        QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(grid, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

bool PostPending(DataGrid* grid)
{
    CommitOpenEditor(grid);   // a cell still being typed in belongs to the row too
    DataSet* ds = grid->dataSet();
    if (!ds || !ds->isOpen())
        return true;
    return Guarded([ds] { ds->checkBrowseMode(); });
}

void FollowPosition(DataSet* ds, QLabel* label)
{
    auto show = [ds, label] {
        QString text;
        RecordPositionText(*ds, text);
        label->setText(text);
    };
    QObject::connect(ds, &DataSet::currentChanged, label, show);
    QObject::connect(ds, &DataSet::reset, label, show);
    QObject::connect(ds, &DataSet::rowRemoved, label, show);
    QObject::connect(ds, &DataSet::rowInserted, label, show);
    show();
}

} // namespace pm
