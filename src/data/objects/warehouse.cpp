/*
 * Describes the warehouse table with its assigned ID key, and refuses to delete a warehouse that a
 * stock document names.
 */
#include "warehouse.h"

namespace pm {

const TableDef TJC_CKINFO::Def{
    QStringLiteral("JC_CKINFO"), QStringLiteral("ID"), KeyKind::Assigned,
    {{QStringLiteral("ID"), ColType::Int},
     {QStringLiteral("CK_NO"), ColType::Text},
     {QStringLiteral("CK_MC"), ColType::Text}}};

void TJC_CKINFO::CheckCanDelete()
{
    // One dbjl row with this ckid is enough to refuse.
    if (scalar(QStringLiteral("select count(*) from dbjl where ckid=?"), {ID()}).toInt() > 0)
        RaiseError(QStringLiteral("单据已经发生，估不能删除!!!"));
}

} // namespace pm
