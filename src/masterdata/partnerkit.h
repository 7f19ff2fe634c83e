#pragma once
#include "platform/widgets/datagrid.h"

#include <QList>
#include <QPair>

class QStatusBar;

// What the partner unit screens share.
namespace pm::partners {

// Unit types as stored and shown.
const QList<QPair<QVariant, QString>>& UnitTypes();
// The unit list's columns; the management window titles the type "类型", the chooser "单位属性".
QList<DataGrid::ColumnSpec> UnitColumns(const QString& typeTitle);

// The unit lists' status bar "StatusBar1": its panel "pnl_position" shows "当前数据：【n/m】".
QStatusBar* PositionStatusBar(DataSet* list, QWidget* parent);

} // namespace pm::partners
