#pragma once
// A client as start-up leaves it, on a fresh database: the data module DM, DbLink, the tool
// service, scripted message boxes and, unless the test logs someone in itself, an operator
// "测试员" holding the permissions the test asks for.
#include "app/datamodule.h"
#include "app/security/passwords.h"
#include "app/tool/toolui.h"
#include "support/dbcount.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/scripteddialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace pm::test {

struct ScreenEnvOptions {
    QStringList permissions{QStringLiteral("wpzl"), QStringLiteral("jqgzde")};
    bool loggedIn = true;   // false: nobody yet; the test calls loginAs or drives the login
    bool demo = false;      // the demo rows as well as the seed rows
};

class ScreenEnv {
public:
    using Options = ScreenEnvOptions;

    // Logged in as "测试员" with these permission keys.
    explicit ScreenEnv(const QStringList& permissions = Options().permissions)
        : ScreenEnv(Options{permissions, true, false})
    {
    }

    explicit ScreenEnv(const Options& options) : t_(options.demo, QStringLiteral("setup"))
    {
        dm_ = std::make_unique<TDM>(t_.settings());
        QString why;
        if (!dm_->adoc.open(&why))
            throw Error(QStringLiteral("cannot open the client connection: ") + why);
        dm_->connected = true;
        DM = dm_.get();
        // Owned by the globals as in the program: closing the main window frees them.
        DbLink = new tdblink;
        Tool = new TKVNTOOLUI(dm_->adoc);
        if (options.loggedIn) {
            const int id = addStaff(QStringLiteral("01"), QStringLiteral("测试员"));
            for (const QString& key : options.permissions)
                grant(id, key);
            loginAs(id);
        }
    }

    ~ScreenEnv()
    {
        delete CurrentOperator;
        CurrentOperator = nullptr;
        FreeSharedObjects();
        DM = nullptr;
    }

    ScreenEnv(const ScreenEnv&) = delete;
    ScreenEnv& operator=(const ScreenEnv&) = delete;

    // The program's own connection, DM->adoc.
    Db& db() { return dm_->adoc; }
    ScriptedDialogs& msgs() { return *dialogs_; }

    // A staff member (an operator unless told otherwise); an empty password means never set.
    int addStaff(const QString& no, const QString& name, const QString& password = QString(), bool isOperator = true)
    {
        return db().scalar(QStringLiteral("insert into kh_yhyinfo(kh_no,kh_xm,kh_lxdw,kh_qy,kh_ps,kh_isczy,kh_qx,kh_iscx,kh_isgly) "
                                          "values(?,?,'','',?,?,'',0,0) returning autoid"),
                           {no, name, password.isEmpty() ? QString(QLatin1String("")) : HashPassword(password),
                            isOperator ? 1 : 0})
            .toInt();
    }
    int adminId() { return db().scalar(QStringLiteral("select autoid from kh_yhyinfo where kh_no='00'")).toInt(); }
    // Grants a permission key, with its module and description from the permission list.
    void grant(int ryid, const QString& key)
    {
        db().execCount(QStringLiteral("insert into SYS_CZYQXB(ryid,mk,qxmc,zymc,qxzt) values(?, "
                                      "coalesce((select mkmc from sys_qxb where qxmc=?),''), ?, "
                                      "coalesce((select zymc from sys_qxb where qxmc=?),''), 1)"),
                       {ryid, key, key, key});
    }
    // Grants a key to the operator logged in, who holds it at once (as after a new login).
    void allow(const QString& key)
    {
        grant(CurrentOperator->autoid(), key);
        CurrentOperator->Reload();
    }
    void revokeAll(int ryid) { db().execCount(QStringLiteral("delete from SYS_CZYQXB where ryid=?"), {ryid}); }
    // Makes the staff member the current operator, as a login does.
    void loginAs(int autoid)
    {
        delete CurrentOperator;
        CurrentOperator = nullptr;
        auto op = std::make_unique<Tkh_yhyinfo>(dm_->adoc);
        op->LoadById(autoid);
        CurrentOperator = op.release();
    }

private:
    TestDb t_;
    std::unique_ptr<TDM> dm_;
    ScopedDialogs dialogs_;
};

// Types into a line edit as the user does, replacing what it holds: Latin keys one by one,
// Chinese as the input method commits it.
inline void typeInto(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(e, Qt::Key_Backspace);
        return;
    }
    QString run;
    const auto commit = [&] {
        if (run.isEmpty())
            return;
        QInputMethodEvent ev;
        ev.setCommitString(run);
        QApplication::sendEvent(e, &ev);
        run.clear();
    };
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            commit();
            QTest::keyClicks(e, QString(ch));
        } else {
            run += ch;
        }
    }
    commit();
}

inline QString q8(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace pm::test
