#pragma once
// A logged-in client on a fresh database: the data module, DbLink, the tool service, an
// operator with the permissions a test asks for and scripted message boxes.
#include "app/datamodule.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/scripteddialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace pm::test {

class ScreenEnv {
public:
    explicit ScreenEnv(const QStringList& permissions = {QStringLiteral("wpzl"), QStringLiteral("jqgzde")})
        : t_(false, QStringLiteral("setup"))
    {
        dm_ = std::make_unique<TDM>(t_.settings());
        QString why;
        if (!dm_->adoc.open(&why))
            throw Error(QStringLiteral("cannot open the client connection: ") + why);
        DM = dm_.get();
        DbLink = &link_;
        tool_ = std::make_unique<TKVNTOOL>(dm_->adoc);
        Tool = tool_.get();
        const int id = db().scalar(QStringLiteral("insert into kh_yhyinfo(kh_no, kh_xm, kh_ps, kh_isczy, kh_isgly) "
                                                  "values('01', '测试员', '', 1, 0) returning autoid")).toInt();
        for (const QString& key : permissions)
            db().execCount(QStringLiteral("insert into SYS_CZYQXB(ryid, mk, qxmc, zymc, qxzt) values(?, '', ?, '', 1)"),
                           {id, key});
        op_ = std::make_unique<Tkh_yhyinfo>(dm_->adoc);
        op_->LoadById(id);
        CurrentOperator = op_.get();
    }

    ~ScreenEnv()
    {
        CurrentOperator = nullptr;
        Tool = nullptr;
        DbLink = nullptr;
        DM = nullptr;
    }

    Db& db() { return dm_->adoc; }
    ScriptedDialogs& msgs() { return *dialogs_; }

private:
    TestDb t_;
    std::unique_ptr<TDM> dm_;
    tdblink link_;
    std::unique_ptr<TKVNTOOL> tool_;
    std::unique_ptr<Tkh_yhyinfo> op_;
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

inline int count(Db& db, const QString& sql, const QVariantList& binds = {}) { return db.scalar(sql, binds).toInt(); }

} // namespace pm::test
