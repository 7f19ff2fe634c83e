/*
 * Builds what the partner unit lists share: the stored-to-shown unit type pairs, the column set of
 * a unit grid, and a status bar whose label follows the list's current position.
 */
#include "partnerkit.h"

#include "platform/widgets/gridcol.h"
#include "platform/widgets/gridops.h"

#include <QLabel>
#include <QStatusBar>

namespace pm::partners {

const QList<QPair<QVariant, QString>>& UnitTypes()
{
    // Built once on the first call and returned by reference. "G" and "K" are the stored values
    // that the type column shows as 供应商 and 客户.
    static const QList<QPair<QVariant, QString>> types{{QStringLiteral("G"), QStringLiteral("供应商")},
                                                       {QStringLiteral("K"), QStringLiteral("客户")}};
    return types;
}

QList<DataGrid::ColumnSpec> UnitColumns(const QString& typeTitle)
{
    return {Col(QStringLiteral("dw_SFXJ"), QStringLiteral("标志"), 40),
            Col(QStringLiteral("ID"), QStringLiteral("ID"), 50),
            Col(QStringLiteral("dw_no"), QStringLiteral("单位编号"), 90),
            Col(QStringLiteral("dw_mc"), QStringLiteral("单位名称"), 220),
            Col(QStringLiteral("dw_lxr"), QStringLiteral("联系人"), 90),
            Col(QStringLiteral("dw_lxdh"), QStringLiteral("联系电话"), 120),
            Col(QStringLiteral("dw_lx"), typeTitle, 70).pick(UnitTypes())};
}

QStatusBar* PositionStatusBar(DataSet* list, QWidget* parent)
{
    auto* status = new QStatusBar(parent);
    status->setObjectName(QStringLiteral("StatusBar1"));
    auto* position = new QLabel(status);
    position->setObjectName(QStringLiteral("pnl_position"));
    status->addWidget(position);
    // The label is a child of the status bar, and FollowPosition ties it to the list's position.
    FollowPosition(list, position);
    return status;
}

} // namespace pm::partners
