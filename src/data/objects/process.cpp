/*
 * Checks and side effects for processes, routes and route steps, each a table object whose hooks
 * run around its save or delete. The setters refuse empty values as they arrive, BeforeSave
 * refuses negatives and duplicate codes, and CheckCanDelete refuses while route steps or card
 * lines still use the row. A route's steps are frozen once any card uses the route. After a step
 * is saved or deleted, the item quotas of its route are resynced through
 * TJC_GXDEINFO::SyncWithRoute.
 */
#include "process.h"

#include "quota.h"
#include "rules.h"

namespace pm {

const TableDef TJC_GXINFO::Def{
    QStringLiteral("JC_GXINFO"), QStringLiteral("GXBH"), KeyKind::Natural,
    {{QStringLiteral("GXBH"), ColType::Text},
     {QStringLiteral("GXMC"), ColType::Text},
     {QStringLiteral("xsgz"), ColType::Int},
     {QStringLiteral("gzmc"), ColType::Text},
     {QStringLiteral("ljmc"), ColType::Text},
     {QStringLiteral("whf"), ColType::Bool}}};

const TableDef TJC_GYINFO::Def{
    QStringLiteral("JC_GYINFO"), QStringLiteral("ID"), KeyKind::Assigned,
    {{QStringLiteral("ID"), ColType::Int},
     {QStringLiteral("GY_GYMC"), ColType::Text},
     {QStringLiteral("gy_gyth"), ColType::Text},
     {QStringLiteral("gy_ljmc"), ColType::Text}}};

const TableDef TJC_GXGY::Def{
    QStringLiteral("JC_GXGY"), QStringLiteral("ID"), KeyKind::Assigned,
    {{QStringLiteral("ID"), ColType::Int},
     {QStringLiteral("GY_fID"), ColType::Int},
     {QStringLiteral("GY_GXBH"), ColType::Text},
     {QStringLiteral("gy_xh"), ColType::Int},
     {QStringLiteral("gy_de"), ColType::Num, 6},
     {QStringLiteral("gy_sj"), ColType::Int}}};

// ---- process

void TJC_GXINFO::setGXBH(const QString& v)
{
    set(QStringLiteral("GXBH"), v);
    // A code made only of spaces is refused as empty, unlike the name check below.
    if (v.trimmed().isEmpty())
        RaiseError(QStringLiteral("工序编号不能为空!!!"));
}

void TJC_GXINFO::setGXMC(const QString& v)
{
    set(QStringLiteral("GXMC"), v);
    // Only a wholly empty name is refused; a name of spaces passes.
    if (v.isEmpty())
        RaiseError(QStringLiteral("工序名称不能为空!!!"));
}

void TJC_GXINFO::BeforeSave()
{
    RefuseNegatives(*this, {{"xsgz", "小时工资"}});
    // The code is the key: say so plainly instead of letting the key refuse the row.
    const bool codeIsNew = State == New || GXBH() != loadedText(QStringLiteral("GXBH"));
    // Example: renaming stored process A to B counts rows with code B, while re-saving A unchanged
    // skips the count, so the row never finds itself.
    if (codeIsNew && scalar(QStringLiteral("select count(*) from JC_GXINFO where GXBH=?"), {GXBH()}).toInt() > 0)
        RaiseError(QStringLiteral("工序编号重复了，故不能保存!!!"));
}

void TJC_GXINFO::AfterSave()
{
    // Counts the row just written; the caller's rollback takes it away again.
    const int n = scalar(QStringLiteral("select count(*) from JC_GXINFO where GXMC=? and coalesce(gzmc,'')=coalesce(?,'')"),
                         {GXMC(), gzmc()}).toInt();
    // Two processes with the same name and the same gzmc make n 2 and are refused; a null gzmc and
    // an empty one count as equal through coalesce.
    if (n > 1)
        RaiseError(QStringLiteral("加工内容不能重复!!!"));
}

void TJC_GXINFO::CheckCanDelete()
{
    // The stored code, not the edited one, since referencing rows carry the code as it was saved.
    const QString code = loadedText(QStringLiteral("GXBH"));
    if (scalar(QStringLiteral("select count(*) from JC_GXGY where GY_GXBH=?"), {code}).toInt() > 0)
        RaiseError(QStringLiteral("在工艺路线表中已经有发生的记录，故不能删除"));
    if (scalar(QStringLiteral("select count(*) from SC_RWDSUB where SUB_GXBH=?"), {code}).toInt() > 0)
        RaiseError(QStringLiteral("已经在部件加工卡中发生，故不能删除"));
}

// ---- route

void TJC_GYINFO::BeforeSave()
{
    if (GY_GYMC().trimmed().isEmpty())
        RaiseError(QStringLiteral("流程路线不能为空!!!"));
}

void TJC_GYINFO::CheckCanDelete()
{
    if (scalar(QStringLiteral("select count(*) from JC_GXGY where GY_fID=?"), {ID()}).toInt() > 0)
        RaiseError(QStringLiteral("此工艺路线已经有工序了，故不能删除"));
}

// ---- route step

void TJC_GXGY::refuseWhenRouteOnCards(int routeId)
{
    // Cards copy the route when they are made; its steps are frozen from then on.
    if (scalar(QStringLiteral("select count(*) from GX_GXJG where gyid=?"), {routeId}).toInt() > 0)
        RaiseError(QStringLiteral("此工艺路线已经在部件加工卡中应用了，故不能删除"));
}

void TJC_GXGY::BeforeSave()
{
    RefuseNegatives(*this, {{"gy_de", "定额"}, {"gy_sj", "时间(分)"}});
    // The new route is checked, and the old one too when a stored step changes route, so a step
    // can neither join nor leave a route that cards use.
    refuseWhenRouteOnCards(GY_fID());
    if (State == Existing && loadedInt(QStringLiteral("GY_fID")) != GY_fID())
        refuseWhenRouteOnCards(loadedInt(QStringLiteral("GY_fID")));
}

void TJC_GXGY::CheckCanDelete()
{
    refuseWhenRouteOnCards(loadedInt(QStringLiteral("GY_fID")));
}

void TJC_GXGY::PropagateStepQuota()
{
    TJC_GXDEINFO::SyncWithRoute(db_, GY_fID(), std::nullopt, GY_GXBH());
    // The current route and process are always synced; a new step has no earlier pair to clean up.
    if (State != Existing)
        return;
    const int oldRoute = loadedInt(QStringLiteral("GY_fID"));
    const QString oldProcess = loadedText(QStringLiteral("GY_GXBH"));
    // Example: a step on route 5 moved from process P1 to P2 syncs route 5 for P2, then for P1, so
    // items drop the extra P1 row.
    if (oldRoute != GY_fID() || oldProcess != GY_GXBH())
        TJC_GXDEINFO::SyncWithRoute(db_, oldRoute, std::nullopt, oldProcess);
}

void TJC_GXGY::AfterDelete()
{
    // The row is gone: the items on the route keep the process only as often as the
    // route still lists it.
    TJC_GXDEINFO::SyncWithRoute(db_, loadedInt(QStringLiteral("GY_fID")), std::nullopt,
                                loadedText(QStringLiteral("GY_GXBH")));
}

} // namespace pm
