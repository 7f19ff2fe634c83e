#include "personnel.h"

#include "rules.h"

namespace pm {

const TableDef TJC_RYINFO::Def{
    QStringLiteral("JC_RYINFO"), QStringLiteral("rybh"), KeyKind::Natural,
    {{QStringLiteral("rybh"), ColType::Text},
     {QStringLiteral("ryxm"), ColType::Text},
     {QStringLiteral("iswxdwf"), ColType::Bool}}};

// Issues and intakes name the person, not the number. The rows were written under the name
// the person had when loaded; the name being saved is tested too.
bool TJC_RYINFO::HasDocumentsOnLines(bool outsourcedLines)
{
    const QVariantList binds{outsourcedLines ? 1 : 0, loadedText(QStringLiteral("ryxm")), ryxm()};
    for (const char* table : {"SC_RKD", "SC_LLD"}) {
        const QString sql = QStringLiteral("select count(*) from %1 where sub_fid in (select id from SC_RWDSUB where sub_whf=?) "
                                           "and sub_czy in (?,?)").arg(QLatin1String(table));
        if (scalar(sql, binds).toInt() > 0)
            return true;
    }
    return false;
}

void TJC_RYINFO::BeforeSave()
{
    if (rybh().trimmed().isEmpty())
        RaiseError(QStringLiteral("人员编号不能为空!!!"));
    RefuseTaken(*this, QStringLiteral("rybh = ?"), {rybh()}, QStringLiteral("rybh:") + rybh(),
                QStringLiteral("人员编号不能重复!!!"));
    // Outside units are found by their name, so a name is one person's only.
    if (!ryxm().isEmpty())
        RefuseTaken(*this, QStringLiteral("ryxm = ?"), {ryxm()}, QStringLiteral("ryxm:") + ryxm(),
                    QStringLiteral("人员姓名不能重复!!!"));
    if (State != Existing)
        return;
    const bool was = loadedValue(QStringLiteral("iswxdwf")).toInt() != 0;
    if (!was && iswxdwf() && HasDocumentsOnLines(false))
        RaiseError(QStringLiteral("已经有发生的单据，不能把属性改成委外!!!"));
    if (was && !iswxdwf() && HasDocumentsOnLines(true))
        RaiseError(QStringLiteral("已经有发生的单据，不能把属性改成其他的!!!"));
}

void TJC_RYINFO::AfterSave()
{
    // The rows that refer to the number follow it, so a renumbered unit keeps its fees.
    const QString before = loadedText(QStringLiteral("rybh"));
    if (State != Existing || before == rybh())
        return;
    run(QStringLiteral("update JC_WHDEINFO set sub_rybh=? where sub_rybh=?"), {rybh(), before});
    run(QStringLiteral("update GX_GXJG set LY_RYBH=? where LY_RYBH=?"), {rybh(), before});
}

void TJC_RYINFO::CheckCanDelete()
{
    if (scalar(QStringLiteral("select count(*) from JC_WHDEINFO where sub_rybh=?"), {loadedText(QStringLiteral("rybh"))}).toInt() > 0)
        RaiseError(QStringLiteral("已经有发生的记录，估不能删除!!!"));
}

} // namespace pm
