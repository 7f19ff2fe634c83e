#pragma once
// What the shell and operator window tests share: the program's globals on a fresh database,
// staff members, and a modal handler that answers each window by its object name.
#include "app/datamodule.h"
#include "app/security/passwords.h"
#include "app/shell/commands.h"
#include "app/shell/screens.h"
#include "platform/widgets/modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QtTest>
#include <functional>

namespace pm::test {

// DM, Tool and DbLink as start-up makes them, on a fresh database. The fixture's own
// connection (db()) is for setting up and checking; the program works on DM->adoc.
class Globals {
public:
    Globals() : t_(false, QStringLiteral("fixture"))
    {
        DM = new TDM(t_.settings());
        QString why;
        if (!DM->adoc.open(&why))
            qFatal("cannot open adoc: %s", qPrintable(why));
        DM->connected = true;
        Tool = new TKVNTOOLUI(DM->adoc);
        DbLink = new tdblink;
    }
    ~Globals()
    {
        delete CurrentOperator;
        CurrentOperator = nullptr;
        FreeSharedObjects();
        delete DM;
        DM = nullptr;
    }
    Db& db() { return t_.db(); }
    ConnectionSettings settings() const { return t_.settings(); }

    // A staff member; password empty means never set.
    int addStaff(const QString& no, const QString& name, const QString& password = QString(), bool isOperator = true)
    {
        return db().scalar(QStringLiteral("insert into kh_yhyinfo(kh_no,kh_xm,kh_lxdw,kh_qy,kh_ps,kh_isczy,kh_qx,kh_iscx,kh_isgly) "
                                          "values(?,?,'','',?,?,'',0,0) returning autoid"),
                           {no, name, password.isEmpty() ? QString(QLatin1String("")) : HashPassword(password),
                            isOperator ? 1 : 0})
            .toInt();
    }
    int adminId() { return db().scalar(QStringLiteral("select autoid from kh_yhyinfo where kh_no='00'")).toInt(); }
    void grant(int ryid, const QString& key)
    {
        db().execCount(QStringLiteral("insert into SYS_CZYQXB(ryid,mk,qxmc,zymc,qxzt) select ?,mkmc,qxmc,zymc,1 from sys_qxb where qxmc=?"),
                       {ryid, key});
    }
    void revokeAll(int ryid) { db().execCount(QStringLiteral("delete from SYS_CZYQXB where ryid=?"), {ryid}); }
    // Makes the operator current, as a login would.
    void loginAs(int autoid)
    {
        delete CurrentOperator;
        CurrentOperator = new Tkh_yhyinfo(DM->adoc);
        CurrentOperator->LoadById(autoid);
    }

private:
    TestDb t_;
};

// Answers modal windows by object name; a window with no script is recorded and cancelled.
class ModalScript {
public:
    using Answer = std::function<int(QDialog*)>;
    ModalScript()
        : guard_([this](QDialog* d) {
              shown << d->objectName();
              const Answer a = answers_.value(d->objectName());
              if (!a)
                  return int(QDialog::Rejected);
              return a(d);
          })
    {
    }
    void on(const QString& objectName, Answer a) { answers_.insert(objectName, std::move(a)); }
    QStringList shown;

private:
    QHash<QString, Answer> answers_;
    ScopedModalHandler guard_;
};

template <class T>
T* child(QObject* parent, const char* name)
{
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qWarning("no %s named %s", T::staticMetaObject.className(), name);
    return w;
}

inline void click(QObject* parent, const char* name)
{
    QPushButton* b = child<QPushButton>(parent, name);
    QVERIFY(b);
    b->click();
}

// Types into the login window and clicks "登录(&L)"; the window's result.
inline int fillLogin(QDialog* d, const QString& name, const QString& password)
{
    child<QComboBox>(d, "cbName")->setEditText(name);
    child<QLineEdit>(d, "edtPassword")->setText(password);
    child<QPushButton>(d, "btnLogin")->click();
    return d->result();
}

// Screens registered by a test are taken away again, so the next test starts clean.
class FakeScreens {
public:
    ~FakeScreens()
    {
        for (const QString& id : ids_)
            RegisterScreen(id, {});
    }
    void add(const QString& id, std::function<void()> f)
    {
        ids_ << id;
        RegisterScreen(id, std::move(f));
    }
    // An opener per command that only counts its calls.
    void countAll()
    {
        for (const Command& c : Commands())
            add(c.id, [this, id = c.id] { ++calls[id]; });
    }
    QHash<QString, int> calls;

private:
    QStringList ids_;
};

} // namespace pm::test
