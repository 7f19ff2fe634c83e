/*
 * Each command opens its own transaction on the given connection and commits only when no error
 * was thrown. Pay periods (Tsys_yj) are stored, deleted, processed or reversed one at a time
 * through a shared loader. The coefficient audit runs one transaction per line, so a line's
 * refusal is recorded with its sheet and process and the remaining lines still run.
 */
#include "wages.h"

#include "payperiod.h"
#include "tasksheet.h"

#include "platform/core/db.h"
#include "platform/core/error.h"

namespace pm {

int StorePayPeriod(Db& db, int autoid, const QDate& from, const QDate& to)
{
    Transaction tx(db);
    Tsys_yj p(db);
    // A positive autoid edits the stored period and refuses a missing one; 0 or less makes a new
    // period with djzt 0.
    if (autoid > 0) {
        p.LoadById(autoid);
        if (!p.Found)
            p.RaiseError(QStringLiteral("记录不存在或已被删除，未能保存"));
    } else {
        p.CreateNew();
        p.setdjzt(0);
    }
    p.setqsrq(from);
    p.setjsrq(to);
    p.Save();
    tx.commit();
    // Read after Save rather than taken from the argument, so a new period answers its own key
    // instead of 0.
    return p.autoid();
}

namespace {

// A missing period raises before the member operation runs, so the operation only ever sees a
// loaded row.
void onPeriod(Db& db, int autoid, void (Tsys_yj::*operation)())
{
    Transaction tx(db);
    Tsys_yj p(db);
    p.LoadById(autoid);
    if (!p.Found)
        p.RaiseError(QStringLiteral("记录不存在或已被删除"));
    (p.*operation)();
    tx.commit();
}

} // namespace

void DeletePayPeriod(Db& db, int autoid) { onPeriod(db, autoid, &Tsys_yj::Delete); }
void ProcessPayPeriod(Db& db, int autoid) { onPeriod(db, autoid, &Tsys_yj::ProcessWages); }
void ReversePayPeriod(Db& db, int autoid) { onPeriod(db, autoid, &Tsys_yj::ReverseWages); }

QString CoefficientAudit::message(bool approve) const
{
    QString text = (approve ? QStringLiteral("审核") : QStringLiteral("反审")) + QStringLiteral("了 %1 行。").arg(changed);
    if (!refusals.isEmpty())
        text += QStringLiteral("\n以下 %1 行未更改：\n").arg(refusals.size()) + refusals.join(QLatin1Char('\n'));
    return text;
}

CoefficientAudit AuditCoefficients(Db& db, const QList<int>& lineIds, bool approve)
{
    CoefficientAudit out;
    // An Error from any step, the lock, the load or the approval, lands in refusals, and the loop
    // goes on with the next id.
    for (const int id : lineIds) {
        try {
            Transaction tx(db);
            // The row is locked before it is read, so its mark is the one this write changes.
            db.execCount(QStringLiteral("update SC_RWDSUB set sub_xssh=sub_xssh where ID=?"), {id});
            TSC_RWDSUB line(db, ProductionSettings{});
            line.LoadById(id);
            if (!line.Found)
                line.RaiseError(QStringLiteral("记录不存在或已被删除"));
            if (approve)
                line.ApproveCoefficient();
            else
                line.CancelCoefficient();
            tx.commit();
            ++out.changed;
        } catch (const Error& e) {
            // Falls back to "ID n" with an empty process when the lookup finds no row or fails; a
            // lookup error is swallowed so the refusal is still recorded.
            QString sheet = QStringLiteral("ID %1").arg(id), process;
            try {
                QSqlQuery q = db.exec(QStringLiteral("select a.SUB_RWDH, b.GXMC from SC_RWDSUB a left join JC_GXINFO b "
                                                     "on a.SUB_GXBH=b.GXBH where a.ID=?"),
                                      {id});
                if (q.next()) {
                    sheet = q.value(0).toString();
                    process = q.value(1).toString();
                }
            } catch (const Error&) {
            }
            out.refusals << QStringLiteral("%1 %2：%3").arg(sheet, process, e.text());
        }
    }
    return out;
}

} // namespace pm
