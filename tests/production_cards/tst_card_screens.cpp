// The processing cards driven through their four work screens and the card editor: a first
// card made, confirmed stage by stage through the commands and the editor, the next card
// generated, refusals shown with the lists left as they were, the progress board.
#include "app/shell/commands.h"
#include "platform/core/dataset.h"
#include "production/frm_bjjgk.h"
#include "production/frm_bjjgkgl.h"
#include "masterdata/frm_wpsel.h"
#include "production/register_production.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/screenenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace pm;
using namespace pm::test;

class TstCardScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenEnv> env_;
    Db& db() { return env_->db(); }
    ScriptedDialogs& msgs() { return env_->msgs(); }

    // Runs body on the work screen the command opens.
    void onScreen(const char* command, const char* screen, const std::function<void(CardWorkScreen&)>& body,
                  ModalScript& w)
    {
        w.on(QString::fromLatin1(screen), [&](QDialog* d) {
            body(*static_cast<CardWorkScreen*>(d));
            return int(QDialog::Rejected);
        });
        QVERIFY2(ExecuteCommand(QString::fromLatin1(command)), qPrintable(msgs().texts().join(QLatin1Char('|'))));
    }

    // Answers the card editor: checks and entries by the caller, then "保存".
    static void onEditor(ModalScript& w, const std::function<void(Tfrm_bjjgk&)>& fill)
    {
        w.on(QStringLiteral("Tfrm_bjjgk"), [fill](QDialog* d) {
            auto& f = *static_cast<Tfrm_bjjgk*>(d);
            fill(f);
            click(&f, "btn_post");
            return f.result();
        });
    }

    int cardCount(const QString& where = QStringLiteral("1=1"))
    {
        return count(db(), QStringLiteral("select count(*) from GX_GXJG where ") + where);
    }

private slots:
    void initTestCase() { RegisterProductionScreens(); }

    void init()
    {
        ScreenEnvOptions o;
        o.permissions = {};
        o.demo = true;
        env_ = std::make_unique<ScreenEnv>(o);
    }

    void cleanup() { env_.reset(); }

    // A first card through all four screens; stock-in of 95 of 100 becomes the next card's plan.
    void cardThroughTheScreens()
    {
        const QDate today = db().serverDate();
        ModalScript w;
        onEditor(w, [&](Tfrm_bjjgk& f) {
            DataSet* ds = f.dt_bjjg();
            QCOMPARE(ds->asDate(QStringLiteral("SC_XDRQ")), today);
            QCOMPARE(ds->asString(QStringLiteral("SC_QFR")), QStringLiteral("测试员"));
            QVERIFY(child<QWidget>(&f, "ts_sc")->isEnabled());
            QVERIFY(!child<QWidget>(&f, "ts_sj")->isEnabled());
            ds->setValue(QStringLiteral("wpid"), 6);
            ds->setValue(QStringLiteral("gyid"), 2);
            ds->setValue(QStringLiteral("SC_JSFS"), QStringLiteral("计件"));
            ds->post();
            auto* gx = child<QComboBox>(&f, "gxbh");
            gx->setCurrentIndex(gx->findData(QStringLiteral("01")));
            emit gx->activated(gx->currentIndex());
            QCOMPARE(ds->asDouble(QStringLiteral("JQGZ")), 0.5);   // the item's quota for 下料
            typeInto(child<QLineEdit>(&f, "SC_JHSL"), QStringLiteral("100"));
        });
        onScreen("act_scjl", "Tfrm_scbjjgkgl", [&](CardWorkScreen& s) {
            click(&s, "btn_add");
            QCOMPARE(msgs().lastText(), QStringLiteral("保存成功"));
            QCOMPARE(s.dt_scjgk()->recordCount(), 1);
            QCOMPARE(s.dt_scjgksub()->asString(QStringLiteral("JG_NO")), QStringLiteral("00001"));
            QCOMPARE(s.board()[0]->toPlainText(), QStringLiteral("00001\n下料\n未完成数量：100\n,已完成数量：0"));
            QVERIFY(s.board()[0]->property("open").toBool());
            QCOMPARE(s.board()[1]->toPlainText(), QStringLiteral("车\n还没制订卡片"));
            QCOMPARE(s.board()[7]->toPlainText(), QString());   // seven steps
            click(&s, "btn_sh");
            QCOMPARE(msgs().lastText(), QStringLiteral("审核成功!!!"));
            click(&s, "btn_del");
            QCOMPARE(msgs().lastText(), QStringLiteral("错误:生产计划已经审核过了的，不能删除!!!"));
            QCOMPARE(s.dt_scjgksub()->recordCount(), 1);
        }, w);
        QCOMPARE(cardCount(QStringLiteral("sc_wsf=1")), 1);

        // Requisition: the card waits, is edited with today's date, then confirmed.
        onEditor(w, [&](Tfrm_bjjgk& f) {
            QCOMPARE(f.dt_bjjg()->asDate(QStringLiteral("LY_FLRQ")), today);
            QVERIFY(!child<QWidget>(&f, "ts_sc")->isEnabled());
            QVERIFY(child<QGroupBox>(&f, "gb_ly")->isEnabled());
            QVERIFY(!child<QGroupBox>(&f, "gb_rk")->isEnabled());
            typeInto(child<QLineEdit>(&f, "LY_SFSL"), QStringLiteral("100"));
        });
        onScreen("act_llgl", "Tfrm_lybjjgkgl", [&](CardWorkScreen& s) {
            s.tabs()->setCurrentIndex(1);
            QVERIFY(s.dt_cx()->isEmpty());   // "已审"
            child<QRadioButton>(&s, "rb_ds")->click();
            QCOMPARE(s.dt_cx()->recordCount(), 1);
            click(&s, "btn_edit");
            click(&s, "btn_sh");
            QCOMPARE(msgs().lastText(), QStringLiteral("审核成功!!!"));
            QVERIFY(s.dt_cx()->isEmpty());
        }, w);

        // Inspection: confirmed by its tick in the editor, signed by the operator.
        onEditor(w, [&](Tfrm_bjjgk& f) {
            QCOMPARE(f.dt_bjjg()->asString(QStringLiteral("SJ_SJY")), QStringLiteral("测试员"));
            child<QCheckBox>(&f, "chk_sjqr")->setChecked(true);
        });
        onScreen("act_pljj", "Tfrm_sjbjjgkgl", [&](CardWorkScreen& s) {
            s.tabs()->setCurrentIndex(1);
            child<QRadioButton>(&s, "rb_ds")->click();
            click(&s, "btn_edit");
        }, w);
        QCOMPARE(cardCount(QStringLiteral("wsf=1 and SJ_SJY='测试员'")), 1);

        // Stock-in of 95.
        onEditor(w, [&](Tfrm_bjjgk& f) { typeInto(child<QLineEdit>(&f, "RK_RKZPSL"), QStringLiteral("95")); });
        onScreen("act_ckrk", "Tfrm_rkbjjgkgl", [&](CardWorkScreen& s) {
            QCOMPARE(child<QPushButton>(&s, "btn_edit")->text(), QStringLiteral("入库"));
            click(&s, "btn_edit");
            click(&s, "btn_sh");
            QCOMPARE(msgs().lastText(), QStringLiteral("审核成功!!!"));
        }, w);
        QCOMPARE(cardCount(QStringLiteral("rk_wsf=1 and round(hgsl)=95")), 1);

        // The next card plans 95 on the next step, not the last one.
        bool lastTicked = true;
        onEditor(w, [&](Tfrm_bjjgk& f) {
            QCOMPARE(f.dt_bjjg()->asDouble(QStringLiteral("SC_JHSL")), 95.0);
            QCOMPARE(f.dt_bjjg()->asString(QStringLiteral("gxbh")), QStringLiteral("02"));
            lastTicked = child<QCheckBox>(&f, "chk_endgx")->isChecked();
        });
        onScreen("act_scjl", "Tfrm_scbjjgkgl", [&](CardWorkScreen& s) {
            click(&s, "btn_next");
            QCOMPARE(s.dt_scjgksub()->recordCount(), 2);
        }, w);
        QVERIFY(!lastTicked);
        QCOMPARE(cardCount(QStringLiteral("JG_NO='00002' and round(SC_JHSL)=95")), 1);
    }

    // The next card of the last-but-one step comes ticked as last; after the last step none;
    // the only card of a plan takes the plan with it.
    void nextAndDelete()
    {
        db().execCount(QStringLiteral("insert into SC_JHJGD(ID, XDRQ, WPID, JHSL, djzt) values(1, ?, 6, 10, 0), (2, ?, 6, 10, 0)"),
                       {db().serverDate(), db().serverDate()});
        db().execCount(QStringLiteral("insert into GX_GXJG(ID, FID, JG_NO, wpid, gyid, gxbh, SC_JHSL, RK_RKZPSL, sc_wsf, ly_wsf, "
                                      "wsf, rk_wsf) values(1, 1, '00001', 6, 2, '05', 10, 9, 0, 0, 0, 0), "
                                      "(2, 1, '00002', 6, 2, '07', 10, 0, 0, 0, 0, 0), (3, 2, '00003', 6, 2, '01', 10, 0, 0, 0, 0, 0)"));
        ModalScript w;
        bool lastTicked = false;
        w.on(QStringLiteral("Tfrm_bjjgk"), [&](QDialog* d) {
            lastTicked = child<QCheckBox>(d, "chk_endgx")->isChecked();
            return int(QDialog::Rejected);
        });
        onScreen("act_scjl", "Tfrm_scbjjgkgl", [&](CardWorkScreen& s) {
            s.dt_scjgksub()->locate(QStringLiteral("ID"), 1);
            click(&s, "btn_next");
            QVERIFY(lastTicked);
            s.dt_scjgksub()->locate(QStringLiteral("ID"), 2);
            click(&s, "btn_next");
            QCOMPARE(msgs().last()->caption + msgs().lastText(), QStringLiteral("提示已经是最后一道工序了"));
            s.dt_scjgk()->locate(QStringLiteral("ID"), 2);
            click(&s, "btn_del");
            QCOMPARE(msgs().lastText(), QStringLiteral("删除成功!!!"));
            QCOMPARE(s.dt_scjgk()->recordCount(), 1);
        }, w);
        QCOMPARE(w.shown, (QStringList{"Tfrm_scbjjgkgl", "Tfrm_bjjgk"}));
        QCOMPARE(count(db(), QStringLiteral("select count(*) from SC_JHJGD")), 1);
        QCOMPARE(cardCount(), 2);
    }

    // "..." takes the item, its route and the process of the route's first step (the code,
    // not the step's row number), and "工  序" the item's quota for the process as price.
    void itemChooser()
    {
        ModalScript w;
        w.on(QStringLiteral("Tfrm_wpsel"), [](QDialog* d) {
            auto& f = *static_cast<Tfrm_wpsel*>(d);
            f.search(QStringLiteral("主动齿轮"));
            f.choose();
            return f.result();
        });
        QVariantMap card;
        w.on(QStringLiteral("Tfrm_bjjgk"), [&](QDialog* d) {
            auto& f = *static_cast<Tfrm_bjjgk*>(d);
            click(&f, "btn_wp");
            card = f.dt_bjjg()->rowMap(0, {QStringLiteral("wpid"), QStringLiteral("gyid"), QStringLiteral("gxbh"),
                                            QStringLiteral("wp_xh")});
            return int(QDialog::Rejected);
        });
        QVERIFY(!Tfrm_bjjgk::OpenNew(nullptr, CardEntry::NewPlan, {}));
        QCOMPARE(card.value(QStringLiteral("wpid")).toInt(), 7);
        QCOMPARE(card.value(QStringLiteral("gyid")).toInt(), 3);
        QCOMPARE(card.value(QStringLiteral("gxbh")).toString(), QStringLiteral("01"));
        QCOMPARE(card.value(QStringLiteral("wp_xh")).toString(), QStringLiteral("CB-B10-03"));
    }
};

QTEST_MAIN(TstCardScreens)
#include "tst_card_screens.moc"
