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
    q.sql = QStringLiteral("select a.*, b.wp_no, b.wp_mc, b.wp_gg from (select sub_scph, sub_wpid, "
                           "round(sum(sub_wpsl*sub_fg),4) as sl from view_crjl where sub_scph <> '' and sub_wpid=?");
    q.binds << item;
    if (warehouse > 0) {
        q.sql += QStringLiteral(" and ckid=?");
        q.binds << warehouse;
    }
    q.sql += QStringLiteral(" group by sub_scph, sub_wpid having round(sum(sub_wpsl*sub_fg),4) > 0) a "
                            "left join JC_WPINFO b on a.sub_wpid=b.ID order by a.sub_scph");
    return q;
}

} // namespace pm
