#pragma once
#include "data/objects/operators.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace pm {

// Names offered by the login window: every operator, administrators last, by number.
QStringList LoginNames(Db& db);

struct LoginResult {
    enum Refusal { None, UnknownName, WrongPassword };
    Refusal refusal = None;
    // What the login window shows on a refusal: "输入的用户名不存在,请重新输入" (a plain
    // message) or "密码不正确，请重新录入!!!" (Info, caption "提示"). Empty on success.
    QString message;
    // The logged-in operator with its settings and permission flags, on success.
    std::unique_ptr<Tkh_yhyinfo> op;
    // The operator has no password yet: the login goes on only once one is set.
    bool mustSetPassword = false;

    bool ok() const { return refusal == None && op; }
};

// Finds the operator by name regardless of letter case and checks the password in the program.
// A password still kept in the clear is replaced by its hash at its first good login.
LoginResult Login(Db& db, const QString& name, const QString& password);

// Wrong passwords slow the next attempt, so a password cannot be guessed at machine speed:
// one second after the first, doubling with each further one up to half a minute; a good
// login starts again from nothing.
class LoginThrottle {
public:
    using Clock = std::function<qint64()>;   // a monotonic clock in milliseconds
    static constexpr qint64 kMaxDelayMs = 30000;

    explicit LoginThrottle(Clock clock = {});
    // How long the next attempt has still to wait.
    qint64 remainingMs() const;
    void failed();
    void succeeded();
    int failures() const { return failures_; }
    // The wait that follows so many failures in a row.
    static qint64 delayAfter(int failures);

private:
    Clock clock_;
    int failures_ = 0;
    qint64 notBefore_ = 0;
};

struct PasswordChangeResult {
    bool ok = false;
    // "用户及密码更改成功!!!" on success; otherwise "原密码输入有误", "现密码与确认密码不一致!!!"
    // or the error text of the failed save. Shown with Info, caption "提示".
    QString message;
};

// The password change of an operator: renames it to `name` and stores the hash of the new
// password, when the old one matches and the new one equals its confirmation.
PasswordChangeResult ChangePassword(Db& db, int operatorId, const QString& name, const QString& oldPassword,
                                    const QString& newPassword, const QString& confirmation);

// The first password of an operator that has none: refused when empty or unconfirmed, and
// stored (as its hash) only while the operator still has no password.
PasswordChangeResult SetFirstPassword(Db& db, int operatorId, const QString& newPassword, const QString& confirmation);

} // namespace pm
