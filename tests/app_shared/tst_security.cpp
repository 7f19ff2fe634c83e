/*
 * Runs the login and operator-administration functions against a fresh test database in each slot.
 * It covers password hashing and checking, Login's refusals and messages, and the upgrade of a
 * clear stored password to an argon2id hash. It also covers ChangePassword, the protections on the
 * administrator row, the permission rows in SYS_CZYQXB, operator-number rules and the
 * LoginThrottle backoff. The helpers in the anonymous namespace write and read kh_yhyinfo
 * directly, so a test can plant stored values that the public functions would never write: hashes,
 * clear text, an empty string or NULL. The last slot reads the PostgreSQL server log to check that
 * no typed password reaches a logged statement.
 */
#include "app/security/login.h"
#include "app/security/operator_admin.h"
#include "app/security/passwords.h"
#include "platform/core/error.h"
#include "support/testdb.h"

#include <QtTest>

using namespace pm;

namespace {

// Writes a staff row without going through SaveOperator, so `stored` reaches kh_ps exactly as
// given: a hash, clear text, '' or a null QVariant. The two flags become 1 or 0, and the new row's
// autoid is returned.
int addStaff(Db& db, const QString& no, const QString& name, const QVariant& stored, bool isOperator, bool isAdmin = false)
{
    return db.scalar(QStringLiteral("insert into kh_yhyinfo(kh_no,kh_xm,kh_ps,kh_isczy,kh_isgly) values(?,?,?,?,?) returning autoid"),
                     {no, name, stored, isOperator ? 1 : 0, isAdmin ? 1 : 0}).toInt();
}

// Reads kh_ps as stored; toString turns a NULL into an empty QString, so '' and NULL look the same
// here.
QString storedOf(Db& db, int id)
{
    return db.scalar(QStringLiteral("select kh_ps from kh_yhyinfo where autoid=?"), {id}).toString();
}

// The test database already holds the administrator row with number '00'; its autoid is looked up
// here rather than assumed.
int adminId(Db& db) { return db.scalar(QStringLiteral("select autoid from kh_yhyinfo where kh_no='00'")).toInt(); }

// Login's message texts are compared character for character, so their punctuation must stay
// exactly as written here.
const QString kUnknown = QStringLiteral("输入的用户名不存在,请重新输入");
const QString kWrong = QStringLiteral("密码不正确，请重新录入!!!");

} // namespace

class TstSecurity : public QObject {
    Q_OBJECT
private slots:
    // HashPassword salts each call, so two hashes of one password differ. VerifyPassword sets
    // *rehash to false for an argon2id hash and to true for a matching clear value; Login relies
    // on that to decide on the upgrade.
    void hashes()
    {
        const QString h = HashPassword(QStringLiteral("密码 1"));
        QVERIFY(h.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(h != HashPassword(QStringLiteral("密码 1"))); // salted
        bool rehash = true;
        QVERIFY(VerifyPassword(QStringLiteral("密码 1"), h, &rehash));
        QVERIFY(!rehash);
        QVERIFY(!VerifyPassword(QStringLiteral("密码1"), h));
        // An empty stored value means no password yet: only the empty box matches it, and the
        // empty box never matches a real hash.
        QVERIFY(!VerifyPassword(QString(), h));
        QVERIFY(VerifyPassword(QString(), QString()));
        QVERIFY(!VerifyPassword(QStringLiteral("x"), QString()));
        // rehash was left false by the check above; a matching clear stored value must turn it
        // back to true.
        QVERIFY(VerifyPassword(QStringLiteral("clear"), QStringLiteral("clear"), &rehash));
        QVERIFY(rehash);
    }

    // Five staff rows drive Login. Names match regardless of letter case, while passwords keep
    // case and blanks. A row with kh_isczy 0 counts as an unknown name, and the quote-laden name
    // must match no row at all rather than every row.
    void loginCases()
    {
        test::TestDb t;
        Db& db = t.db();
        addStaff(db, QStringLiteral("01"), QStringLiteral("张工"), HashPassword(QStringLiteral("secret")), true);
        addStaff(db, QStringLiteral("02"), QStringLiteral("Wang"), HashPassword(QStringLiteral("Pw")), true);
        // '' and NULL in kh_ps both count as no password, so both rows log in with an empty box.
        addStaff(db, QStringLiteral("03"), QStringLiteral("Li"), QString(QLatin1String("")), true); // never set
        addStaff(db, QStringLiteral("04"), QStringLiteral("Zhao"), QVariant(), true);              // never set, NULL
        addStaff(db, QStringLiteral("05"), QStringLiteral("clerk"), HashPassword(QStringLiteral("x")), false);
        const struct {
            const char* name;
            const char* password;
            LoginResult::Refusal refusal;
        } cases[] = {
            {"张工", "secret", LoginResult::None},
            {"张工", "Secret", LoginResult::WrongPassword},
            {"张工", " secret", LoginResult::WrongPassword},
            {"张工", "", LoginResult::WrongPassword},
            {"WANG", "Pw", LoginResult::None},         // name in other letter case
            {"wang", "pw", LoginResult::WrongPassword}, // the password keeps its case
            {"li", "", LoginResult::None},             // no password yet: empty box
            {"Li", "x", LoginResult::WrongPassword},
            {"zhao", "", LoginResult::None},
            {"clerk", "x", LoginResult::UnknownName},  // not an operator
            {"nobody", "", LoginResult::UnknownName},
            {"", "", LoginResult::UnknownName},
            {"x' or '1'='1", "x' or '1'='1", LoginResult::UnknownName},
        };
        // For each case, the refusal must match, ok() must be true exactly when the refusal is
        // None, and message must be kUnknown, kWrong, or empty on success.
        for (const auto& c : cases) {
            const LoginResult r = Login(db, QString::fromUtf8(c.name), QString::fromUtf8(c.password));
            // The "name/password" label appears in the failure output so that the failing row can
            // be identified.
            const QString label = QStringLiteral("%1/%2").arg(QString::fromUtf8(c.name), QString::fromUtf8(c.password));
            QVERIFY2(r.refusal == c.refusal, qPrintable(label));
            QVERIFY2(r.ok() == (c.refusal == LoginResult::None), qPrintable(label));
            const QString message = c.refusal == LoginResult::UnknownName ? kUnknown
                                  : c.refusal == LoginResult::WrongPassword ? kWrong : QString();
            QVERIFY2(r.message == message, qPrintable(label));
        }
        // The new operator stays without a password until one is set.
        QCOMPARE(storedOf(db, db.scalar(QStringLiteral("select autoid from kh_yhyinfo where kh_xm='Li'")).toInt()), QString());
    }

    // A successful Login fills r.op with the loaded operator. It carries the name as stored, the
    // permission rows whose qxzt is 1, and the whdshyf and scrwdhs values this test expects for a
    // row that sets neither.
    void loginLoadsTheOperator()
    {
        test::TestDb t;
        Db& db = t.db();
        const int id = addStaff(db, QStringLiteral("01"), QStringLiteral("Chen"), HashPassword(QStringLiteral("pw")), true);
        // Only qtrkd is granted; qtckd has no row at all, so HasPermission must report false for
        // it.
        db.execCount(QStringLiteral("insert into SYS_CZYQXB(ryid,qxmc,qxzt) values(?,'qtrkd',1)"), {id});
        const LoginResult r = Login(db, QStringLiteral("chen"), QStringLiteral("pw"));
        QVERIFY(r.ok());
        QCOMPARE(r.op->autoid(), id);
        QCOMPARE(r.op->kh_xm(), QStringLiteral("Chen")); // as stored, whatever the case typed
        QVERIFY(r.op->HasPermission(QStringLiteral("qtrkd")));
        QVERIFY(!r.op->HasPermission(QStringLiteral("qtckd")));
        QCOMPARE(r.op->whdshyf(), 1);
        QCOMPARE(r.op->scrwdhs(), 10);
    }

    // A clear kh_ps is accepted once and then overwritten by its hash. A failed attempt must leave
    // the clear value untouched. A second success must leave the hash equal, because
    // VerifyPassword reports no rehash for an argon2id value.
    void legacyClearPasswordIsReplacedByItsHash()
    {
        test::TestDb t;
        Db& db = t.db();
        const int id = addStaff(db, QStringLiteral("01"), QStringLiteral("老王"), QStringLiteral("pass1"), true);
        QCOMPARE(Login(db, QStringLiteral("老王"), QStringLiteral("pass2")).refusal, LoginResult::WrongPassword);
        QCOMPARE(storedOf(db, id), QStringLiteral("pass1")); // a failed login changes nothing

        QVERIFY(Login(db, QStringLiteral("老王"), QStringLiteral("pass1")).ok());
        const QString stored = storedOf(db, id);
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        // Writing the hash must not leave a transaction open on db after Login returns.
        QVERIFY(!db.inTransaction());

        QVERIFY(Login(db, QStringLiteral("老王"), QStringLiteral("pass1")).ok());
        QCOMPARE(storedOf(db, id), stored); // hashed once
        QCOMPARE(Login(db, QStringLiteral("老王"), QStringLiteral("pass2")).refusal, LoginResult::WrongPassword);
        // The hash itself is no password.
        QCOMPARE(Login(db, QStringLiteral("老王"), stored).refusal, LoginResult::WrongPassword);
    }

    // The kh_isczy 0 row (丙) is left out. The seeded administrator and the kh_isgly operator both
    // appear among the names offered at login.
    void loginNames()
    {
        test::TestDb t;
        Db& db = t.db();
        addStaff(db, QStringLiteral("02"), QStringLiteral("乙"), QString(), true);
        addStaff(db, QStringLiteral("01"), QStringLiteral("甲"), QString(), true);
        addStaff(db, QStringLiteral("03"), QStringLiteral("丙"), QString(), false);
        addStaff(db, QStringLiteral("09"), QStringLiteral("丁"), QString(), true, true);
        QCOMPARE(LoginNames(db), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("admin"), QStringLiteral("丁")}));
    }

    // ChangePassword takes the row id, the new name, then the old, new and confirmation passwords.
    // Any refusal leaves kh_ps as it was. The old password is checked after trimming, while new
    // and confirmation must be equal exactly, including letter case and trailing blanks.
    void changePassword()
    {
        test::TestDb t;
        Db& db = t.db();
        const int id = addStaff(db, QStringLiteral("01"), QStringLiteral("Zhou"), HashPassword(QStringLiteral("old")), true);
        const QString before = storedOf(db, id);
        const struct {
            const char* old;
            const char* fresh;
            const char* confirm;
            const char* message;
        } refused[] = {
            {"wrong", "new", "new", "原密码输入有误"},
            {"", "new", "new", "原密码输入有误"},
            {"old", "new", "New", "现密码与确认密码不一致!!!"},
            {"old", "new", "new ", "现密码与确认密码不一致!!!"},
        };
        // Each refused case must give ok false and its own message; afterwards the stored hash
        // must still equal `before`.
        for (const auto& c : refused) {
            const PasswordChangeResult r = ChangePassword(db, id, QStringLiteral("Zhou"), QString::fromLatin1(c.old),
                                                          QString::fromLatin1(c.fresh), QString::fromLatin1(c.confirm));
            QVERIFY(!r.ok);
            QCOMPARE(r.message, QString::fromUtf8(c.message));
        }
        QCOMPARE(storedOf(db, id), before);

        // Blanks around the old password are forgiven; the new one is kept as typed.
        const PasswordChangeResult r = ChangePassword(db, id, QStringLiteral("Zhou2"), QStringLiteral(" old "),
                                                      QStringLiteral("n e w"), QStringLiteral("n e w"));
        QVERIFY(r.ok);
        QCOMPARE(r.message, QStringLiteral("用户及密码更改成功!!!"));
        QVERIFY(storedOf(db, id).startsWith(QLatin1String("$argon2id$")));
        // The name changed together with the password, so the old name is no longer found and the
        // new name matches in any letter case.
        QCOMPARE(Login(db, QStringLiteral("Zhou"), QStringLiteral("n e w")).refusal, LoginResult::UnknownName); // renamed
        QVERIFY(Login(db, QStringLiteral("zhou2"), QStringLiteral("n e w")).ok());
        QCOMPARE(Login(db, QStringLiteral("zhou2"), QStringLiteral("old")).refusal, LoginResult::WrongPassword);

        // A new operator's first password: the old box stays empty.
        const int fresh = addStaff(db, QStringLiteral("02"), QStringLiteral("Xu"), QString(QLatin1String("")), true);
        // Xu's kh_ps is '', so an empty old password matches, as VerifyPassword(empty, empty) did
        // in hashes. Afterwards the empty box no longer logs in.
        QVERIFY(ChangePassword(db, fresh, QStringLiteral("Xu"), QString(), QStringLiteral("pw"), QStringLiteral("pw")).ok);
        QCOMPARE(Login(db, QStringLiteral("Xu"), QString()).refusal, LoginResult::WrongPassword);
        QVERIFY(Login(db, QStringLiteral("Xu"), QStringLiteral("pw")).ok());

        // A name another operator has fails at the database and changes nothing.
        const PasswordChangeResult clash = ChangePassword(db, fresh, QStringLiteral("ZHOU2"), QStringLiteral("pw"),
                                                          QStringLiteral("x"), QStringLiteral("x"));
        // "ZHOU2" differs from the existing "Zhou2" only in letter case and is still rejected by
        // the database. The message carries the error prefix, Xu keeps the password pw, and no
        // transaction stays open.
        QVERIFY(!clash.ok);
        QVERIFY2(clash.message.startsWith(QStringLiteral("错误:")), qPrintable(clash.message));
        QVERIFY(Login(db, QStringLiteral("Xu"), QStringLiteral("pw")).ok());
        QVERIFY(!db.inTransaction());
    }

    // Only the administrator row may manage operators. Sun is refused even though Sun holds ryxx
    // with qxzt 1.
    void administratorRow()
    {
        test::TestDb t;
        Db& db = t.db();
        const int admin = adminId(db);
        const int other = addStaff(db, QStringLiteral("01"), QStringLiteral("Sun"), HashPassword(QStringLiteral("pw")), true);
        db.execCount(QStringLiteral("insert into SYS_CZYQXB(ryid,qxmc,qxzt) values(?,'ryxx',1)"), {other});

        Tkh_yhyinfo a(db), o(db);
        a.LoadById(admin);
        o.LoadById(other);
        QVERIFY(CanManageOperators(a));
        QVERIFY(!CanManageOperators(o));
        QCOMPARE(OperatorEditRefusal(QStringLiteral("00")), QStringLiteral("管理员不能编辑!!!"));
        // The trailing blank in "00 " does not help, so the number is recognised as the
        // administrator's after trimming.
        QCOMPARE(OperatorDeleteRefusal(QStringLiteral("00 ")), QStringLiteral("管理员不能删除"));
        QCOMPARE(OperatorEditRefusal(QStringLiteral("01")), QString());

        // SaveOperator and DeleteOperator throw for the administrator before writing, so its name
        // stays 'admin'.
        OperatorEntry e{QStringLiteral("00"), QStringLiteral("admin2"), QString(), QString(), true, true};
        QCOMPARE(test::errorOf([&] { SaveOperator(db, admin, e); }), QStringLiteral("管理员不能编辑!!!"));
        QCOMPARE(test::errorOf([&] { DeleteOperator(db, admin); }), QStringLiteral("管理员不能删除"));
        QCOMPARE(db.scalar(QStringLiteral("select kh_xm from kh_yhyinfo where autoid=?"), {admin}).toString(), QStringLiteral("admin"));
        QVERIFY(!db.inTransaction());

        // Another operator is edited keeping its password, and deleted leaving its permission rows.
        e = {QStringLiteral("01"), QStringLiteral("Sun2"), QStringLiteral("139"), QString(), true, false};
        // SaveOperator returns the id of the row it saved. Saved with this entry, the row keeps
        // its old hash, so "pw" still logs in under the new name.
        QCOMPARE(SaveOperator(db, other, e), other);
        QVERIFY(Login(db, QStringLiteral("Sun2"), QStringLiteral("pw")).ok());
        // The kh_yhyinfo row goes, but its single SYS_CZYQXB row stays. A second delete finds no
        // row and throws instead of reporting success.
        DeleteOperator(db, other);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from kh_yhyinfo where autoid=?"), {other}).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from SYS_CZYQXB where ryid=?"), {other}).toInt(), 1);
        QVERIFY(!test::errorOf([&] { DeleteOperator(db, other); }).isEmpty()); // gone: not reported as deleted

        // The administrator still changes its own password.
        QVERIFY(ChangePassword(db, admin, QStringLiteral("admin"), QString(), QStringLiteral("root"), QStringLiteral("root")).ok);
        QVERIFY(Login(db, QStringLiteral("ADMIN"), QStringLiteral("root")).ok());
    }

    // Passing 0 as the id inserts a new operator. The row stores '' in kh_ps, and the empty
    // password logs in. The permission tests then add rows, grant them, reset them and re-read
    // them through r.op.
    void newOperatorAndItsPermissionRows()
    {
        test::TestDb t;
        Db& db = t.db();
        const int id = SaveOperator(db, 0, {QStringLiteral("07"), QStringLiteral("Qian"), QString(), QString(), true, false});
        QVERIFY(id > 0);
        // storedOf shows NULL and '' alike, so the next statement checks for '' in SQL.
        QCOMPARE(storedOf(db, id), QString());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from kh_yhyinfo where autoid=? and kh_ps=''"), {id}).toInt(), 1);
        LoginResult r = Login(db, QStringLiteral("Qian"), QString());
        QVERIFY(r.ok());
        for (const QString& k : Tkh_yhyinfo::PermissionKeys())
            QVERIFY(!r.op->HasPermission(k)); // no rows yet

        // Counts this operator's SYS_CZYQXB rows, with an extra condition appended after the ryid
        // filter; an empty string counts them all.
        const auto rows = [&](const char* where) {
            return db.scalar(QStringLiteral("select count(*) from SYS_CZYQXB where ryid=? ") + QLatin1String(where), {id}).toInt();
        };
        AddMissingPermissions(db, id);
        // The second call must add nothing, leaving exactly one ungranted row (qxzt 0) for each
        // key in PermissionKeys.
        AddMissingPermissions(db, id); // adds only what is missing
        QCOMPARE(rows(""), Tkh_yhyinfo::PermissionCount);
        QCOMPARE(rows("and qxzt=0"), Tkh_yhyinfo::PermissionCount);

        const int row = db.scalar(QStringLiteral("select autoid from SYS_CZYQXB where ryid=? and qxmc='kczk'"), {id}).toInt();
        // SetPermissionGranted takes the SYS_CZYQXB row's autoid, not the operator id; Reload then
        // re-reads the rows into r.op.
        SetPermissionGranted(db, row, true);
        r.op->Reload();
        QVERIFY(r.op->HasPermission(QStringLiteral("kczk")));
        QVERIFY(!r.op->HasPermission(QStringLiteral("jylc")));

        GrantAllPermissions(db, id);
        QCOMPARE(rows("and qxzt=1"), Tkh_yhyinfo::PermissionCount);
        // ResetPermissions deletes the rows. AddMissingPermissions then recreates every row with
        // qxzt 0, so the earlier kczk grant is lost.
        ResetPermissions(db, id);
        QCOMPARE(rows(""), 0);
        AddMissingPermissions(db, id);
        QCOMPARE(rows("and qxzt=0"), Tkh_yhyinfo::PermissionCount);
        r.op->Reload();
        QVERIFY(!r.op->HasPermission(QStringLiteral("kczk")));
    }

    // The number '00' belongs to the administrator alone; " 0" is trimmed to "0", which is not
    // "00". A number another row holds is refused, a row may keep its own number, and an empty
    // number is refused. A refused save must not add a row.
    void operatorNumbersAreUnique()
    {
        test::TestDb t;
        Db& db = t.db();
        // Only the number and name are given; the other OperatorEntry members keep their defaults.
        const int one = SaveOperator(db, 0, {QStringLiteral("01"), QStringLiteral("Zhang")});
        // An operator without a number is refused now; older rows may still lack one.
        const int blank = db.scalar(QStringLiteral("insert into kh_yhyinfo(kh_no,kh_xm,kh_ps,kh_isczy,kh_isgly) "
                                                   "values('','Wu','',1,0) returning autoid")).toInt();
        const QString kAdminOnly = QStringLiteral("错误:编号“00”只属于管理员，不能再用");
        struct Case {
            const char* label;
            int autoid;   // 0: a new operator
            QString no;
            QString refusal;
        } cases[] = {
            {"second 00", 0, QStringLiteral("00"), kAdminOnly},
            {"0 is no 00", 0, QStringLiteral(" 0"), {}},
            {"another renumbered 00", one, QStringLiteral("00"), kAdminOnly},
            {"unnumbered renumbered 00", blank, QStringLiteral("00"), kAdminOnly},
            {"taken number", 0, QStringLiteral("01"), QStringLiteral("错误:员工编号“01”已被使用，不能重复")},
            {"own number kept", one, QStringLiteral("01"), {}},
            {"free number", 0, QStringLiteral("02"), {}},
            {"unnumbered again", 0, QString(), QStringLiteral("错误:操作员编号不能为空!!!")},
        };
        // Each attempt gets a new name (op1, op2, …) so that only the number can cause a refusal.
        int n = 0;
        for (const Case& c : cases) {
            // Rows are counted before each attempt; a refused save must leave the count unchanged.
            const int before = db.scalar(QStringLiteral("select count(*) from kh_yhyinfo")).toInt();
            const QString got = test::errorOf([&] {
                SaveOperator(db, c.autoid, {c.no, QStringLiteral("op%1").arg(++n)});
            });
            QVERIFY2(got == c.refusal, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.label), got)));
            if (!c.refusal.isEmpty())
                QVERIFY2(db.scalar(QStringLiteral("select count(*) from kh_yhyinfo")).toInt() == before, c.label);
        }
        // After all attempts, the administrator's row is still the only one whose trimmed number
        // is '00'.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from kh_yhyinfo where trim(kh_no)='00'")).toInt(), 1);
        // The "own number kept" save renamed row `one` but left its number as 01.
        QCOMPARE(db.scalar(QStringLiteral("select kh_no from kh_yhyinfo where autoid=?"), {one}).toString(), QStringLiteral("01"));
    }

    // LoginThrottle reads time from the lambda, so the test moves `now` by hand. Each failed()
    // doubles the wait, starting at 1000 ms: 1000, 2000, 4000, 8000, 16000. The next doubling
    // would give 32000, which is capped at 30000, and the wait stays there.
    void wrongPasswordsSlowTheNextAttempt()
    {
        qint64 now = 1000;
        LoginThrottle th([&] { return now; });
        QCOMPARE(th.remainingMs(), qint64(0));
        const qint64 expected[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000};
        for (qint64 wait : expected) {
            th.failed();
            QCOMPARE(th.remainingMs(), wait);
            // Stepping to one millisecond before the deadline must leave 1; one more leaves 0. The
            // next failed() then happens exactly at that deadline.
            now += wait - 1;
            QCOMPARE(th.remainingMs(), qint64(1));   // not a moment earlier
            now += 1;
            QCOMPARE(th.remainingMs(), qint64(0));
        }
        // succeeded() clears the doubling, so the next failure waits 1000 ms again instead of
        // 30000.
        th.succeeded();
        th.failed();
        QCOMPARE(th.remainingMs(), qint64(1000));   // a good login starts again from nothing
    }

    // The server may log every statement (and logs a failed one anyway): a typed password
    // must never be among them, neither at login nor at its upgrade nor at a change.
    void typedPasswordsNeverReachTheServer()
    {
        // Only PostgreSQL is checked, because the slot reads the server's own log file through
        // SQL.
        if (test::backendUnderTest() != Backend::PostgreSQL)
            QSKIP("reads the PostgreSQL server's log");
        test::TestDb t;
        Db& db = t.db();
        // The timestamp makes the passwords and the probe unique, so text left in the log by an
        // earlier run cannot match.
        const qint64 stamp = QDateTime::currentMSecsSinceEpoch();
        const QString legacy = QStringLiteral("Klar%1").arg(stamp), wrong = QStringLiteral("Falsch%1").arg(stamp),
                      fresh = QStringLiteral("Neu%1").arg(stamp);
        const int id = addStaff(db, QStringLiteral("01"), QStringLiteral("Ma"), legacy, true);

        // The log is expected one level above the data directory, in "log"; pg_read_file is then
        // asked for that path.
        const QString logFile = db.scalar(QStringLiteral("select current_setting('data_directory') || '/../log'")).toString();
        const auto serverLog = [&] {
            return db.scalar(QStringLiteral("select pg_read_file(?)"), {logFile}).toString();
        };
        const QString probe = QStringLiteral("pm-log-probe-%1").arg(stamp);
        QString logged;
        // Any Error while turning statement logging on or reading the file leaves `logged` empty,
        // which leads to a skip rather than a failure.
        try {
            db.exec(QStringLiteral("SET log_statement = 'all'"));
            db.exec(QStringLiteral("select cast(? as text)"), {probe});
            logged = serverLog();
        } catch (const Error&) {
        }
        if (!logged.contains(probe))
            QSKIP("the server's log is not where the test cluster keeps it");

        // A wrong login, an upgrading login, a change and a login with the new password together
        // cover every path that handles a typed password.
        QCOMPARE(Login(db, QStringLiteral("Ma"), wrong).refusal, LoginResult::WrongPassword);
        QVERIFY(Login(db, QStringLiteral("Ma"), legacy).ok());     // upgraded to a hash here
        QVERIFY(storedOf(db, id).startsWith(QLatin1String("$argon2id$")));
        QVERIFY(ChangePassword(db, id, QStringLiteral("Ma"), legacy, fresh, fresh).ok);
        QVERIFY(Login(db, QStringLiteral("Ma"), fresh).ok());
        db.exec(QStringLiteral("select cast(? as text)"), {probe + QStringLiteral("-end")});

        logged = serverLog();
        QVERIFY(logged.contains(probe + QStringLiteral("-end")));
        // Only the log from the first probe onward is searched, so older entries in the same file
        // are ignored.
        const QString ours = logged.mid(logged.indexOf(probe));
        // The statements on kh_yhyinfo must appear in the log; otherwise the absence checks below
        // would pass without anything having been logged.
        QVERIFY(ours.contains(QStringLiteral("kh_yhyinfo")));
        for (const QString& typed : {legacy, wrong, fresh})
            QVERIFY2(!ours.contains(typed), qPrintable(typed));
        // Turns statement logging back off for this session.
        db.exec(QStringLiteral("SET log_statement = 'none'"));
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TstSecurity)
#include "tst_security.moc"
