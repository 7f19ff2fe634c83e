/*
 * Enforces the rules for operator records: the administrator, recognised by its number, can be
 * neither edited nor deleted. Edits and deletes decide from the stored row inside a transaction,
 * and refusals are thrown as Error. Permission rows in SYS_CZYQXB are seeded from sys_qxb and then
 * granted, revoked or cleared per operator.
 */
#include "operator_admin.h"

#include "platform/core/error.h"

namespace pm {

bool IsAdministratorNo(const QString& kh_no)
{
    // Blanks around the number are ignored, so a padded value still matches AdministratorNo.
    return kh_no.trimmed() == AdministratorNo;
}

bool CanManageOperators(const Tkh_yhyinfo& current)
{
    // An operator object that found no row never qualifies, whatever its number field holds.
    return current.Found && IsAdministratorNo(current.kh_no());
}

QString OperatorEditRefusal(const QString& kh_no)
{
    return IsAdministratorNo(kh_no) ? QStringLiteral("管理员不能编辑!!!") : QString();
}

QString OperatorDeleteRefusal(const QString& kh_no)
{
    return IsAdministratorNo(kh_no) ? QStringLiteral("管理员不能删除") : QString();
}

int SaveOperator(Db& db, int autoid, const OperatorEntry& entry)
{
    Transaction tx(db);
    Tkh_yhyinfo op(db);
    // A positive autoid edits the existing row; zero or below creates a new one.
    if (autoid > 0) {
        op.LoadById(autoid);
        // The row as stored decides, whatever the screen shows.
        const QString refusal = OperatorEditRefusal(op.kh_no());
        if (!refusal.isEmpty())
            throw Error(refusal);
    } else {
        // An empty password is what SetFirstPassword later requires before it stores one.
        op.set_kh_ps(QStringLiteral("")); // no password until the operator sets one
    }
    op.set_kh_no(entry.kh_no);
    op.set_kh_xm(entry.kh_xm);
    op.set_kh_lxdw(entry.kh_lxdw);
    op.set_kh_qy(entry.kh_qy);
    op.set_kh_isczy(entry.kh_isczy);
    op.set_kh_isgly(entry.kh_isgly);
    op.Save();
    tx.commit();
    return op.autoid();
}

void DeleteOperator(Db& db, int autoid)
{
    Transaction tx(db);
    Tkh_yhyinfo op(db);
    op.LoadById(autoid);
    const QString refusal = OperatorDeleteRefusal(op.kh_no());
    if (!refusal.isEmpty())
        throw Error(refusal);
    op.Delete();
    tx.commit();
}

void AddMissingPermissions(Db& db, int operatorId)
{
    // Missing rows are inserted ungranted (qxzt 0) and matched on qxmc alone, so running this
    // again adds nothing already present.
    db.execCount(QStringLiteral("insert into SYS_CZYQXB(mk,qxmc,zymc,ryid,qxzt) "
                                "select q.mkmc,q.qxmc,q.zymc,?,0 from sys_qxb q where not exists "
                                "(select 1 from SYS_CZYQXB c where c.ryid=? and c.qxmc=q.qxmc)"),
                 {operatorId, operatorId});
}

void SetPermissionGranted(Db& db, int rowId, bool granted)
{
    // Zero rows changed means the row is gone, which is reported as an error instead of passing
    // silently.
    if (db.execCount(QStringLiteral("update SYS_CZYQXB set qxzt=? where autoid=?"), {granted ? 1 : 0, rowId}) == 0)
        throw Error(QStringLiteral("错误:记录不存在或已被删除，未能保存"));
}

void GrantAllPermissions(Db& db, int operatorId)
{
    db.execCount(QStringLiteral("update SYS_CZYQXB set qxzt=1 where ryid=?"), {operatorId});
}

void ResetPermissions(Db& db, int operatorId)
{
    // Every row of the operator is removed; AddMissingPermissions can recreate them, all
    // ungranted.
    db.execCount(QStringLiteral("delete from SYS_CZYQXB where ryid=?"), {operatorId});
}

} // namespace pm
