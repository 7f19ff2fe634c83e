/*
 * Holds the operator login, the throttle on repeated wrong passwords and the two ways of setting a
 * password. Login finds the operator by name and verifies the password in the program. When
 * verification asks for it, Login stores the password's hash in place of the old stored value, and
 * only then loads the operator object. LoginThrottle keeps a failure count and a deadline on an
 * injectable millisecond clock, so tests can drive the delays. ChangePassword and SetFirstPassword
 * report refusals in their result rather than throwing.
 */
#include "login.h"

#include "passwords.h"
#include "platform/core/error.h"

#include <QElapsedTimer>
#include <algorithm>
#include <memory>

namespace pm {

QStringList LoginNames(Db& db)
{
    QStringList names;
    // Only the first column, the name, is used; sorting by kh_isgly ascending puts administrators
    // last.
    QSqlQuery q = db.exec(QStringLiteral("select kh_xm,kh_no from kh_yhyinfo where kh_isczy=1 order by kh_isgly,kh_no"));
    while (q.next())
        names << q.value(0).toString();
    q.finish();
    return names;
}

LoginResult Login(Db& db, const QString& name, const QString& password)
{
    LoginResult r;
    // Operators' names are unique ignoring case (an index says so), hence at most one row.
    QSqlQuery q = db.exec(QStringLiteral("select autoid,kh_ps from kh_yhyinfo where kh_isczy=1 and lower(kh_xm)=lower(?) "
                                         "order by autoid limit 1"),
                          {name});
    // An empty name is refused as unknown even though the query has already run.
    if (name.isEmpty() || !q.next()) {
        r.refusal = LoginResult::UnknownName;
        r.message = QStringLiteral("输入的用户名不存在,请重新输入");
        return r;
    }
    const int id = q.value(0).toInt();
    const QString stored = q.value(1).toString();
    q.finish();

    // VerifyPassword sets rehash when the stored value should be replaced by a fresh hash.
    bool rehash = false;
    if (!VerifyPassword(password, stored, &rehash)) {
        r.refusal = LoginResult::WrongPassword;
        r.message = QStringLiteral("密码不正确，请重新录入!!!");
        return r;
    }
    if (rehash) {
        // Only if nobody changed the password meanwhile. The row is locked by an unchanged
        // write and compared here, not in SQL: the stored value may be the clear password,
        // and no statement may carry it (a server logging statements would keep it).
        Transaction tx(db);
        // The update writes the value back unchanged, which locks the row, so the comparison and
        // the write that follow see no concurrent change.
        db.execCount(QStringLiteral("update kh_yhyinfo set kh_ps=kh_ps where autoid=?"), {id});
        if (db.scalar(QStringLiteral("select kh_ps from kh_yhyinfo where autoid=?"), {id}).toString() == stored)
            db.execCount(QStringLiteral("update kh_yhyinfo set kh_ps=? where autoid=?"), {HashPassword(password), id});
        tx.commit();
    }
    // An empty stored password that passed verification means the operator must set one before
    // going on.
    r.mustSetPassword = stored.isEmpty();
    r.op = std::make_unique<Tkh_yhyinfo>(db);
    r.op->LoadById(id);
    if (!r.op->Found) { // deleted between the two reads
        r.op.reset();
        r.refusal = LoginResult::UnknownName;
        r.message = QStringLiteral("输入的用户名不存在,请重新输入");
    }
    return r;
}

qint64 LoginThrottle::delayAfter(int failures)
{
    if (failures <= 0)
        return 0;
    // For example, 1 failure gives 1000 ms, 2 give 2000 ms and 3 give 4000 ms; 6 would give 32000
    // ms and is capped at 30000. The shift stops at 5, so any larger count cannot overflow.
    return std::min<qint64>(kMaxDelayMs, qint64(1000) << std::min(failures - 1, 5));
}

LoginThrottle::LoginThrottle(Clock clock) : clock_(std::move(clock))
{
    // The timer is held by a shared pointer, so every copy of the clock reads the same start time,
    // which is this construction.
    if (!clock_) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        clock_ = [started] { return started->elapsed(); };
    }
}

qint64 LoginThrottle::remainingMs() const
{
    // With no failures the answer is 0 whatever the clock says; once the deadline has passed, the
    // result is clamped to 0.
    return failures_ == 0 ? 0 : std::max<qint64>(0, notBefore_ - clock_());
}

void LoginThrottle::failed()
{
    ++failures_;
    // The wait is counted from this failure, not from the previous deadline.
    notBefore_ = clock_() + delayAfter(failures_);
}

void LoginThrottle::succeeded()
{
    failures_ = 0;
    notBefore_ = 0;
}

PasswordChangeResult ChangePassword(Db& db, int operatorId, const QString& name, const QString& oldPassword,
                                    const QString& newPassword, const QString& confirmation)
{
    PasswordChangeResult r;
    Tkh_yhyinfo op(db);
    op.LoadById(operatorId);
    // Blanks around the old password do not count against it.
    const QString stored = op.kh_ps();
    bool matches = VerifyPassword(oldPassword, stored);
    // The trimmed retry runs only when either side has surrounding blanks; for example, " abc"
    // typed against a stored "abc" matches on the second try.
    if (!matches && (oldPassword.trimmed() != oldPassword || stored.trimmed() != stored))
        matches = VerifyPassword(oldPassword.trimmed(), stored.trimmed());
    if (!matches) {
        r.message = QStringLiteral("原密码输入有误");
        return r;
    }
    if (newPassword != confirmation) {
        r.message = QStringLiteral("现密码与确认密码不一致!!!");
        return r;
    }
    // A failed save becomes the result's message instead of propagating, and the commit is
    // skipped.
    try {
        Transaction tx(db);
        op.set_kh_xm(name);
        op.set_kh_ps(HashPassword(newPassword));
        op.Save();
        tx.commit();
    } catch (const Error& e) {
        r.message = e.text();
        return r;
    }
    r.ok = true;
    r.message = QStringLiteral("用户及密码更改成功!!!");
    return r;
}

PasswordChangeResult SetFirstPassword(Db& db, int operatorId, const QString& newPassword, const QString& confirmation)
{
    PasswordChangeResult r;
    // An empty password is refused here because an empty kh_ps is what marks an operator as having
    // none.
    if (newPassword.isEmpty()) {
        r.message = QStringLiteral("密码不能为空!!!");
        return r;
    }
    if (newPassword != confirmation) {
        r.message = QStringLiteral("现密码与确认密码不一致!!!");
        return r;
    }
    Transaction tx(db);
    // Another client may have set one meanwhile; that one stands.
    if (db.execCount(QStringLiteral("update kh_yhyinfo set kh_ps=? where autoid=? and kh_ps=''"),
                     {HashPassword(newPassword), operatorId}) != 1) {
        r.message = QStringLiteral("错误:密码已由他人设置，请重新登录");
        return r;
    }
    tx.commit();
    r.ok = true;
    r.message = QStringLiteral("密码设置成功!!!");
    return r;
}

} // namespace pm
