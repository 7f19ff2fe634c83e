/*
 * Keeps the piece rate of each process on each item, with outside units' own fees hanging under a
 * rate by sub_fid = AUTOID. SyncWithRoute rebuilds a route's items' rates from its steps in one
 * transaction: it removes surplus rows and their fees, updates the rates of kept rows paired with
 * steps by occurrence, then inserts the missing rows.
 */
#include "quota.h"

#include "rules.h"

namespace pm {

const TableDef TJC_GXDEINFO::Def{
    QStringLiteral("JC_GXDEINFO"), QStringLiteral("AUTOID"), KeyKind::Identity,
    {{QStringLiteral("AUTOID"), ColType::Int},
     {QStringLiteral("GXBH"), ColType::Text},
     {QStringLiteral("WPID"), ColType::Int},
     {QStringLiteral("DJJE"), ColType::Num, 6},
     {QStringLiteral("BFJE"), ColType::Num, 6}}};

const TableDef TJC_WHDEINFO::Def{
    QStringLiteral("JC_WHDEINFO"), QStringLiteral("autoid"), KeyKind::Identity,
    {{QStringLiteral("autoid"), ColType::Int},
     {QStringLiteral("sub_fid"), ColType::Int},
     {QStringLiteral("sub_rybh"), ColType::Text},
     {QStringLiteral("sub_jqgz"), ColType::Num, 4},
     {QStringLiteral("sub_zlf"), ColType::Bool},
     {QStringLiteral("sub_djrq"), ColType::Date}}};

void TJC_GXDEINFO::LoadByProcessAndItem(const QString& processCode, int itemId)
{
    CreateNew();
    State = Existing;
    Sql = QStringLiteral("select * from JC_GXDEINFO where GXBH=? and WPID=?");
    QSqlQuery q = db_.exec(Sql, {processCode, itemId});
    LoadFromQuery(q);
}

void TJC_GXDEINFO::setGXBH(const QString& v)
{
    set(QStringLiteral("GXBH"), v);
    if (v.isEmpty())
        RaiseError(QStringLiteral("工序名称不能为空!!!"));
}

void TJC_GXDEINFO::setWPID(int v)
{
    set(QStringLiteral("WPID"), v);
    // Zero is the only item ID refused here.
    if (v == 0)
        RaiseError(QStringLiteral("物品编号不能为空"));
}

void TJC_GXDEINFO::BeforeSave()
{
    RefuseNegatives(*this, {{"DJJE", "定额"}, {"BFJE", "报废金额"}});
}

void TJC_GXDEINFO::CheckCanDelete()
{
    // The fees go before the quota they reference.
    run(QStringLiteral("delete from JC_WHDEINFO where sub_fid=?"), {AUTOID()});
}

void TJC_GXDEINFO::SyncWithRoute(Db& db, int routeId, std::optional<int> itemId,
                                 const std::optional<QString>& process)
{
    // The deletes, update and insert commit together, and only at the end.
    Transaction tx(db);

    // The items in scope, as a condition on JC_WPINFO aliased w, and its values.
    const QString itemCond = itemId ? QStringLiteral("w.ID = ? and w.wp_gyid = ?") : QStringLiteral("w.wp_gyid = ?");
    QVariantList itemBinds;
    if (itemId)
        itemBinds << *itemId;
    itemBinds << routeId;

    // Steps without a process code carry no quota.
    QString steps = QStringLiteral(
        "(select ID as sid, GY_GXBH as gxbh, gy_de as de, gy_xh as xh, "
        "row_number() over (partition by GY_GXBH order by gy_xh nulls first, ID) as rn "
        "from JC_GXGY where GY_fID = ? and GY_GXBH is not null and GY_GXBH <> ''");
    QVariantList stepBinds{routeId};
    QString quotas = QStringLiteral(
        "(select AUTOID as qid, GXBH as gxbh, row_number() over (partition by WPID, GXBH order by AUTOID) as rn "
        "from JC_GXDEINFO where WPID in (select w.ID from JC_WPINFO w where ") + itemCond + QLatin1Char(')');
    QVariantList quotaBinds = itemBinds;
    QString stepCount = QStringLiteral(
        "(select count(*) from JC_GXGY g where g.GY_fID = ? and g.GY_GXBH = q.gxbh and g.GY_GXBH <> '')");
    if (process) {
        steps += QStringLiteral(" and GY_GXBH = ?");
        stepBinds << *process;
        quotas += QStringLiteral(" and GXBH = ?");
        quotaBinds << *process;
    }
    steps += QStringLiteral(") s");
    quotas += QStringLiteral(") q");

    // Rows beyond what the route asks for: their process left the route, or the route
    // lists it fewer times now.
    const QString surplus = QStringLiteral("select q.qid from ") + quotas + QStringLiteral(" where q.rn > ") + stepCount;
    const QVariantList surplusBinds = quotaBinds + QVariantList{routeId};
    // Fees first: once the quotas are deleted, this subquery can no longer find their IDs.
    db.execCount(QStringLiteral("delete from JC_WHDEINFO where sub_fid in (") + surplus + QLatin1Char(')'), surplusBinds);
    db.execCount(QStringLiteral("delete from JC_GXDEINFO where AUTOID in (") + surplus + QLatin1Char(')'), surplusBinds);

    // Binds follow the SQL text: quota binds come first, then step binds.
    db.execCount(QStringLiteral("update JC_GXDEINFO set DJJE = m.de from (select q.qid, coalesce(s.de, 0) as de from ")
                     + quotas + QStringLiteral(" join ") + steps
                     + QStringLiteral(" on s.gxbh = q.gxbh and s.rn = q.rn) m where JC_GXDEINFO.AUTOID = m.qid"),
                 quotaBinds + stepBinds);

    // Only missing occurrences are inserted: an item with one P row on a route listing P twice
    // gets only rn 2. Inserting in step order gives ascending AUTOIDs, which the pairing relies on
    // later.
    db.execCount(QStringLiteral("insert into JC_GXDEINFO(GXBH, WPID, DJJE, BFJE) "
                                "select s.gxbh, w.ID, coalesce(s.de, 0), 0 from JC_WPINFO w, ")
                     + steps + QStringLiteral(" where ") + itemCond
                     + QStringLiteral(" and s.rn > (select count(*) from JC_GXDEINFO c where c.WPID = w.ID and c.GXBH = s.gxbh)"
                                      " order by w.ID, s.xh nulls first, s.sid"),
                 stepBinds + itemBinds);
    tx.commit();
}

void TJC_WHDEINFO::setsub_jqgz(double v)
{
    set(QStringLiteral("sub_jqgz"), v);
    // Written as !(x > 0) so that zero, negatives and NaN are all refused.
    if (!(sub_jqgz() > 0))
        RaiseError(QStringLiteral("加工费不能小于等于零"));
}

void TJC_WHDEINFO::setsub_rybh(const QString& v)
{
    const QString code = v.trimmed();
    set(QStringLiteral("sub_rybh"), code);
    if (code.isEmpty())
        RaiseError(QStringLiteral("单位编号不能为空"));
    // Only people flagged iswxdwf=1 are accepted as units.
    if (scalar(QStringLiteral("select count(*) from JC_RYINFO where rybh=? and iswxdwf=1"), {code}).toInt() == 0)
        RaiseError(QStringLiteral("录入的单位编号不存在，请重新录入"));
}

} // namespace pm
