/*
 * Holds the warehouse drop-down shared by the stock report windows' filters.
 */
#include "stockreports.h"

namespace pm {

QComboBox* AddWarehouses(ReportScreen& r, const QString& name, const QString& label)
{
    return r.addComboSql(name, label, QStringLiteral("全部仓库"), QStringLiteral("select ID, CK_MC from jc_ckinfo order by ID"));
}

} // namespace pm
