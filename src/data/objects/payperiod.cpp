#include "payperiod.h"

namespace pm {

const TableDef Tsys_yj::Def{
    QStringLiteral("sys_yj"), QStringLiteral("autoid"), KeyKind::Identity,
    {{QStringLiteral("autoid"), ColType::Int},
     {QStringLiteral("qsrq"), ColType::Date},
     {QStringLiteral("jsrq"), ColType::Date},
     {QStringLiteral("djzt"), ColType::Int}}};

int Tsys_yj::LockPeriods()
{
    // Every write of a period takes the same lock, so the state read and the overlap counted
    // here stay true until the command commits.
    db_.lockKey(QStringLiteral("sys_yj"));
    if (State != Existing)
        return djzt();
    const QVariant stored = scalar(QStringLiteral("select djzt from sys_yj where autoid=?"), {autoid()});
    if (!stored.isValid())
        RaiseError(QStringLiteral("记录不存在或已被删除，未能保存"));
    return stored.toInt();
}

void Tsys_yj::RefuseOverlap(const QString& refusal)
{
    // An audited period owns its intakes: no second period may process them.
    QSqlQuery q = db_.exec(QStringLiteral("select qsrq, jsrq from sys_yj where djzt=1 and autoid<>? and qsrq<=? and jsrq>=? "
                                          "order by qsrq, autoid limit 1"),
                           {keyValue().toInt(), jsrq(), qsrq()});
    if (!q.next())
        return;
    const QString from = toDate(q.value(0)).toString(Qt::ISODate), to = toDate(q.value(1)).toString(Qt::ISODate);
    q.finish();
    RaiseError(QStringLiteral("此期间与已审核的期间 %1 至 %2 重叠,").arg(from, to) + refusal);
}

void Tsys_yj::BeforeSave()
{
    // An audited period is frozen; only ReverseWages opens it again.
    if (LockPeriods() == 1 || djzt() == 1)
        RaiseError(QStringLiteral("此期间已经审核了,不能保存"));
    RefuseOverlap(QStringLiteral("不能保存"));
}

void Tsys_yj::ProcessWages()
{
    Transaction tx(db_);
    if (LockPeriods() == 1 || djzt() == 1)
        RaiseError(QStringLiteral("此单已经审核了,故不能再次审核"));
    RefuseOverlap(QStringLiteral("不能审核"));
    setdjzt(1);
    WriteRow();

    // Items without a real route have no quotas, and the outside units' fees on those
    // quotas go with them.
    const QString noRoute = QStringLiteral(
        "select ID from JC_WPINFO where coalesce(wp_gyid,0) not in (select ID from JC_GYINFO where coalesce(GY_GYMC,'') <> ?)");
    const QVariantList none{QStringLiteral("无")};
    run(QStringLiteral("delete from JC_WHDEINFO where sub_fid in (select AUTOID from JC_GXDEINFO where WPID in (") + noRoute
            + QStringLiteral("))"),
        none);
    run(QStringLiteral("delete from JC_GXDEINFO where WPID in (") + noRoute + QLatin1Char(')'), none);

    // One pass over the period's intakes, dated from its first day up to, not including, the
    // day after its last (a time of day on the last day is inside). Per intake, by its process
    // row: the manual wage when above 0, else in-house piece work at the item's quota (its
    // first row), in-house time work at the process's hourly wage, outsourced work at the
    // unit's own fee for item and process (found through the unit's name), paid by weight or
    // by pieces as the fee says. Without a rate the wage is 0 and the unit wage stays as it
    // was. The lookups sit inside CASE so each intake runs only its own, and the update is
    // driven by the intake date's index: no join over the whole history.
    const QString fee = QStringLiteral(
        "(select %1 from JC_WHDEINFO f join JC_GXDEINFO q on q.AUTOID=f.sub_fid join JC_RYINFO p on p.rybh=f.sub_rybh "
        "where q.GXBH=SC_RKD.SUB_GXBH and q.WPID=SC_RKD.SUB_WPID and p.ryxm=SC_RKD.SUB_CZY order by f.autoid limit 1)");
    // Rate and quantity are worked out once per intake, beside its process row (always one row,
    // also for an intake whose line is gone), and give unit wage and wage together. The "limit 1"
    // keeps that row a sub-query of its own: merged into the outer one, its rate (with every
    // look-up in it) would be worked out again for each column that uses it.
    const QString rate = QStringLiteral(
        "case when l.SUB_WHF=0 and l.SUB_JSFS in (0,1) and SC_RKD.sub_lrgz>0 then SC_RKD.sub_lrgz "
        "when l.SUB_WHF=0 and l.SUB_JSFS=0 and coalesce(SC_RKD.sub_lrgz,0)=0 then (select q.DJJE from JC_GXDEINFO q "
        "where q.GXBH=SC_RKD.SUB_GXBH and q.WPID=SC_RKD.SUB_WPID order by q.AUTOID limit 1) "
        "when l.SUB_WHF=0 and l.SUB_JSFS=1 and coalesce(SC_RKD.sub_lrgz,0)=0 then "
        "(select g.xsgz from JC_GXINFO g where g.GXBH=SC_RKD.SUB_GXBH) "
        "when l.SUB_WHF=1 and coalesce(SC_RKD.sub_lrgz,0)>=0 then ")
        + fee.arg(QStringLiteral("case when SC_RKD.sub_lrgz>0 then SC_RKD.sub_lrgz else f.sub_jqgz end")) + QStringLiteral(" end");
    const QString qty = QStringLiteral("case when l.SUB_WHF=1 then (case when ") + fee.arg(QStringLiteral("coalesce(f.sub_zlf,0)"))
        + QStringLiteral("=1 then SC_RKD.sub_zl else SC_RKD.SUB_ZPSL end) when l.SUB_JSFS=1 then SC_RKD.sub_ljsj else SC_RKD.SUB_ZPSL end");
    // PostgreSQL costs this update high enough to JIT-compile it, which takes seconds more
    // than running it; for this transaction only.
    if (db_.backend() == Backend::PostgreSQL)
        run(QStringLiteral("SET LOCAL jit = off"));
    run(QStringLiteral("update SC_RKD set sub_gzsh=1, (sub_jqdj, sub_jqgz) = (select coalesce(x.rate, SC_RKD.sub_jqdj), "
                       "coalesce(x.rate*x.qty, 0) from (select ")
            + rate + QStringLiteral(" as rate, ") + qty
            + QStringLiteral(" as qty from (select 1 as one) o left join SC_RWDSUB l on l.ID=SC_RKD.SUB_FID limit 1) x) "
                             "where SUB_RKRQ >= ? and SUB_RKRQ < ?"),
        {qsrq(), jsrq().addDays(1)});
    tx.commit();
}

void Tsys_yj::ReverseWages()
{
    Transaction tx(db_);
    if (LockPeriods() == 0 || djzt() == 0)
        RaiseError(QStringLiteral("此单已经取消审核了,故不能再次取消审核"));
    setdjzt(0);
    WriteRow();
    run(QStringLiteral("update SC_RKD set sub_gzsh=0 where SUB_RKRQ >= ? and SUB_RKRQ < ?"), {qsrq(), jsrq().addDays(1)});
    tx.commit();
}

} // namespace pm
