#include "payperiod.h"

namespace pm {

const TableDef Tsys_yj::Def{
    QStringLiteral("sys_yj"), QStringLiteral("autoid"), KeyKind::Identity,
    {{QStringLiteral("autoid"), ColType::Int},
     {QStringLiteral("qsrq"), ColType::Date},
     {QStringLiteral("jsrq"), ColType::Date},
     {QStringLiteral("djzt"), ColType::Int}}};

namespace {

// Intakes of the period: dated from its first day up to, not including, the day after its
// last day, so an intake stamped with a time on the last day is still inside.
const QString kInPeriod = QStringLiteral("SUB_RKRQ >= ? and SUB_RKRQ < ?");

// The intake's process row is of the given kind.
QString lineIs(const char* condition)
{
    return QStringLiteral("exists (select 1 from SC_RWDSUB l where l.ID = SC_RKD.SUB_FID and ")
        + QString::fromLatin1(condition) + QLatin1Char(')');
}

} // namespace

void Tsys_yj::BeforeSave()
{
    // An audited period is frozen; only ReverseWages opens it again.
    if (djzt() == 1 || (State == Existing && loadedInt(QStringLiteral("djzt")) == 1))
        RaiseError(QStringLiteral("此期间已经审核了,不能保存"));
}

void Tsys_yj::ProcessWages()
{
    Transaction tx(db_);
    if (djzt() == 1)
        RaiseError(QStringLiteral("此单已经审核了,故不能再次审核"));
    setdjzt(1);
    WriteRow();
    const QVariantList period{qsrq(), jsrq().addDays(1)};

    // Items without a real route have no quotas.
    run(QStringLiteral("delete from JC_GXDEINFO where WPID in (select ID from JC_WPINFO where coalesce(wp_gyid,0) not in "
                       "(select ID from JC_GYINFO where coalesce(GY_GYMC,'') <> ?))"),
        {QStringLiteral("无")});

    run(QStringLiteral("update SC_RKD set sub_jqgz=0, sub_gzsh=1 where ") + kInPeriod, period);

    // In-house piece work at the item's quota (the first quota row of the pair).
    const QString quota = QStringLiteral(
        "(select q.DJJE from JC_GXDEINFO q where q.GXBH=SC_RKD.SUB_GXBH and q.WPID=SC_RKD.SUB_WPID order by q.AUTOID limit 1)");
    run(QStringLiteral("update SC_RKD set sub_jqdj=") + quota + QStringLiteral(", sub_jqgz=") + quota
            + QStringLiteral("*SUB_ZPSL where ") + kInPeriod + QStringLiteral(" and coalesce(sub_lrgz,0)=0 and ")
            + lineIs("l.SUB_JSFS=0 and l.SUB_WHF=0")
            + QStringLiteral(" and exists (select 1 from JC_GXDEINFO q where q.GXBH=SC_RKD.SUB_GXBH and q.WPID=SC_RKD.SUB_WPID)"),
        period);
    run(QStringLiteral("update SC_RKD set sub_jqdj=sub_lrgz, sub_jqgz=sub_lrgz*SUB_ZPSL where ") + kInPeriod
            + QStringLiteral(" and coalesce(sub_lrgz,0)>0 and ") + lineIs("l.SUB_JSFS=0 and l.SUB_WHF=0"),
        period);

    // In-house time work at the process's hourly wage.
    const QString hourly = QStringLiteral("(select g.xsgz from JC_GXINFO g where g.GXBH=SC_RKD.SUB_GXBH)");
    run(QStringLiteral("update SC_RKD set sub_jqgz=") + hourly + QStringLiteral("*sub_ljsj, sub_jqdj=") + hourly
            + QStringLiteral(" where ") + kInPeriod + QStringLiteral(" and coalesce(sub_lrgz,0)=0 and ")
            + lineIs("l.SUB_JSFS=1 and l.SUB_WHF=0")
            + QStringLiteral(" and exists (select 1 from JC_GXINFO g where g.GXBH=SC_RKD.SUB_GXBH)"),
        period);
    run(QStringLiteral("update SC_RKD set sub_jqdj=sub_lrgz, sub_jqgz=sub_lrgz*sub_ljsj where ") + kInPeriod
            + QStringLiteral(" and coalesce(sub_lrgz,0)>0 and ") + lineIs("l.SUB_JSFS=1 and l.SUB_WHF=0"),
        period);

    // Outsourced work at the unit's own fee for the item and process, found through the
    // unit's name; by weight or by pieces as the fee says. No fee: the wage stays 0.
    struct Intake {
        int id;
        QString process;
        int item;
        QString unit;
    };
    std::vector<Intake> intakes;
    {
        QSqlQuery q = db_.exec(QStringLiteral("select ID, SUB_GXBH, SUB_WPID, SUB_CZY from SC_RKD where ") + kInPeriod
                                   + QStringLiteral(" and ") + lineIs("l.SUB_WHF=1") + QStringLiteral(" order by ID"),
                               period);
        while (q.next())
            intakes.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString()});
    }
    for (const Intake& in : intakes) {
        QSqlQuery fee = db_.exec(
            QStringLiteral("select w.sub_jqgz, w.sub_zlf from JC_WHDEINFO w "
                           "where w.sub_fid in (select AUTOID from JC_GXDEINFO where GXBH=? and WPID=?) "
                           "and w.sub_rybh in (select rybh from JC_RYINFO where ryxm=?) order by w.autoid limit 1"),
            {in.process, in.item, in.unit});
        if (!fee.next())
            continue;
        const double rate = toNumber(fee.value(0));
        const bool byWeight = fee.value(1).toInt() != 0;
        fee.finish();
        const QString qty = byWeight ? QStringLiteral("sub_zl") : QStringLiteral("SUB_ZPSL");
        const QString unitWage = QStringLiteral("(case when coalesce(sub_lrgz,0)>0 then sub_lrgz else ? end)");
        run(QStringLiteral("update SC_RKD set sub_jqdj=") + unitWage + QStringLiteral(", sub_jqgz=") + unitWage
                + QLatin1Char('*') + qty + QStringLiteral(" where ID=? and coalesce(sub_lrgz,0)>=0"),
            {rate, rate, in.id});
    }
    tx.commit();
}

void Tsys_yj::ReverseWages()
{
    Transaction tx(db_);
    if (djzt() == 0)
        RaiseError(QStringLiteral("此单已经取消审核了,故不能再次取消审核"));
    setdjzt(0);
    WriteRow();
    run(QStringLiteral("update SC_RKD set sub_gzsh=0 where ") + kInPeriod, {qsrq(), jsrq().addDays(1)});
    tx.commit();
}

} // namespace pm
