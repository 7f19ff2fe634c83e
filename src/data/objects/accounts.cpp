/*
 * Defines the layout TZW_ZKJL reads and writes: table ZW_ZKJL, keyed by autoid, which the database
 * numbers on insert.
 */
#include "accounts.h"

namespace pm {

// Both money columns keep four decimals, and the columns are listed in table order.
const TableDef TZW_ZKJL::Def{
    QStringLiteral("ZW_ZKJL"), QStringLiteral("autoid"), KeyKind::Identity,
    {{QStringLiteral("autoid"), ColType::Int},
     {QStringLiteral("zkid"), ColType::Int},
     {QStringLiteral("djrq"), ColType::Date},
     {QStringLiteral("zjje"), ColType::Num, 4},
     {QStringLiteral("jsje"), ColType::Num, 4},
     {QStringLiteral("zy"), ColType::Text},
     {QStringLiteral("djlx"), ColType::Int},
     {QStringLiteral("djid"), ColType::Int},
     {QStringLiteral("djbh"), ColType::Text}}};

} // namespace pm
