/*
 * Read-only lookups: an item's stock balance, and the wage rate of a delivery. The rate is picked
 * from the process's hourly wage, the item's quota at the process, or the outsourcing unit's own
 * fee. Workers and units are found by name in JC_RYINFO.
 */
#include "rates.h"

namespace pm {

double StockOfItem(Db& db, int warehouseId, int itemId, const QString& batch)
{
    // The balance the stock triggers keep: one row, however long the item's history.
    const QVariant v = db.scalar(QStringLiteral("select kc_sl from ck_balance where kc_wpid=? and kc_ckid=? and kc_scph=?"),
                                 {itemId, warehouseId, batch.isNull() ? QStringLiteral("") : batch});
    // Rounded to four places, the scale of the quantity columns.
    return roundTo(toNumber(v), 4);
}

namespace {

// First match by name, as every name-to-number lookup does; empty when there is none.
QString WorkerNumber(Db& db, const QString& name)
{
    // With two people of the same name, the lowest number wins.
    return db.scalar(QStringLiteral("select rybh from JC_RYINFO where ryxm=? order by rybh limit 1"), {name}).toString();
}

double ItemQuota(Db& db, const QString& process, int itemId)
{
    // The oldest quota row, when there are several.
    return toNumber(db.scalar(QStringLiteral("select djje from JC_GXDEINFO where gxbh=? and wpid=? order by autoid limit 1"),
                              {process, itemId}));
}

// The unit's own sub-quota row for the item's quota at the process: (fee, by weight).
QSqlQuery OwnRate(Db& db, const QString& process, int itemId, const QString& unitNumber)
{
    return db.exec(QStringLiteral("select sub_jqgz,sub_zlf from JC_WHDEINFO where sub_fid in "
                                  "(select autoid from JC_GXDEINFO where gxbh=? and wpid=?) and sub_rybh=? "
                                  "order by autoid limit 1"),
                   {process, itemId, unitNumber});
}

} // namespace

double PieceRate(Db& db, int mode, bool outsourced, const QString& process, const QString& workerName, int itemId)
{
    // Time work counts only in-house; outsourced time work still goes through the unit's fee.
    if (!outsourced && mode == TimeWork)
        return toNumber(db.scalar(QStringLiteral("select xsgz from JC_GXINFO where gxbh=?"), {process}));
    if (outsourced) {
        const QString number = WorkerNumber(db, workerName);
        if (number.isEmpty())
            return 0;
        QSqlQuery q = OwnRate(db, process, itemId, number);
        // With no fee row for this unit, the item's quota applies.
        if (q.next()) {
            const double rate = toNumber(q.value(0));
            q.finish();
            return rate;
        }
        return ItemQuota(db, process, itemId);
    }
    if (mode == PieceWork)
        return ItemQuota(db, process, itemId);
    // An in-house mode other than 0 or 1 lands here.
    return 0;
}

bool IsWeightRate(Db& db, const QString& process, int itemId, const QString& workerName)
{
    const QString number = WorkerNumber(db, workerName);
    if (number.isEmpty())
        return false;
    QSqlQuery q = OwnRate(db, process, itemId, number);
    // No fee row reads as not by weight.
    const bool byWeight = q.next() && q.value(1).toInt() != 0;
    q.finish();
    return byWeight;
}

} // namespace pm
