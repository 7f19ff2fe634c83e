#include "app/reportwindow.h"
#include "app/shell/commands.h"
#include "data/objects/operators.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "reports/register_reports.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/screenenv.h"
#include "wagefixture.h"
#include "wages/frm_jqgzp.h"
#include "wages/frm_xssh.h"
#include "wages/register_wages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QtTest>

using namespace pm;
using namespace pm::test;

namespace {

// The period editor answered with these dates and "确定"; an editor that refuses stays open
// and is closed by the test as the user would.
ModalScript::Answer periodDates(const QDate& from, const QDate& to)
{
    return [from, to](QDialog* d) {
        child<QDateEdit>(d, "dtp_qsrq")->setDate(from);
        child<QDateEdit>(d, "dtp_jsrq")->setDate(to);
        click(d, "btn_ok");
        return d->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
}

} // namespace

class TstWageScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterWageScreens();
        RegisterReportScreens();
    }

    // Pay day through the screen: a period defined, processed, refused where it must be,
    // reversed and deleted; each writing command is one step of the user.
    void wageProcessing()
    {
        ScreenEnv env({QStringLiteral("jqgzgl")});
        Db& db = env.db();
        payDayWorkshop(db);
        QVariantList viewed;
        RegisterDocumentViewer(QStringLiteral("Tfrm_scrwddj"), [&](const QVariant& id) { viewed << id; });
        const int clerk = db.scalar(QStringLiteral("select autoid from kh_yhyinfo where kh_no='01'")).toInt();
        const QStringList provisional = wages(db);

        ModalScript modal;
        modal.on(QStringLiteral("Tfrm_jqgzp"), Inspect([&](QDialog* d) {
            auto* w = static_cast<Tfrm_jqgzp*>(d);
            QAction* audit = child<QAction>(w, "act_sh");

            modal.on(QStringLiteral("Tfrm_jqgzp1"), periodDates(QDate(2024, 3, 1), QDate(2024, 3, 31)));
            trigger(w, "add");
            QCOMPARE(w->periods()->recordCount(), 1);
            QCOMPARE(w->rows()->recordCount(), 5 + 1);   // the last day's delivery at 15:30 is inside
            QCOMPARE(audit->text(), q("审核"));
            child<QCheckBox>(w, "chk_jqwl")->setChecked(true);   // only unit wage 0
            QCOMPARE(w->rows()->recordCount(), 5);
            child<QCheckBox>(w, "chk_jqwl")->setChecked(false);
            w->rows()->locate(QStringLiteral("ID"), 4);
            trigger(w, "add1");
            QCOMPARE(viewed, QVariantList{1});

            // "审核" needs its own key.
            trigger(w, "act_sh");
            QCOMPARE(env.msgs().lastText(), q("无权限"));
            QCOMPARE(wages(db), provisional);
            env.grant(clerk, QStringLiteral("jqgzsh"));
            CurrentOperator->Reload();
            trigger(w, "act_sh");
            QCOMPARE(env.msgs().lastText(), q("计件工资处理成功!!!"));
            QCOMPARE(wages(db), (QStringList{q("1.5/60/1"), q("2/80/1"), q("12/90/1"), q("4/50/1"), q("0.8/0/1"), q("1.5/6/1"),
                                             q("0/0/0")}));
            QCOMPARE(audit->text(), q("反审"));
            QCOMPARE(toNumber(w->rows()->value(0, QStringLiteral("sub_jqgz"))), 60.0);   // the rows were read again

            // An audited period is not edited, and no new period reaches into it.
            env.msgs().clear();
            trigger(w, "edt");
            modal.on(QStringLiteral("Tfrm_jqgzp1"), periodDates(QDate(2024, 3, 15), QDate(2024, 4, 15)));
            trigger(w, "add");
            QCOMPARE(env.msgs().texts(), (QStringList{q("错误:此期间已经审核了,不能保存"),
                                                      q("错误:此期间与已审核的期间 2024-03-01 至 2024-03-31 重叠,不能保存")}));
            QCOMPARE(count(db, QStringLiteral("select count(*) from sys_yj")), 1);

            // Reversal keeps the wages and clears the marks; the period is open again.
            trigger(w, "act_sh");
            QCOMPARE(env.msgs().lastText(), q("计件工资处理成功!!!"));
            QCOMPARE(wages(db).mid(0, 2), (QStringList{q("1.5/60/0"), q("2/80/0")}));
            QCOMPARE(audit->text(), q("审核"));
            modal.on(QStringLiteral("Tfrm_jqgzp1"), periodDates(QDate(2024, 3, 1), QDate(2024, 3, 30)));
            trigger(w, "edt");
            QCOMPARE(w->rows()->recordCount(), 5);

            trigger(w, "del");
            QCOMPARE(env.msgs().lastText(), q("删除成功!!!"));
            QCOMPARE(w->periods()->recordCount(), 0);
            QCOMPARE(w->rows()->recordCount(), 0);
            QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RKD")), 7);   // deliveries stay
            trigger(w, "close1");
        }));
        QVERIFY(ExecuteCommand(QStringLiteral("act_jqgzsh")));
        QCOMPARE(modal.shown.first(), QStringLiteral("Tfrm_jqgzp"));
        QCOMPARE(modal.shown.count(QStringLiteral("Tfrm_jqgzp1")), 4);
        QVERIFY(env.msgs().unexpected().isEmpty());
    }

    // The coefficient audit lists audited lines unless "包括未审" is ticked, marks rows through
    // its menu and reports each refused line.
    void coefficientAudit()
    {
        ScreenEnv env(QStringList{});
        Db& db = env.db();
        payDayWorkshop(db);
        // This month's lines: the screen opens on the server's month.
        db.execCount(QStringLiteral("update SC_RWDSUB set sub_xdrq=?, sub_xssh=case when ID=2 then 1 else 0 end"), {db.serverDate()});
        db.execCount(QStringLiteral("update SC_RWDSUB set sub_xdrq=? where ID=4"), {QDate(2020, 1, 1)});

        ModalScript modal;
        modal.on(QStringLiteral("Tfrm_xssh"), Inspect([&](QDialog* d) {
            auto* w = static_cast<Tfrm_xssh*>(ReportDialog::screenOf(d));
            QCOMPARE(w->dataSet()->recordCount(), 1);   // searched on opening: audited lines only
            QCOMPARE(w->grid()->frozenColumns(), 6);
            child<QCheckBox>(w, "chk_bkws")->setChecked(true);
            click(w, "btn_cx");
            QCOMPARE(w->dataSet()->recordCount(), 3);

            const struct {
                const char* action;
                QList<int> marked;
            } menu[] = {{"act_qx", {1, 2, 3}}, {"act_fx", {}}, {"act_wsqx", {1, 3}}, {"act_ysqx", {2}}};
            for (const auto& m : menu) {
                trigger(w->grid(), m.action);
                QVERIFY2(w->markedLines() == m.marked, m.action);
            }
            const QModelIndex marked = w->grid()->model()->index(w->dataSet()->find(QStringLiteral("ID"), 2), 3);
            QCOMPARE(marked.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(204, 255, 204));
            QCOMPARE(w->grid()->model()->index(0, 3).data(Qt::BackgroundRole).isValid(), w->markedLines().contains(1));

            trigger(w->grid(), "act_qx");
            click(w, "btn_sh");
            QCOMPARE(env.msgs().lastText(), q("审核了 2 行。\n以下 1 行未更改：\nRW001 装配：错误:已经审核!!!"));
            QVERIFY(w->markedLines().isEmpty());   // read again
            QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWDSUB where sub_xssh=1")), 3);

            // A mark set by the user's own tick counts too.
            const int row = w->dataSet()->find(QStringLiteral("ID"), 1);
            w->grid()->model()->setData(w->grid()->model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
            click(w, "btn_fs");
            QCOMPARE(env.msgs().lastText(), q("反审了 1 行。"));
            QCOMPARE(count(db, QStringLiteral("select sub_xssh from SC_RWDSUB where ID=1")), 0);
        }));
        QVERIFY(ExecuteCommand(QStringLiteral("Tfrm_xssh")));
        QCOMPARE(modal.shown, QStringList{QStringLiteral("Tfrm_xssh")});
    }
};

QTEST_MAIN(TstWageScreens)
#include "tst_wage_screens.moc"
