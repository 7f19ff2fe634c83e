#pragma once
#include "platform/widgets/datagrid.h"

#include <QList>
#include <QPair>

// What the partner unit screens share.
namespace pm::partners {

// Unit types as stored and shown.
const QList<QPair<QVariant, QString>>& UnitTypes();
// The unit list's columns; the management window titles the type "类型", the chooser "单位属性".
QList<DataGrid::ColumnSpec> UnitColumns(const QString& typeTitle);

} // namespace pm::partners
