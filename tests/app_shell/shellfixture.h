#pragma once
// What the shell and operator window tests share besides the screen environment (the
// program's globals on a fresh database, staff members) and the modal windows answered by name.
#include "app/shell/commands.h"
#include "app/shell/screens.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/screenenv.h"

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

// The program's globals on a fresh database with nobody logged in yet: the tests add staff,
// log one in or drive the login window themselves.
struct Globals : ScreenEnv {
    Globals() : ScreenEnv(Options{{}, false}) {}
};

// Types into the login window and clicks "登录(&L)"; the window's result.
inline int fillLogin(QDialog* d, const QString& name, const QString& password)
{
    child<QComboBox>(d, "cbName")->setEditText(name);
    child<QLineEdit>(d, "edtPassword")->setText(password);
    child<QPushButton>(d, "btnLogin")->click();
    return d->result();
}

// The first login of an operator without a password sets one in "设置密码".
inline void answerFirstPassword(ModalScript& modal, const QString& password)
{
    modal.on(QStringLiteral("frm_szmm"), [password](QDialog* d) {
        child<QLineEdit>(d, "edtNew")->setText(password);
        child<QLineEdit>(d, "edtConfirm")->setText(password);
        child<QPushButton>(d, "btn_ok")->click();
        return d->result();
    });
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
