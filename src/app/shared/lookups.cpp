#include "lookups.h"

namespace pm {

int WarehouseIdByName(Db& db, const QString& name)
{
    if (name.isEmpty())
        return 0;
    return db.scalar(QStringLiteral("select id from JC_CKINFO where ck_mc=? order by id limit 1"), {name}).toInt();
}

bool IsLastRouteStep(Db& db, int routeId, const QString& process)
{
    // A process that is not on the route is no step of it, last or otherwise.
    QSqlQuery q = db.exec(QStringLiteral("select max(gy_xh),(select max(gy_xh) from JC_GXGY where gy_fid=?) "
                                         "from JC_GXGY where gy_fid=? and gy_gxbh=?"),
                          {routeId, routeId, process});
    bool last = false;
    if (q.next() && !q.value(0).isNull())
        last = q.value(0).toInt() == q.value(1).toInt();
    q.finish();
    return last;
}

Query BatchesOnHand(int item, int warehouse)
{
    Query q;
    // From the kept balances, a row a batch and warehouse, not from the item's whole history.
    q.sql = QStringLiteral("select a.*, b.wp_no, b.wp_mc, b.wp_gg from (select kc_scph as sub_scph, kc_wpid as sub_wpid, "
                           "round(sum(kc_sl),4) as sl from ck_balance where kc_scph <> '' and kc_wpid=?");
    q.binds << item;
    if (warehouse > 0) {
        q.sql += QStringLiteral(" and kc_ckid=?");
        q.binds << warehouse;
    }
    q.sql += QStringLiteral(" group by kc_scph, kc_wpid having round(sum(kc_sl),4) > 0) a "
                            "left join JC_WPINFO b on a.sub_wpid=b.ID order by a.sub_scph");
    return q;
}

} // namespace pm
