/*
 * Drives the security screens of the client through their widgets against a fixture database: the
 * login window, the first-password dialog, the operator list with its new, edit, delete and
 * permission actions, the settings grid, list export and the password-change command. Each slot
 * builds a fresh Globals fixture. Message boxes are wrapped in ScopedDialogs, so their kind,
 * caption and text can be compared afterwards. ModalScript answers modal windows by object name
 * with lambdas that type into child widgets and click buttons. Results are checked both in the
 * windows' data sets and by querying the tables directly, and CurrentOperator is the shared global
 * that a login fills.
 */
#include "shellfixture.h"

#include "app/security/login.h"
#include "app/security/ui/frm_czypsxg.h"
#include "app/security/ui/frm_login.h"
#include "app/security/ui/frm_xtpz.h"
#include "app/security/ui/frm_yhy.h"
#include "app/security/ui/frm_yhyqx.h"
#include "app/security/ui/security_screens.h"
#include "app/shell/frm_main.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/scripteddialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>

using namespace pm;
using namespace pm::test;
using Kind = ScriptedDialogs::Kind;

namespace {

// Expected text for every refused name: unknown, flagged as not allowed to log in, or empty.
// loginWindow compares it exactly, so it must match the screen's wording character for character.
const QString kUnknown = QStringLiteral("输入的用户名不存在,请重新输入");
// Expected text when a known name has the wrong password. Unlike kUnknown it comes in an info box
// with a caption, and the password box is cleared.
const QString kWrong = QStringLiteral("密码不正确，请重新录入!!!");

// Looks up an action by object name anywhere below w. A missing name only logs a warning and
// returns null, so callers that trigger the result straight away depend on the name existing.
QAction* action(QObject* w, const char* name)
{
    QAction* a = w->findChild<QAction*>(QString::fromLatin1(name));
    if (!a)
        qWarning("no action %s", name);
    return a;
}

// Ticks or unticks the state box of one permission row as a click on it does.
void tick(Tfrm_yhyqx& w, const QString& key, bool on)
{
    // The row is found by its key in the qxmc field. QVERIFY returns from this helper only, so a
    // missing key records a failure while the calling lambda goes on.
    DataSet& ds = w.rows();
    const int row = ds.find(QStringLiteral("qxmc"), key);
    QVERIFY(row >= 0);
    // Writing through the grid's model with CheckStateRole takes the same path as a click on the
    // box, so whatever the window does on a changed tick runs here too; a refused setData fails
    // the check.
    QAbstractItemModel* m = w.grid()->model();
    const int col = w.grid()->columnOf(QStringLiteral("qxzt"));
    QVERIFY(m->setData(m->index(row, col), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    // Lets queued work started by the change run before the caller reads the database.
    QCoreApplication::processEvents();
}

} // namespace

// QtTest runs these slots in order. Each slot starts its own Globals, so no slot relies on rows
// left by another.
class TstSecurityUi : public QObject {
    Q_OBJECT
private slots:
    // Uses four staff: two with passwords, one with none yet, and one flagged by the last argument
    // as not allowed to log in.
    void loginWindow()
    {
        Globals g;
        g.addStaff(QStringLiteral("01"), QStringLiteral("张工"), QStringLiteral("secret"));
        g.addStaff(QStringLiteral("02"), QStringLiteral("Wang"), QStringLiteral("Pw"));
        g.addStaff(QStringLiteral("03"), QStringLiteral("Li")); // no password yet
        g.addStaff(QStringLiteral("04"), QStringLiteral("clerk"), QStringLiteral("x"), false);
        ScopedDialogs dlg;
        ModalScript modal;
        // Li has no password, so reaching the first-password dialog is expected; the script
        // answers it with li-pw so that login can complete.
        answerFirstPassword(modal, QStringLiteral("li-pw"));

        // A separate window used only to inspect the name list, title and echo mode before any
        // attempt is made.
        Tfrm_login probe(DM->adoc);
        probe.show();
        QStringList listed;
        for (int i = 0; i < probe.nameBox()->count(); ++i)
            listed << probe.nameBox()->itemText(i);
        // Staff who may not log in are not offered; the administrator comes last.
        QCOMPARE(listed, (QStringList{QStringLiteral("张工"), QStringLiteral("Wang"), QStringLiteral("Li"), QStringLiteral("admin")}));
        QCOMPARE(probe.windowTitle(), QStringLiteral("用户登陆窗口"));
        QCOMPARE(probe.passwordBox()->echoMode(), QLineEdit::Password);

        // Each case gives the name and password typed and the operator name expected on success,
        // or null for a refusal. For refusals it also gives the expected message and box kind; the
        // kind is not read when loggedIn is set.
        const struct {
            const char* name;
            const char* password;
            const char* loggedIn;   // null: refused
            const QString* message;
            Kind kind;
        } cases[] = {
            {"nobody", "", nullptr, &kUnknown, Kind::Message},
            {"clerk", "x", nullptr, &kUnknown, Kind::Message},
            {"", "", nullptr, &kUnknown, Kind::Message},
            {"张工", "wrong", nullptr, &kWrong, Kind::Info},
            {"张工", "", nullptr, &kWrong, Kind::Info},
            {"wang", "pw", nullptr, &kWrong, Kind::Info},   // the password keeps its letter case
            {"wANG", "Pw", "Wang", nullptr, Kind::Info},    // the name does not
            {"张工", "secret", "张工", nullptr, Kind::Info},
            {"Li", "", "Li", nullptr, Kind::Info},          // a new operator: empty box, then sets one
        };
        // Each case gets a fresh window, a deleted CurrentOperator and a cleared dialog log, so a
        // success left over from one case cannot satisfy the next.
        for (const auto& c : cases) {
            const QString tag = QString::fromUtf8(c.name) + QLatin1Char('/') + QString::fromUtf8(c.password);
            delete CurrentOperator;
            CurrentOperator = nullptr;
            dlg->clear();
            Tfrm_login w(DM->adoc);
            w.show();
            // Types both boxes and submits; the returned dialog result is Accepted only when the
            // login went through.
            const int result = fillLogin(&w, QString::fromUtf8(c.name), QString::fromUtf8(c.password));
            if (c.loggedIn) {
                QVERIFY2(result == QDialog::Accepted, qPrintable(tag));
                QVERIFY(CurrentOperator);
                QCOMPARE(CurrentOperator->kh_xm(), QString::fromUtf8(c.loggedIn));
                QVERIFY2(dlg->entries().isEmpty(), qPrintable(tag));
            } else {
                // A refusal must leave the window open for another try, with exactly one message
                // logged.
                QVERIFY2(result != QDialog::Accepted && w.isVisible(), qPrintable(tag));
                QVERIFY(!CurrentOperator);
                QCOMPARE(dlg->entries().size(), 1);
                QCOMPARE(dlg->entries().first().kind, c.kind);
                QCOMPARE(dlg->entries().first().text, *c.message);
                if (c.kind == Kind::Info) {
                    QCOMPARE(dlg->entries().first().caption, QStringLiteral("提示"));
                    // A wrong password is not left in the box for the next try.
                    QVERIFY2(w.passwordBox()->text().isEmpty(), qPrintable(tag));
                }
            }
        }

        // Enter in the password box logs in.
        delete CurrentOperator;
        CurrentOperator = nullptr;
        Tfrm_login w(DM->adoc);
        w.show();
        // setEditText fills the combo's edit field as typing does, without picking an entry from
        // the list.
        w.nameBox()->setEditText(QStringLiteral("Wang"));
        w.passwordBox()->setText(QStringLiteral("Pw"));
        // No fillLogin here: Return in the password box must submit on its own, and the Accepted
        // result proves it did.
        QTest::keyClick(w.passwordBox(), Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(CurrentOperator->kh_xm(), QStringLiteral("Wang"));
        // The permissions come with the operator.
        QVERIFY(!CurrentOperator->HasPermission(QStringLiteral("wpzl")));
    }

    // One wrong password makes the next attempt wait. The throttle counts the failure, and a
    // success resets the count to zero.
    void wrongPasswordDelaysTheNextAttempt()
    {
        Globals g;
        g.addStaff(QStringLiteral("01"), QStringLiteral("张工"), QStringLiteral("secret"));
        ScopedDialogs dlg;
        Tfrm_login w(DM->adoc);
        w.show();
        QVERIFY(fillLogin(&w, QStringLiteral("张工"), QStringLiteral("guess")) != QDialog::Accepted);
        QCOMPARE(w.throttle().failures(), 1);
        // Times the correct second attempt: with one failure on record it must take at least 900
        // ms, and the measured value is printed if it does not.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(fillLogin(&w, QStringLiteral("张工"), QStringLiteral("secret")), int(QDialog::Accepted));
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(w.throttle().failures(), 0);
        // Only the first attempt's message appears; the delayed success shows nothing.
        QCOMPARE(dlg->texts(), QStringList{kWrong});
    }

    // Nobody works without a password: the first login goes on only once one is stored.
    void firstLoginSetsPassword()
    {
        Globals g;
        ScopedDialogs dlg;
        ModalScript modal;
        // Pairs typed per OK press: empty (refused as empty), then a/b (refused as a mismatch),
        // then root/root. The script stops at the first Accepted result and otherwise clicks
        // cancel once the list runs out.
        QStringList typed{QString(), QStringLiteral("a"), QStringLiteral("root")};
        QStringList confirmed{QString(), QStringLiteral("b"), QStringLiteral("root")};
        // The lambda captures typed and confirmed by reference and reads them only when the dialog
        // appears, so reassigning them below changes what later logins type.
        modal.on(QStringLiteral("frm_szmm"), [&](QDialog* d) {
            for (int i = 0; i < typed.size(); ++i) {
                child<QLineEdit>(d, "edtNew")->setText(typed[i]);
                child<QLineEdit>(d, "edtConfirm")->setText(confirmed[i]);
                child<QPushButton>(d, "btn_ok")->click();
                if (d->result() == QDialog::Accepted)
                    return d->result();
            }
            click(d, "btn_cancel");
            return d->result();
        });
        // Reads the stored password field of the administrator, number 00, straight from the
        // table.
        const auto stored = [&] {
            return g.db().scalar(QStringLiteral("select kh_ps from kh_yhyinfo where kh_no='00'")).toString();
        };

        // Cancelled after two refusals: not logged in, still no password.
        const QStringList firstTwoOnly{typed[0], typed[1]};
        // Only the two refused pairs are left, so the loop runs out and the script cancels. The
        // loop length comes from typed alone.
        typed = firstTwoOnly;
        {
            Tfrm_login w(DM->adoc);
            w.show();
            // Admin with an empty password box: the account has no password yet, which leads to
            // the first-password dialog.
            QVERIFY(fillLogin(&w, QStringLiteral("admin"), QString()) != QDialog::Accepted);
            QVERIFY(!CurrentOperator);
            QVERIFY(w.passwordBox()->text().isEmpty());
        }
        // Both refusals were shown, in order, before the cancel; the cancel added no message of
        // its own.
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("密码不能为空!!!"), QStringLiteral("现密码与确认密码不一致!!!")}));
        QCOMPARE(stored(), QString());

        // Set: logged in, only the hash stored, and the new password is the one that counts.
        typed = QStringList{QStringLiteral("root")};
        confirmed = QStringList{QStringLiteral("root")};
        dlg->clear();
        {
            Tfrm_login w(DM->adoc);
            w.show();
            // This time the single pair root/root is accepted on the first press, so the login
            // completes.
            QCOMPARE(fillLogin(&w, QStringLiteral("admin"), QString()), int(QDialog::Accepted));
        }
        QVERIFY(CurrentOperator);
        QVERIFY(dlg->entries().isEmpty());
        // The stored field starts with the argon2id prefix, so the text that was typed is not what
        // was kept.
        QVERIFY(stored().startsWith(QStringLiteral("$argon2id$")));
        // Once a password is set, an empty box counts as a wrong password instead of a request to
        // set one.
        QCOMPARE(Login(g.db(), QStringLiteral("admin"), QString()).refusal, LoginResult::WrongPassword);
        QVERIFY(Login(g.db(), QStringLiteral("admin"), QStringLiteral("root")).ok());
        QVERIFY(!Login(g.db(), QStringLiteral("admin"), QStringLiteral("root")).mustSetPassword);

        // A password set meanwhile by another client stands.
        const PasswordChangeResult late = SetFirstPassword(g.db(), g.adminId(), QStringLiteral("x"), QStringLiteral("x"));
        // SetFirstPassword refuses because a password already exists, and root still logs in
        // afterwards.
        QVERIFY(!late.ok);
        QVERIFY(Login(g.db(), QStringLiteral("admin"), QStringLiteral("root")).ok());
    }

    // With the administrator logged in and row 00 current, edit and delete each show a refusal and
    // open no form.
    void administratorRowIsProtected()
    {
        Globals g;
        g.addStaff(QStringLiteral("01"), QStringLiteral("张工"));
        g.loginAs(g.adminId());
        ScopedDialogs dlg;
        ModalScript modal;
        Tfrm_yhy w(DM->adoc);
        // Two rows: the fixture's administrator and the one staff member added above.
        QCOMPARE(w.rows().recordCount(), 2);
        // The password hashes never reach the client's list.
        QVERIFY(w.rows().hasField(QStringLiteral("kh_xm")));
        QVERIFY(!w.rows().hasField(QStringLiteral("kh_ps")));
        QVERIFY(w.rows().locate(QStringLiteral("kh_no"), QStringLiteral("00")));
        action(&w, "actEdit")->trigger();
        action(&w, "actDelete")->trigger();
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("管理员不能编辑!!!"), QStringLiteral("管理员不能删除")}));
        for (const auto& e : dlg->entries()) {
            QCOMPARE(e.kind, Kind::Info);
            QCOMPARE(e.caption, QStringLiteral("提示"));
        }
        // modal.shown lists every modal window that opened through the script; empty means neither
        // action reached a form.
        QVERIFY(modal.shown.isEmpty());
        QCOMPARE(g.db().scalar(QStringLiteral("select count(*) from kh_yhyinfo where kh_no='00'")).toInt(), 1);
    }

    void deleteOperator()
    {
        Globals g;
        const int zhang = g.addStaff(QStringLiteral("01"), QStringLiteral("张工"));
        g.grant(zhang, QStringLiteral("wpzl"));
        ScopedDialogs dlg;
        Tfrm_yhy w(DM->adoc);
        QVERIFY(w.rows().locate(QStringLiteral("autoid"), zhang));

        // The delete confirmation is answered no first: the row stays in both the grid and the
        // table.
        dlg->answer(false);
        action(&w, "actDelete")->trigger();
        QCOMPARE(dlg->texts(), QStringList{QStringLiteral("是否删除当前记录")});
        QCOMPARE(w.rows().recordCount(), 2);
        QCOMPARE(g.db().scalar(QStringLiteral("select count(*) from kh_yhyinfo where autoid=?"), {zhang}).toInt(), 1);

        dlg->clear();
        // Answered yes: the row leaves both the grid and the table, and a success info follows.
        // The current row falls back to 00, the only row left.
        dlg->answer(true);
        action(&w, "actDelete")->trigger();
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("是否删除当前记录"), QStringLiteral("删除成功!!!")}));
        QCOMPARE(dlg->entries().last().caption, QStringLiteral("提示"));
        QCOMPARE(w.rows().recordCount(), 1);
        QCOMPARE(w.rows().asString(QStringLiteral("kh_no")), QStringLiteral("00"));
        QCOMPARE(g.db().scalar(QStringLiteral("select count(*) from kh_yhyinfo where autoid=?"), {zhang}).toInt(), 0);
        // Its permission rows stay behind.
        QCOMPARE(g.db().scalar(QStringLiteral("select count(*) from SYS_CZYQXB where ryid=?"), {zhang}).toInt(), 1);

        // The list emptied behind the window's back.
        g.db().execCount(QStringLiteral("delete from kh_yhyinfo"));
        // A window opened on the emptied table: delete reports that there is nothing to delete,
        // while rights and edit return without any message.
        Tfrm_yhy empty(DM->adoc);
        dlg->clear();
        action(&empty, "actDelete")->trigger();
        QCOMPARE(dlg->texts(), QStringList{QStringLiteral("没有要删除的记录")});
        dlg->clear();
        action(&empty, "actRights")->trigger();
        action(&empty, "actEdit")->trigger();
        QVERIFY(dlg->entries().isEmpty());
    }

    // An operator without number or name is refused before anything is stored.
    void blankOperatorRefused()
    {
        Globals g;
        ScopedDialogs dlg;
        ModalScript modal;
        QStringList refusals;
        // One visit to the form tries three entries in turn: both empty, a number with a name of
        // one space, and a name without a number. The log is cleared before each press so every
        // refusal is collected on its own.
        modal.on(QStringLiteral("frm_yhydj"), [&](QDialog* d) -> int {
            const QList<QPair<QString, QString>> entries{{QString(), QString()}, {QStringLiteral("07"), QStringLiteral(" ")},
                                                         {QString(), QStringLiteral("赵")}};
            for (const auto& [no, name] : entries) {
                dlg->clear();
                child<QLineEdit>(d, "edtNo")->setText(no);
                child<QLineEdit>(d, "edtName")->setText(name);
                click(d, "btnOk");
                // Appends whatever this press showed, so a press with no message or with two would
                // throw the comparison below out of line.
                refusals << dlg->texts();
            }
            click(d, "btnCancel");
            return d->result();
        });
        const int before = g.db().scalar(QStringLiteral("select count(*) from kh_yhyinfo")).toInt();
        Tfrm_yhy w(DM->adoc);
        action(&w, "actNew")->trigger();
        // The number is checked before the name: the third entry gets the number message, and the
        // second shows that a name of only spaces counts as empty.
        QCOMPARE(refusals, (QStringList{QStringLiteral("错误:操作员编号不能为空!!!"), QStringLiteral("错误:操作员姓名不能为空!!!"),
                                        QStringLiteral("错误:操作员编号不能为空!!!")}));
        QCOMPARE(g.db().scalar(QStringLiteral("select count(*) from kh_yhyinfo")).toInt(), before);
    }

    void newAndEditOperator()
    {
        Globals g;
        ScopedDialogs dlg;
        ModalScript modal;
        int saves = 0;
        // Two operators typed one after the other, then "取消".
        bool defaults = false;
        // Records whether a new form opens with the operator box ticked and the administrator box
        // clear. Numbers 05 and 06 and the phone endings 0 and 1 come from the loop index. A
        // successful save clears the form for the next entry; if the name is still there, the
        // script stops early and saves stays below 2.
        modal.on(QStringLiteral("frm_yhydj"), [&](QDialog* d) -> int {
            defaults = child<QCheckBox>(d, "chkOperator")->isChecked() && !child<QCheckBox>(d, "chkAdmin")->isChecked();
            const QStringList names{QStringLiteral("新人"), QStringLiteral("Zhou")};
            for (int i = 0; i < names.size(); ++i) {
                child<QLineEdit>(d, "edtNo")->setText(QStringLiteral("0%1").arg(i + 5));
                child<QLineEdit>(d, "edtName")->setText(names[i]);
                child<QLineEdit>(d, "edtPhone")->setText(QStringLiteral("1390000000%1").arg(i));
                click(d, "btnOk");
                ++saves;
                // Ready for the next one.
                if (!child<QLineEdit>(d, "edtName")->text().isEmpty())
                    return int(QDialog::Accepted);
            }
            click(d, "btnCancel");
            return d->result();
        });
        Tfrm_yhy w(DM->adoc);
        action(&w, "actNew")->trigger();
        QVERIFY(defaults);
        QCOMPARE(saves, 2);
        // Each save shows one success message while the form stays open until cancel.
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("保存成功!!!"), QStringLiteral("保存成功!!!")}));
        // The administrator plus the two new rows. The grid's current row is the one saved last.
        QCOMPARE(w.rows().recordCount(), 3);
        QCOMPARE(w.rows().asString(QStringLiteral("kh_xm")), QStringLiteral("Zhou")); // the last row
        // The first new operator as stored: no password yet, operator flag 1, administrator flag
        // 0, and the typed phone in kh_lxdw.
        QSqlQuery q = g.db().exec(QStringLiteral("select kh_ps,kh_isczy,kh_isgly,kh_lxdw,autoid from kh_yhyinfo where kh_xm=?"),
                                  {QStringLiteral("新人")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString());
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toInt(), 0);
        QCOMPARE(q.value(3).toString(), QStringLiteral("13900000000"));
        const int id = q.value(4).toInt();
        // Finishes the query before more statements run on the same connection.
        q.finish();

        // A new operator logs in with an empty password box and sets a password first.
        answerFirstPassword(modal, QStringLiteral("mine"));
        {
            // An empty password box for the new operator leads through the first-password dialog,
            // which the script answers with mine.
            Tfrm_login login(DM->adoc);
            login.show();
            QCOMPARE(fillLogin(&login, QStringLiteral("新人"), QString()), int(QDialog::Accepted));
        }

        // Edit keeps the password the operator has set meanwhile.
        const QString hash = HashPassword(QStringLiteral("mine"));
        // Overwrites the stored password with a known hash so the check after the edit can compare
        // it exactly. The edit form must not write the password field back.
        g.db().execCount(QStringLiteral("update kh_yhyinfo set kh_ps=? where autoid=?"), {hash, id});
        QString shownName;
        modal.on(QStringLiteral("frm_yhydj"), [&](QDialog* d) -> int {
            shownName = child<QLineEdit>(d, "edtName")->text();
            child<QLineEdit>(d, "edtPhone")->setText(QStringLiteral("021-1"));
            click(d, "btnOk");
            return d->result();
        });
        dlg->clear();
        // Makes the new operator the current row so edit opens on it.
        QVERIFY(w.rows().locate(QStringLiteral("autoid"), id));
        action(&w, "actEdit")->trigger();
        QCOMPARE(shownName, QStringLiteral("新人"));
        QCOMPARE(dlg->texts(), QStringList{QStringLiteral("保存成功!!!")});
        // The row keeps its autoid, so the edit updated in place rather than inserting a new row.
        QCOMPARE(w.rows().asInt(QStringLiteral("autoid")), id);
        QCOMPARE(w.rows().asString(QStringLiteral("kh_lxdw")), QStringLiteral("021-1"));
        QCOMPARE(g.db().scalar(QStringLiteral("select kh_ps from kh_yhyinfo where autoid=?"), {id}).toString(), hash);

        // A refused save keeps the typed values and the window open.
        bool kept = false;
        // A duplicate name that differs only in case must be refused with an error box, keep the
        // typed text and leave the form visible. kept is captured before cancel is clicked.
        modal.on(QStringLiteral("frm_yhydj"), [&](QDialog* d) -> int {
            child<QLineEdit>(d, "edtNo")->setText(QStringLiteral("09"));
            child<QLineEdit>(d, "edtName")->setText(QStringLiteral("ZHOU")); // names are unique ignoring case
            click(d, "btnOk");
            kept = child<QLineEdit>(d, "edtName")->text() == QStringLiteral("ZHOU") && d->isVisible();
            click(d, "btnCancel");
            return d->result();
        });
        dlg->clear();
        action(&w, "actNew")->trigger();
        QVERIFY(kept);
        QCOMPARE(dlg->entries().size(), 1);
        QCOMPARE(dlg->entries().first().kind, Kind::Error);
        QVERIFY(dlg->lastText().startsWith(QStringLiteral("错误:")));
        // Still three rows: the refused save stored nothing.
        QCOMPARE(g.db().scalar(QStringLiteral("select count(*) from kh_yhyinfo")).toInt(), 3);
    }

    // "权限" adds what is missing, unticked; ticks are written at once; "重新设置" then "权限"
    // shows everything unticked again.
    void permissionWindow()
    {
        Globals g;
        const int zhang = g.addStaff(QStringLiteral("01"), QStringLiteral("张工"));
        g.grant(zhang, QStringLiteral("kczk"));
        // The number of permission keys defined; the window lists one row per key.
        const int keys = g.db().scalar(QStringLiteral("select count(*) from sys_qxb")).toInt();
        // Keys held by this operator with state 1, sorted by name and read straight from the
        // table.
        auto granted = [&] {
            QStringList out;
            QSqlQuery q = g.db().exec(QStringLiteral("select qxmc from SYS_CZYQXB where ryid=? and qxzt=1 order by qxmc"), {zhang});
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        ScopedDialogs dlg;
        ModalScript modal;
        Tfrm_yhy w(DM->adoc);
        QVERIFY(w.rows().locate(QStringLiteral("autoid"), zhang));

        // The checks run in an inner void lambda because QCOMPARE and QVERIFY return without a
        // value on failure, which an int-returning lambda cannot do. The close button is clicked
        // either way.
        modal.on(QStringLiteral("frm_yhyqx"), [&](QDialog* d) -> int {
            [&] {
            auto* qx = static_cast<Tfrm_yhyqx*>(d);
            QCOMPARE(child<QLineEdit>(d, "edtNo")->text(), QStringLiteral("01"));
            QCOMPARE(child<QLineEdit>(d, "edtName")->text(), QStringLiteral("张工"));
            // Every key is listed even though only kczk has a stored row, and only that one is
            // ticked.
            QCOMPARE(qx->rows().recordCount(), keys);
            int ticked = 0;
            for (int r = 0; r < qx->rows().recordCount(); ++r)
                ticked += qx->rows().value(r, QStringLiteral("qxzt")).toInt();
            QCOMPARE(ticked, 1);
            // The module shows once per group.
            const int mkCol = qx->grid()->columnOf(QStringLiteral("mk"));
            QStringList shownModules;
            for (int r = 0; r < qx->rows().recordCount(); ++r) {
                const QString t = qx->grid()->model()->index(r, mkCol).data().toString();
                if (!t.isEmpty())
                    shownModules << t;
            }
            // The non-empty module cells are all distinct, so each module name appears on one row
            // of its group only.
            QCOMPARE(shownModules.size(), int(QSet<QString>(shownModules.begin(), shownModules.end()).size()));
            // Ticks wpzl and clears kczk; the table already reflects both before the window
            // closes.
            tick(*qx, QStringLiteral("wpzl"), true);
            tick(*qx, QStringLiteral("kczk"), false);
            // Written at once, before the window closes.
            QCOMPARE(granted(), QStringList{QStringLiteral("wpzl")});
            tick(*qx, QStringLiteral("ryxx"), true);
            }();
            click(d, "btnClose");
            return d->result();
        });
        action(&w, "actRights")->trigger();
        QCOMPARE(modal.shown, QStringList{QStringLiteral("frm_yhyqx")});
        QCOMPARE(granted(), (QStringList{QStringLiteral("ryxx"), QStringLiteral("wpzl")}));
        // After the visit every key has a row for this operator, ticked or not.
        QCOMPARE(g.db().scalar(QStringLiteral("select count(*) from SYS_CZYQXB where ryid=?"), {zhang}).toInt(), keys);

        // "全选" grants all.
        modal.on(QStringLiteral("frm_yhyqx"), [&](QDialog* d) -> int {
            // Select-all must tick every row of the window's data set. Any unticked row returns -1
            // without closing the window.
            click(d, "btnSelectAll");
            auto* qx = static_cast<Tfrm_yhyqx*>(d);
            for (int r = 0; r < qx->rows().recordCount(); ++r)
                if (qx->rows().value(r, QStringLiteral("qxzt")).toInt() != 1)
                    return -1;
            click(d, "btnClose");
            return d->result();
        });
        action(&w, "actRights")->trigger();
        QCOMPARE(granted().size(), keys);

        // "重新设置" removes the rows and closes; the next "权限" shows them all unticked.
        modal.on(QStringLiteral("frm_yhyqx"), [&](QDialog* d) -> int {
            // Reset removes this operator's rows and closes the window itself, so the script
            // clicks nothing else.
            click(d, "btnReset");
            return d->result();
        });
        action(&w, "actRights")->trigger();
        QCOMPARE(g.db().scalar(QStringLiteral("select count(*) from SYS_CZYQXB where ryid=?"), {zhang}).toInt(), 0);
        int unticked = -1;
        // Counts the unticked rows when the window reopens after the reset, then returns Rejected
        // without clicking anything.
        modal.on(QStringLiteral("frm_yhyqx"), [&](QDialog* d) -> int {
            auto* qx = static_cast<Tfrm_yhyqx*>(d);
            unticked = 0;
            for (int r = 0; r < qx->rows().recordCount(); ++r)
                unticked += qx->rows().value(r, QStringLiteral("qxzt")).toInt() == 0 ? 1 : 0;
            return int(QDialog::Rejected);
        });
        action(&w, "actRights")->trigger();
        QCOMPARE(unticked, keys);
        QVERIFY(granted().isEmpty());
        // None of the permission actions showed a message.
        QVERIFY(dlg->entries().isEmpty());

        // The operator takes the change at its next reload.
        g.loginAs(zhang);
        // loginAs loads the operator again from the table, where the reset left no permissions.
        QVERIFY(!CurrentOperator->HasPermission(QStringLiteral("wpzl")));
    }

    void settingsWindow()
    {
        Globals g;
        ScopedDialogs dlg;
        Tfrm_xtpz w(DM->adoc);
        QCOMPARE(w.windowTitle(), QStringLiteral("系统配置"));
        // The fixture's settings table holds four parameter rows.
        QCOMPARE(w.rows().recordCount(), 4);
        QAbstractItemModel* m = w.grid()->model();
        const int value = w.grid()->columnOf(QStringLiteral("SVALUE"));
        // Only the value column may be edited; ID, name and description are read-only, checked on
        // row 0.
        for (const char* field : {"ID", "SNAME", "SMC"})
            QVERIFY(!(m->flags(m->index(0, w.grid()->columnOf(QString::fromLatin1(field)))) & Qt::ItemIsEditable));
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{QStringLiteral("编号"), QStringLiteral("参数名称"), QStringLiteral("参数说明"),
                                      QStringLiteral("参数值")}));
        const int row = w.rows().find(QStringLiteral("SNAME"), QStringLiteral("gxzdshf"));
        QVERIFY(m->flags(m->index(row, value)) & Qt::ItemIsEditable);
        // Writes 1 through the model's edit role. Closing the window then leaves it stored, as the
        // database check after the close shows.
        QVERIFY(m->setData(m->index(row, value), QStringLiteral("1"), Qt::EditRole));
        w.show();
        child<QPushButton>(&w, "btnClose")->click();
        QCOMPARE(g.db().scalar(QStringLiteral("select SVALUE from SYS_CS where SNAME='gxzdshf'")).toInt(), 1);
        QVERIFY(dlg->entries().isEmpty());
        // The operator reads it at its next load.
        g.loginAs(g.adminId());
        // gxzdshf() returns the stored parameter as a whole number.
        QCOMPARE(CurrentOperator->gxzdshf(), 1);

        // A value that is no whole number is refused, never cut to one; the stored one stays.
        Tfrm_xtpz again(DM->adoc);
        again.show();
        QAbstractItemModel* m2 = again.grid()->model();
        const int row2 = again.rows().find(QStringLiteral("SNAME"), QStringLiteral("gxzdshf"));
        // Refused as it is typed: a whole-number column never turns 2.5 into 3.
        QVERIFY(!m2->setData(m2->index(row2, value), QStringLiteral("2.5"), Qt::EditRole));
        child<QPushButton>(&again, "btnClose")->click();
        QCOMPARE(dlg->texts(), QStringList{QStringLiteral("错误:参数值必须是整数")});
        QCOMPARE(g.db().scalar(QStringLiteral("select SVALUE from SYS_CS where SNAME='gxzdshf'")).toInt(), 1);
    }

    // Exporting with a chosen path in a temporary folder must create the file and raise no dialog
    // that the script did not expect.
    void printAndExportOfTheList()
    {
        Globals g;
        ScopedDialogs dlg;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("staff.xlsx"));
        // The file name handed out when the export asks where to save.
        dlg->choosePath(path);
        Tfrm_yhy w(DM->adoc);
        action(&w, "actExport")->trigger();
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(dlg->unexpected().isEmpty());
    }

    void passwordChange()
    {
        Globals g;
        const int id = g.addStaff(QStringLiteral("01"), QStringLiteral("张工"), QStringLiteral("old"));
        g.loginAs(id);
        // Registers the security screens so that ExecuteCommand finds the password-change form by
        // its command id.
        RegisterSecurityScreens();
        ScopedDialogs dlg;
        ModalScript modal;
        // Fills all four boxes and presses save, one attempt per call.
        auto fill = [](QDialog* d, const QString& name, const QString& oldPw, const QString& newPw, const QString& confirm) {
            child<QLineEdit>(d, "edtOperator")->setText(name);
            child<QLineEdit>(d, "edtOld")->setText(oldPw);
            child<QLineEdit>(d, "edtNew")->setText(newPw);
            child<QLineEdit>(d, "edtConfirm")->setText(confirm);
            click(d, "btnSave");
        };
        modal.on(QStringLiteral("frm_czypsxg"), [&](QDialog* d) -> int {
            // Checked in a void lambda for the same reason as in permissionWindow.
            [&] {
                QCOMPARE(d->windowTitle(), QStringLiteral("操作员密码更改"));
                QCOMPARE(child<QLineEdit>(d, "edtOperator")->text(), QStringLiteral("张工"));
                for (const char* box : {"edtOld", "edtNew", "edtConfirm"})
                    QCOMPARE(child<QLineEdit>(d, box)->echoMode(), QLineEdit::Password);
            }();
            // First try: wrong old password. Second try: the old password padded with spaces and
            // new passwords that do not match; it shows the mismatch message, not the old-password
            // one.
            fill(d, QStringLiteral("张工二"), QStringLiteral("wrong"), QStringLiteral("n1"), QStringLiteral("n1"));
            fill(d, QStringLiteral("张工二"), QStringLiteral(" old "), QStringLiteral("n1"), QStringLiteral("n2"));
            // If the form closed after a refusal, the script ends here and the success message
            // never appears.
            if (!d->isVisible())
                return -1;
            fill(d, QStringLiteral("张工二"), QStringLiteral("old"), QStringLiteral("n1"), QStringLiteral("n1"));
            return d->result();
        });
        Tfrm_main main;
        main.show();
        // Runs the command as the menu does. Both the status label and CurrentOperator then carry
        // the new name.
        QVERIFY(ExecuteCommand(QStringLiteral("Tfrm_czypsxg")));
        QCOMPARE(child<QLabel>(&main, "pnlOperator")->text(), QStringLiteral("操作员：张工二"));
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("原密码输入有误"), QStringLiteral("现密码与确认密码不一致!!!"),
                                            QStringLiteral("用户及密码更改成功!!!")}));
        for (const auto& e : dlg->entries())
            QCOMPARE(e.caption, QStringLiteral("提示"));
        QCOMPARE(CurrentOperator->kh_xm(), QStringLiteral("张工二"));
        const QString stored = g.db().scalar(QStringLiteral("select kh_ps from kh_yhyinfo where autoid=?"), {id}).toString();
        // The stored value verifies against n1.
        QVERIFY(VerifyPassword(QStringLiteral("n1"), stored));
        // Stored as a hash, never as typed (a random hash may happen to contain the two letters).
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(stored != QStringLiteral("n1"));

        // Cancelled after typing a new name: nothing changes, in the database or in memory.
        modal.on(QStringLiteral("frm_czypsxg"), [&](QDialog* d) -> int {
            child<QLineEdit>(d, "edtOperator")->setText(QStringLiteral("别名"));
            click(d, "btnCancel");
            return d->result();
        });
        dlg->clear();
        ExecuteCommand(QStringLiteral("Tfrm_czypsxg"));
        QVERIFY(dlg->entries().isEmpty());
        QCOMPARE(CurrentOperator->kh_xm(), QStringLiteral("张工二"));
        QCOMPARE(g.db().scalar(QStringLiteral("select kh_xm from kh_yhyinfo where autoid=?"), {id}).toString(),
                 QStringLiteral("张工二"));
        main.close();
    }
};

// Builds the application object the widgets need and runs every private slot in order.
QTEST_MAIN(TstSecurityUi)
#include "tst_security_ui.moc"
