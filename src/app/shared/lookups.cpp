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

} // namespace pm
