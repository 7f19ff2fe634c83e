// The part production sheet driven as a user drives it: rows typed into the issue and intake
// grids, the process and worker choosers answered, "保存" clicked, then the line, its rows,
// the worker ledger, the totals and the messages shown are checked. Prints are read back
// from PDF.
#include "app/datamodule.h"
#include "data/objects/tasksheet.h"
#include "masterdata/frm_gxinfo.h"
#include "masterdata/frm_gxsel.h"
#include "masterdata/frm_ryinfo.h"
#include "objects_production/prodfixture.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/preview.h"
#include "platform/widgets/scripteddialogs.h"
#include "platform/widgets/templateprint.h"
#include "production/frm_scrwdgx.h"
#include "support/controls.h"
#include "support/gridinput.h"
#include "support/modalscript.h"
#include "support/printcapture.h"
#include "support/screenenv.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pm;
using namespace pm::test;

namespace {

const QString kSaved = QStringLiteral("保存成功!!!");

void typeText(QLineEdit* e, const QString& text)
{
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, text);
}

} // namespace

class TestProductionSheet : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenEnv> env_;
    // 传动轴 (item 6) on route 2: lines 1..7 are processes 01 02 04 03 06 05 07; 06 (热处理) is
    // outsourced, 07 the last step.
    int sheet_ = 0;

    Db& db() { return env_->db(); }
    ProductionSettings st() { return ProductionSettings::Of(*CurrentOperator); }
    double num(const QString& sql, const QVariantList& binds = {}) { return pm::test::num(db(), sql, binds); }

    void setSetting(const QString& name, int value)
    {
        db().execCount(QStringLiteral("update SYS_CS set SVALUE=? where SNAME=?"), {value, name});
        CurrentOperator->Reload();
    }

    int makeSheet(int item, int route, const QString& number)
    {
        int id = 0;
        const QString err = failureOf(db(), [&] {
            TSC_RWD s(db(), st());
            s.setRWDH(number);
            s.setXDRQ(kDay);
            s.setWPID(item);
            s.setGYLXID(route);
            s.setJLSL(20);
            s.setJLKSRQ(kDay);
            s.setJLJSRQ(kDay.addDays(9));
            s.setwgzt(0);
            s.Save();
            s.GenerateLinesFromRoute();
            id = s.ID();
        });
        if (!err.isEmpty())
            qFatal("sheet: %s", qPrintable(err));
        return id;
    }

    int line(int seq, int sheet = 0) { return lineAt(db(), sheet ? sheet : sheet_, seq); }

    static int lineAt(Db& db, int sheet, int seq)
    {
        return db.scalar(QStringLiteral("select ID from SC_RWDSUB where SUB_FID=? and sub_jgxh=?"), {sheet, seq}).toInt();
    }

    Tfrm_scrwdgx::NewLine newLine(int jgxh, const QString& code, const QString& name)
    {
        Tfrm_scrwdgx::NewLine n;
        n.sheetId = sheet_;
        n.rwdh = QStringLiteral("RW001");
        n.wpid = 6;
        n.wp_no = QStringLiteral("LJ-001");
        n.wp_mc = QStringLiteral("传动轴");
        n.wp_xh = QStringLiteral("CB-B10-02");
        n.wp_gg = QStringLiteral("45# Φ40×215");
        n.jlsl = 20;
        n.jlksrq = kDay;
        n.jlwgrq = kDay.addDays(9);
        n.jltlsl = 44;
        n.jgxh = jgxh;
        n.gxbh = code;
        n.gxmc = name;
        n.xdrq = kDay;
        return n;
    }

    // Everything a failed store must leave as it was; without ids, what storing the same rows
    // again must reproduce.
    QString snapshot(bool ids = true)
    {
        const QStringList withIds{
            QStringLiteral("select ID, SUB_FID, SUB_CZY, SUB_LLSL, sub_rksl from SC_LLD order by ID"),
            QStringLiteral("select ID, SUB_FID, SUB_CZY, SUB_ZPSL, sub_jqgz from SC_RKD order by ID"),
            QStringLiteral("select autoid, dz_fid, DZ_ZID, dz_lx, dz_czy, dz_llsl, dz_zpsl from SC_DZ order by autoid"),
            QStringLiteral("select ID, SUB_GXBH, SUB_TLSL, SUB_ZPSL, SUB_ZT, sub_lrgz, sub_czy, sub_endgx from SC_RWDSUB order by ID"),
            QStringLiteral("select ID, SJWGSL, sjtlsl, gxbh from SC_RWD order by ID"),
            QStringLiteral("select ID, gy_de from JC_GXGY order by ID")};
        const QStringList withoutIds{
            QStringLiteral("select SUB_FID, SUB_CZY, SUB_LLSL, sub_rksl from SC_LLD order by ID"),
            QStringLiteral("select SUB_FID, SUB_CZY, SUB_ZPSL, sub_jqgz from SC_RKD order by ID"),
            QStringLiteral("select DZ_ZID, dz_lx, dz_czy, dz_llsl, dz_zpsl from SC_DZ order by autoid"),
            withIds[3], withIds[4], withIds[5]};
        QStringList out;
        for (const QString& sql : ids ? withIds : withoutIds) {
            QSqlQuery q = db().exec(sql);
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i).toString();
                out << row.join(QLatin1Char('|'));
            }
        }
        return out.join(QLatin1Char('\n'));
    }

    // Opens the stored line, lets the caller enter, clicks "保存"; true when it closed with OK.
    bool storeStored(int lineId, const std::function<void(Tfrm_scrwdgx&)>& enter)
    {
        Tfrm_scrwdgx f;
        f.PrepareStored(lineId);
        enter(f);
        click(&f, "BitBtn2");
        return f.result() == QDialog::Accepted;
    }

private slots:
    void initTestCase() { TemplatePrinter::setTemplateDir(QStringLiteral(PM_PRI_DIR)); }

    void init()
    {
        ScreenEnv::Options o;
        o.loggedIn = false;
        o.demo = true;
        env_ = std::make_unique<ScreenEnv>(o);
        env_->loginAs(env_->addStaff(QStringLiteral("01"), QStringLiteral("计划员")));
        sheet_ = makeSheet(6, 2, QStringLiteral("RW001"));
    }

    void cleanup()
    {
        env_.reset();
    }

    // "新增" of the task sheet: the new line stored with its rows, the issues balanced against
    // what came back, the worker ledger one row per issue and intake, the totals of line and sheet.
    void newLine_storedWithItsRows()
    {
        ScopedDialogs dlg;
        QString quota, wageBox;
        ModalScript w;
        w.on(QStringLiteral("Tfrm_scrwdgx"), [&](QDialog* d) {
            auto* f = static_cast<Tfrm_scrwdgx*>(d);
            quota = f->quotaText();
            enterRow(f->grd_lyd(), {{"SUB_FLRQ", "2024-03-01"}, {"SUB_CZY", "张建国"}, {"SUB_LLSL", "10"}, {"sub_zl", "22"}});
            enterRow(f->grd_lyd(), {{"SUB_FLRQ", "2024-03-02"}, {"SUB_CZY", "李明"}, {"SUB_LLSL", "10"}});
            enterRow(f->grd_rkd(), {{"SUB_CZY", "张建国"}, {"SUB_RKRQ", "2024-03-05"}, {"SUB_ZPSL", "12"}});
            enterRow(f->grd_rkd(), {{"SUB_CZY", "李明"}, {"SUB_RKRQ", "2024-03-06"}, {"SUB_ZPSL", "2"}, {"SUB_PFSL", "1"}});
            click(f, "BitBtn2");
            return d->result();
        });
        // Process 07 is the last step of the item's route: the part is finished there.
        QVERIFY(Tfrm_scrwdgx::OpenNew(nullptr, newLine(8, QStringLiteral("07"), QStringLiteral("检验"))));
        QCOMPARE(dlg->texts(), QStringList{kSaved});
        QCOMPARE(dlg->entries().first().caption, QStringLiteral("提示"));
        QCOMPARE(quota, QStringLiteral("0.4"));

        const int id = line(8);
        QVERIFY(id > 0);
        QSqlQuery q = db().exec(QStringLiteral("select SUB_GXBH, SUB_TLSL, SUB_ZPSL, SUB_PFSL, sub_czy, sub_endgx, sub_lrgz, "
                                               "sub_xdrq, SUB_RWDH, sub_wpid, sub_jqbl from SC_RWDSUB where ID=?"),
                                {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("07"));
        QCOMPARE(toNumber(q.value(1)), 20.0);
        QCOMPARE(toNumber(q.value(2)), 14.0);
        QCOMPARE(toNumber(q.value(3)), 1.0);
        QCOMPARE(q.value(4).toString(), QStringLiteral(" 张建国 李明"));
        QCOMPARE(q.value(5).toInt(), 1);
        QCOMPARE(toNumber(q.value(6)), 0.4);   // no wage entered: the quota shown
        QCOMPARE(toDate(q.value(7)), kDay);
        QCOMPARE(q.value(8).toString(), QStringLiteral("RW001"));
        QCOMPARE(q.value(9).toInt(), 6);
        QCOMPARE(toNumber(q.value(10)), 1.0);   // none entered
        q.finish();

        QCOMPARE(returnsOf(db(), id), (QList<double>{10, 5}));
        QCOMPARE(totalsAndLedgerDiffer(db()), QString());
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from SC_DZ where DZ_ZID=?"), {id}).toInt(), 4);
        // What came back from the last process is what the sheet finished.
        QCOMPARE(num(QStringLiteral("select SJWGSL from SC_RWD where ID=?"), {sheet_}), 14.0);
        QCOMPARE(num(QStringLiteral("select pfsl from SC_RWD where ID=?"), {sheet_}), 1.0);
        QCOMPARE(db().scalar(QStringLiteral("select gxbh from SC_RWD where ID=?"), {sheet_}).toString(), QStringLiteral("07"));
        // Issue details as entered; the time of issue joins the entered date.
        QCOMPARE(num(QStringLiteral("select sub_zl from SC_LLD where SUB_FID=? and SUB_CZY='张建国'"), {id}), 22.0);
        QCOMPARE(toDateTime(db().scalar(QStringLiteral("select sub_flrq1 from SC_LLD where SUB_FID=? and SUB_CZY='李明'"), {id})).date(),
                 QDate(2024, 3, 2));
        QCOMPARE(toDateTime(db().scalar(QStringLiteral("select sub_rkrq1 from SC_RKD where SUB_FID=? and SUB_CZY='李明'"), {id})).date(),
                 QDate(2024, 3, 6));
        // Provisional wages at the quota.
        QCOMPARE(num(QStringLiteral("select sub_jqgz from SC_RKD where SUB_FID=? and SUB_CZY='张建国'"), {id}), 4.8);
        QCOMPARE(num(QStringLiteral("select sub_jqgz from SC_RKD where SUB_FID=? and SUB_CZY='李明'"), {id}), 0.8);
    }

    // Storing a stored line again replaces its rows; a row deleted from the grid goes at the
    // next store; the first process sets the sheet's actual feed, later ones do not.
    void storedLine_rowsReplacedAndBalanced()
    {
        ScopedDialogs dlg;
        const int first = line(1);
        QVERIFY(storeStored(first, [](Tfrm_scrwdgx& f) {
            enterRow(f.grd_lyd(), {{"SUB_FLRQ", "2024-03-01"}, {"SUB_CZY", "张建国"}, {"SUB_LLSL", "60"}});
            enterRow(f.grd_lyd(), {{"SUB_FLRQ", "2024-03-01"}, {"SUB_CZY", "李明"}, {"SUB_LLSL", "50"}});
            enterRow(f.grd_rkd(), {{"SUB_CZY", "张建国"}, {"SUB_RKRQ", "2024-03-04"}, {"SUB_ZPSL", "80"}});
        }));
        QCOMPARE(returnsOf(db(), first), (QList<double>{60, 20}));
        QCOMPARE(num(QStringLiteral("select sjtlsl from SC_RWD where ID=?"), {sheet_}), 110.0);

        const QString before = snapshot(false);
        QVERIFY(storeStored(first, [](Tfrm_scrwdgx& f) {
            QCOMPARE(f.dt_lyd()->recordCount(), 2);
            QCOMPARE(f.dt_rkd()->recordCount(), 1);
        }));
        QCOMPARE(snapshot(false), before);
        QCOMPARE(totalsAndLedgerDiffer(db()), QString());

        QVERIFY(storeStored(first, [](Tfrm_scrwdgx& f) {
            enterRow(f.grd_rkd(), {{"SUB_CZY", "李明"}, {"SUB_RKRQ", "2024-03-05"}, {"SUB_ZPSL", "120"}});
        }));
        QCOMPARE(returnsOf(db(), first), (QList<double>{60, 50}));

        dlg->answer(true);   // the delete asks first
        QVERIFY(storeStored(first, [this](Tfrm_scrwdgx& f) {
            f.dt_rkd()->first();
            child<QAction>(f.grd_rkd(), "N_rkd_delete")->trigger();
            QCOMPARE(f.dt_rkd()->recordCount(), 1);
            // Nothing reaches the database before "保存".
            QCOMPARE(db().scalar(QStringLiteral("select count(*) from SC_RKD")).toInt(), 2);
        }));
        QCOMPARE(db().scalar(QStringLiteral("select SUB_CZY from SC_RKD where SUB_FID=?"), {first}).toString(), QStringLiteral("李明"));
        QCOMPARE(returnsOf(db(), first), (QList<double>{60, 50}));
        QCOMPARE(totalsAndLedgerDiffer(db()), QString());

        QVERIFY(storeStored(line(2), [](Tfrm_scrwdgx& f) {
            enterRow(f.grd_lyd(), {{"SUB_FLRQ", "2024-03-06"}, {"SUB_CZY", "王海涛"}, {"SUB_LLSL", "30"}});
        }));
        QCOMPARE(num(QStringLiteral("select sjtlsl from SC_RWD where ID=?"), {sheet_}), 110.0);
        QCOMPARE(num(QStringLiteral("select SUB_TLSL from SC_RWDSUB where ID=?"), {line(2)}), 30.0);
        QCOMPARE(dlg->texts().count(kSaved), 5);
        QCOMPARE(dlg->texts().count(QStringLiteral("删除当前记录吗？")), 1);
    }

    // The wage each intake gets as the screen stores it.
    void wages_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("seq");
        QTest::addColumn<bool>("timeWork");
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QString>("worker");
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("wage");
        QTest::newRow("piece at the quota") << 6 << 2 << false << "" << "张建国" << "5" << "" << "" << 3.2 << 16.0;
        QTest::newRow("piece at a wage entered") << 6 << 2 << false << "3" << "张建国" << "5" << "" << "" << 3.0 << 15.0;
        QTest::newRow("time at the hourly wage") << 6 << 3 << true << "" << "李明" << "5" << "" << "8" << 22.0 << 176.0;
        QTest::newRow("outsourced per piece") << 6 << 5 << false << "" << "宏达热处理厂" << "10" << "4" << "" << 1.4 << 14.0;
        QTest::newRow("outsourced by weight") << 7 << 4 << false << "" << "宏达热处理厂" << "10" << "4" << "" << 3.5 << 14.0;
    }

    void wages()
    {
        QFETCH(int, item);
        QFETCH(int, seq);
        QFETCH(bool, timeWork);
        QFETCH(QString, manual);
        QFETCH(QString, worker);
        QFETCH(QString, good);
        QFETCH(QString, weight);
        QFETCH(QString, hours);
        QFETCH(double, rate);
        QFETCH(double, wage);
        ScopedDialogs dlg;
        const int sheet = item == 6 ? sheet_ : makeSheet(item, 3, QStringLiteral("RW002"));
        const int id = line(seq, sheet);
        QVERIFY(storeStored(id, [&](Tfrm_scrwdgx& f) {
            if (timeWork)
                child<QComboBox>(&f, "SUB_JSFS")->setCurrentIndex(1);
            if (!manual.isEmpty())
                typeText(child<QLineEdit>(&f, "sub_lrgz"), manual);
            enterRow(f.grd_rkd(), {{"SUB_CZY", worker}, {"SUB_RKRQ", "2024-03-04"}, {"SUB_ZPSL", good}, {"sub_zl", weight},
                                   {"sub_ljsj", hours}});
        }));
        QCOMPARE(dlg->texts(), QStringList{kSaved});
        QCOMPARE(num(QStringLiteral("select sub_jqdj from SC_RKD where SUB_FID=?"), {id}), rate);
        QCOMPARE(num(QStringLiteral("select sub_jqgz from SC_RKD where SUB_FID=?"), {id}), wage);
        QCOMPARE(db().scalar(QStringLiteral("select sub_jsfs from SC_RKD where SUB_FID=?"), {id}).toInt(), timeWork ? 1 : 0);
        if (!manual.isEmpty()) {
            // A wage entered by hand becomes the route's quota for the process, for every item on it.
            QCOMPARE(num(QStringLiteral("select sub_lrgz from SC_RKD where SUB_FID=?"), {id}), rate);
            QCOMPARE(num(QStringLiteral("select gy_de from JC_GXGY where GY_fID=2 and GY_GXBH='02'")), rate);
            QCOMPARE(num(QStringLiteral("select DJJE from JC_GXDEINFO where WPID=6 and GXBH='02'")), rate);
        }
    }

    // An intake whose wage was audited keeps its rate through later stores; new ones do not.
    void auditedIntake_keepsItsRate()
    {
        ScopedDialogs dlg;
        const int id = line(2);
        QVERIFY(storeStored(id, [](Tfrm_scrwdgx& f) {
            enterRow(f.grd_rkd(), {{"SUB_CZY", "张建国"}, {"SUB_RKRQ", "2024-03-04"}, {"SUB_ZPSL", "5"}});
        }));
        db().execCount(QStringLiteral("update SC_RKD set sub_gzsh=1, sub_jqdj=4, sub_lrgz=0 where SUB_FID=?"), {id});
        QVERIFY(storeStored(id, [](Tfrm_scrwdgx& f) {
            enterRow(f.grd_rkd(), {{"SUB_CZY", "李明"}, {"SUB_RKRQ", "2024-03-05"}, {"SUB_ZPSL", "2"}});
        }));
        QSqlQuery q = db().exec(QStringLiteral("select SUB_CZY, sub_gzsh, sub_jqdj, sub_jqgz from SC_RKD where SUB_FID=? order by ID"), {id});
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString()).arg(q.value(1).toInt()).arg(toNumber(q.value(2))).arg(toNumber(q.value(3)));
        QCOMPARE(rows, (QStringList{QStringLiteral("张建国 1 4 20"), QStringLiteral("李明 0 3.2 6.4")}));
    }

    // What "保存" refuses, with the text shown; nothing is written and the entries stay.
    void refusals_data()
    {
        QTest::addColumn<QString>("kase");
        QTest::addColumn<QStringList>("texts");
        const auto row = [](const char* name, QStringList texts) { QTest::newRow(name) << QString::fromLatin1(name) << texts; };
        row("no worker", {QStringLiteral("错误:操作员不能为空!!!")});
        row("unknown worker", {QStringLiteral("错误:录入的人员不存在,请重新录入")});
        row("outside unit on an in-house line", {QStringLiteral("错误:选择单位不符")});
        row("worker on an outsourced line", {QStringLiteral("错误:选择单位不符")});
        row("no issue date", {QStringLiteral("错误:发料日期不能为空!!!")});
        row("nothing came back", {QStringLiteral("错误:录入入库数量不正确，请重新录入")});
        row("negative wage entered", {QStringLiteral("错误:手动录入的工资必须大于零")});
        row("negative wage, no intakes", {QStringLiteral("错误:手动录入的工资必须大于零")});
        row("negative issue", {QStringLiteral("错误:实发数不能小于零!!!")});
        row("negative intake", {QStringLiteral("错误:正品数量不能小于零!!!")});
        row("no order date", {QStringLiteral("错误:下单日期不能为空")});
        row("no process", {QStringLiteral("工序编号不能为空!!!"), QStringLiteral("错误:工序不能为空!!!")});
        row("approved line", {QStringLiteral("错误:此单已经审核过，故不能保存")});
        row("finished sheet", {QStringLiteral("错误:此单据已经是完成，故不能保存")});
        row("route on a processing card", {QStringLiteral("错误:此工艺路线已经在部件加工卡中应用了，故不能删除")});
    }

    void refusals()
    {
        QFETCH(QString, kase);
        QFETCH(QStringList, texts);
        // A line with rows already stored, so a partial write would show.
        storeLine(db(), st(), line(1), {{QStringLiteral("张建国"), 10}}, {{QStringLiteral("张建国"), 5}});

        int target = line(1);
        if (kase == QLatin1String("worker on an outsourced line"))
            target = line(5);
        if (kase == QLatin1String("approved line"))
            db().execCount(QStringLiteral("update SC_RWDSUB set SUB_ZT=1 where ID=?"), {target});
        if (kase == QLatin1String("finished sheet"))
            db().execCount(QStringLiteral("update SC_RWD set wgzt=1 where ID=?"), {sheet_});
        if (kase == QLatin1String("route on a processing card"))
            db().execCount(QStringLiteral("insert into GX_GXJG(ID, gyid) values(900, 2)"));
        const QString setup = snapshot();

        ScopedDialogs dlg;
        Tfrm_scrwdgx f;
        if (kase == QLatin1String("no process"))
            f.PrepareNew(newLine(8, QString(), QString()));
        else
            f.PrepareStored(target);
        const QString worker = kase == QLatin1String("no worker")                          ? QString()
                               : kase == QLatin1String("unknown worker")                   ? QStringLiteral("赵六")
                               : kase == QLatin1String("outside unit on an in-house line") ? QStringLiteral("宏达热处理厂")
                                                                                           : QStringLiteral("李明");
        const QString date = kase == QLatin1String("no issue date") ? QString() : QStringLiteral("2024-03-02");
        if (kase != QLatin1String("negative wage, no intakes")) {
            enterRow(f.grd_lyd(), {{"SUB_FLRQ", date}, {"SUB_CZY", worker},
                                   {"SUB_LLSL", kase == QLatin1String("negative issue") ? "-4" : "4"}});
            enterRow(f.grd_rkd(), {{"SUB_CZY", "李明"}, {"SUB_RKRQ", "2024-03-03"},
                                   {"SUB_ZPSL", kase == QLatin1String("nothing came back") ? "0"
                                                : kase == QLatin1String("negative intake") ? "-3" : "3"},
                                   {"SUB_HYPSL", kase == QLatin1String("negative intake") ? "5" : "0"}});
        }
        if (kase.startsWith(QLatin1String("negative wage")))
            typeText(child<QLineEdit>(&f, "sub_lrgz"), QStringLiteral("-2"));
        if (kase == QLatin1String("no order date"))
            QTest::keyClick(child<QDateTimeEdit>(&f, "sub_xdrq"), Qt::Key_Delete);
        const int issues = f.dt_lyd()->recordCount();

        click(&f, "BitBtn2");
        QCOMPARE(dlg->texts(), texts);
        QVERIFY(f.result() != QDialog::Accepted);
        QCOMPARE(f.dt_lyd()->recordCount(), issues);
        QCOMPARE(snapshot(), setup);
    }

    // A coefficient that rounds (halves to even) to 0 is stored as 1, on the line and its
    // intakes; an audited coefficient stays as it is.
    void coefficient_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("audited");
        QTest::addColumn<double>("onLine");
        QTest::addColumn<double>("onIntake");
        QTest::newRow("empty") << "" << false << 1.0 << 1.0;
        QTest::newRow("0.3") << "0.3" << false << 1.0 << 1.0;
        QTest::newRow("0.5 rounds to 0") << "0.5" << false << 1.0 << 1.0;
        QTest::newRow("-0.4") << "-0.4" << false << 1.0 << 1.0;
        QTest::newRow("1.5 rounds to 2") << "1.5" << false << 1.5 << 1.5;
        QTest::newRow("2.5") << "2.5" << false << 2.5 << 2.5;
        QTest::newRow("audited") << "2" << true << 0.8 << 0.0;
    }

    void coefficient()
    {
        QFETCH(QString, entered);
        QFETCH(bool, audited);
        QFETCH(double, onLine);
        QFETCH(double, onIntake);
        ScopedDialogs dlg;
        const int id = line(2);
        if (audited)
            db().execCount(QStringLiteral("update SC_RWDSUB set sub_xssh=1, sub_jqbl=0.8 where ID=?"), {id});
        QVERIFY(storeStored(id, [&](Tfrm_scrwdgx& f) {
            typeText(child<QLineEdit>(&f, "sub_jqbl"), entered);
            enterRow(f.grd_rkd(), {{"SUB_CZY", "张建国"}, {"SUB_RKRQ", "2024-03-04"}, {"SUB_ZPSL", "5"}});
        }));
        QCOMPARE(num(QStringLiteral("select sub_jqbl from SC_RWDSUB where ID=?"), {id}), onLine);
        QCOMPARE(num(QStringLiteral("select sub_jqbl from SC_RKD where SUB_FID=?"), {id}), onIntake);
        // The coefficient does not enter the provisional wage.
        QCOMPARE(num(QStringLiteral("select sub_jqgz from SC_RKD where SUB_FID=?"), {id}), 16.0);
    }

    // With gxzdshf 1 a line finishes itself once everything issued has come back (good,
    // re-usable, scrap and material returns); one piece short it does not.
    void automaticFinish()
    {
        setSetting(QStringLiteral("gxzdshf"), 1);
        ScopedDialogs dlg;
        const int id = line(1);
        QVERIFY(storeStored(id, [](Tfrm_scrwdgx& f) {
            enterRow(f.grd_lyd(), {{"SUB_FLRQ", "2024-03-01"}, {"SUB_CZY", "张建国"}, {"SUB_LLSL", "10"}});
            enterRow(f.grd_rkd(), {{"SUB_CZY", "张建国"}, {"SUB_RKRQ", "2024-03-04"}, {"SUB_ZPSL", "6"}, {"SUB_HYPSL", "2"},
                                   {"sub_cztksl", "1"}});
        }));
        QCOMPARE(db().scalar(QStringLiteral("select SUB_ZT from SC_RWDSUB where ID=?"), {id}).toInt(), 0);
        QVERIFY(storeStored(id, [](Tfrm_scrwdgx& f) {
            enterRow(f.grd_rkd(), {{"SUB_CZY", "李明"}, {"SUB_RKRQ", "2024-03-05"}, {"SUB_PFSL", "1"}});
        }));
        QCOMPARE(db().scalar(QStringLiteral("select SUB_ZT from SC_RWDSUB where ID=?"), {id}).toInt(), 1);
        QCOMPARE(toDateTime(db().scalar(QStringLiteral("select SUB_JSKSRQ from SC_RWDSUB where ID=?"), {id})).date(), QDate(2024, 3, 1));
        // Finished, it can be looked at but not stored.
        dlg->clear();
        QVERIFY(!storeStored(id, [](Tfrm_scrwdgx&) {}));
        QCOMPARE(dlg->texts(), QStringList{QStringLiteral("错误:此单已经审核过，故不能保存")});
    }

    // "查看" hides "保存" and takes no typing; closing without storing reports no OK.
    void viewOnly()
    {
        ScopedDialogs dlg;
        bool hidden = false, stored = true, readOnly = true;
        int rowsAdded = 0;
        ModalScript w;
        w.on(QStringLiteral("Tfrm_scrwdgx"), [&](QDialog* d) {
            auto* f = static_cast<Tfrm_scrwdgx*>(d);
            hidden = !child<QPushButton>(f, "BitBtn2")->isVisible();
            stored = f->BitBtn2Click();
            // No row can be added or changed where nothing can be stored.
            for (DataGrid* g : {f->grd_lyd(), f->grd_rkd()}) {
                g->setFocus();
                QTest::keyClick(g, Qt::Key_Insert);
                QTest::keyClick(g, Qt::Key_Down);
                rowsAdded += g->dataSet()->recordCount();
                readOnly = readOnly && g->isReadOnly();
            }
            readOnly = readOnly && child<QLineEdit>(f, "sub_lrgz")->isReadOnly()
                       && child<QDateTimeEdit>(f, "sub_xdrq")->isReadOnly();
            QTest::keyClicks(child<QLineEdit>(f, "sub_lrgz"), QStringLiteral("9"));
            click(f, "Button2");
            return d->result();
        });
        QVERIFY(!Tfrm_scrwdgx::OpenStored(nullptr, line(1), true));
        QVERIFY(hidden);
        QVERIFY(!stored);
        QCOMPARE(rowsAdded, 0);
        QVERIFY(readOnly);
        QVERIFY(dlg->texts().isEmpty());

        w.on(QStringLiteral("Tfrm_scrwdgx"), [&](QDialog* d) {
            hidden = !child<QPushButton>(d, "BitBtn2")->isVisible();
            return int(QDialog::Rejected);
        });
        QVERIFY(!Tfrm_scrwdgx::OpenStored(nullptr, line(1), false));
        QVERIFY(!hidden);
    }

    // An intake typed and "关闭": the question; 取消 keeps the sheet, 是 by Escape stores it.
    void closeAsksBeforeLosingRows()
    {
        ScopedDialogs dlg;
        const int id = line(1);
        Tfrm_scrwdgx f;
        f.PrepareStored(id);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        enterRow(f.grd_rkd(), {{"SUB_CZY", "张建国"}, {"SUB_RKRQ", "2024-03-04"}, {"SUB_ZPSL", "5"}});
        dlg->choose(DialogService::Choice::Cancel);
        click(&f, "Button2");
        QVERIFY(f.isVisible());
        dlg->choose(DialogService::Choice::Yes);
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("数据已修改，是否保存？"), QStringLiteral("数据已修改，是否保存？"), kSaved}));
        QCOMPARE(num(QStringLiteral("select sum(SUB_ZPSL) from SC_RKD where SUB_FID=?"), {id}), 5.0);
    }

    // The process: a step of the sheet's route, or any process when the route has none.
    void processChooser()
    {
        ScopedDialogs dlg;
        ModalScript w;
        QString caption;
        w.on(QStringLiteral("Tfrm_gxsel"), [&](QDialog* d) {
            auto* s = static_cast<Tfrm_gxsel*>(d);
            caption = s->windowTitle();
            s->dt_gxsel()->locate(QStringLiteral("GXBH"), QStringLiteral("03"));
            s->BitBtnChooseClick();
            return d->result();
        });
        {
            Tfrm_scrwdgx f;
            f.PrepareNew(newLine(8, QString(), QString()));
            QCOMPARE(f.quotaText(), QString());
            f.show();
            QLineEdit* name = child<QLineEdit>(&f, "GXMC");
            name->setFocus();
            QTest::keyClick(name, Qt::Key_Return);   // Enter chooses, then moves on
            QCOMPARE(w.shown, QStringList{QStringLiteral("Tfrm_gxsel")});
            QCOMPARE(caption, QStringLiteral("工序供选"));
            QCOMPARE(f.dt_rwdsub()->asString(QStringLiteral("SUB_GXBH")), QStringLiteral("03"));
            QCOMPARE(name->text(), QStringLiteral("铣"));
            QCOMPARE(f.quotaText(), QStringLiteral("1.8"));
            QCOMPARE(f.dt_rwdsub()->state(), DataSet::Browse);
        }

        // 泵盖 has no route: its sheet has no steps to choose from.
        const int bare = makeSheet(8, 0, QStringLiteral("RW003"));
        QString chosen;
        w.on(QStringLiteral("Tfrm_gxinfo"), [&](QDialog* d) {
            auto* p = static_cast<Tfrm_gxinfo*>(d);
            chosen = p->dt_gx()->asString(QStringLiteral("GXBH"));
            p->BitBtnChooseClick();
            return d->result();
        });
        Tfrm_scrwdgx f;
        Tfrm_scrwdgx::NewLine n = newLine(1, QString(), QString());
        n.sheetId = bare;
        n.wpid = 8;
        f.PrepareNew(n);
        click(&f, "btn_gx");
        QVERIFY(!chosen.isEmpty());
        QCOMPARE(f.dt_rwdsub()->asString(QStringLiteral("SUB_GXBH")), chosen);
        QCOMPARE(f.quotaText(), QString());   // no quota for this item
        QVERIFY(dlg->texts().isEmpty());
    }

    // The worker: "..." in the cell, or a name typed in it; outside units on an outsourced line.
    void workerChooser()
    {
        ScopedDialogs dlg;
        ModalScript w;
        QString nameBox, listed;
        bool workers = false;
        QString pick;
        w.on(QStringLiteral("frm_ryinfo"), [&](QDialog* d) {
            auto* r = static_cast<Tfrm_ryinfo*>(d);
            nameBox = r->nameBox()->text();
            workers = r->kind() == Tfrm_ryinfo::Workers;
            QStringList names;
            for (int i = 0; i < r->list()->recordCount(); ++i)
                names << r->list()->value(i, QStringLiteral("ryxm")).toString();
            listed = names.join(QLatin1Char(','));
            if (!r->list()->locate(QStringLiteral("ryxm"), pick))
                return int(QDialog::Rejected);
            r->choose();
            return d->result();
        });

        Tfrm_scrwdgx f;
        f.PrepareStored(line(1));
        DataGrid* g = f.grd_lyd();
        QTest::keyClick(g, Qt::Key_Insert);
        pick = QStringLiteral("李明");
        g->clickButton(g->columnOf(QStringLiteral("SUB_CZY")));
        QVERIFY(workers);
        QCOMPARE(f.dt_lyd()->asString(QStringLiteral("SUB_CZY")), QStringLiteral("李明"));
        QCOMPARE(f.dt_lyd()->state(), DataSet::Browse);   // "..." posts the row

        // Typed: the chooser opens on what was typed, and the choice replaces it.
        f.show();
        QTest::keyClick(g, Qt::Key_Insert);
        g->setCurrentColumn(g->columnOf(QStringLiteral("SUB_CZY")));
        g->edit(g->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor)
            editor = g->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("王"));
        pick = QStringLiteral("王海涛");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(f.dt_lyd()->value(1, QStringLiteral("SUB_CZY")).toString(), QStringLiteral("王海涛"));
        QCOMPARE(nameBox, QStringLiteral("王"));
        QCOMPARE(listed, QStringLiteral("王海涛"));
        QCOMPARE(w.shown.size(), 2);

        // The outsourced line lists outside units.
        Tfrm_scrwdgx o;
        o.PrepareStored(line(5));
        QTest::keyClick(o.grd_rkd(), Qt::Key_Insert);
        pick = QStringLiteral("宏达热处理厂");
        o.grd_rkd()->clickButton(o.grd_rkd()->columnOf(QStringLiteral("SUB_CZY")));
        QVERIFY(!workers);
        QCOMPARE(o.dt_rkd()->asString(QStringLiteral("SUB_CZY")), pick);
        QVERIFY(dlg->texts().isEmpty());
    }

    // A chooser or the sheet itself that cannot read its list shows the database's error and
    // opens nothing; no exception leaves the button's slot.
    void failedOpenShowsErrorAndOpensNothing()
    {
        ScopedDialogs dlg;
        ModalScript w;
        Tfrm_scrwdgx f;
        QVERIFY(f.PrepareStored(line(1)));
        db().execCount(QStringLiteral("alter table JC_RYINFO rename to JC_RYINFO_gone"));
        QTest::keyClick(f.grd_lyd(), Qt::Key_Insert);
        f.grd_lyd()->clickButton(f.grd_lyd()->columnOf(QStringLiteral("SUB_CZY")));
        QCOMPARE(dlg->entries().size(), 1);
        QCOMPARE(dlg->entries().first().kind, ScriptedDialogs::Kind::Error);
        QVERIFY2(dlg->lastText().startsWith(QStringLiteral("错误:")), qPrintable(dlg->lastText()));
        QVERIFY(w.shown.isEmpty());

        dlg->clear();
        db().execCount(QStringLiteral("alter table SC_LLD rename to SC_LLD_gone"));
        QVERIFY(!Tfrm_scrwdgx::OpenStored(nullptr, line(1), false));
        QCOMPARE(dlg->entries().size(), 1);
        QVERIFY(w.shown.isEmpty());
    }

    // The three prints, read back: the fill-in card, the card and the sheet padded to scrwdhs rows.
    void prints()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        setSetting(QStringLiteral("scrwdhs"), 12);
        ScopedDialogs dlg;
        QTemporaryDir dir;
        PdfCapture sink(dir.path());
        const int id = line(1);
        QVERIFY(storeStored(id, [](Tfrm_scrwdgx& f) {
            enterRow(f.grd_lyd(), {{"SUB_FLRQ", "2024-03-01"}, {"SUB_CZY", "张建国"}, {"SUB_LLSL", "60"}});
            enterRow(f.grd_lyd(), {{"SUB_FLRQ", "2024-03-02"}, {"SUB_CZY", "李明"}, {"SUB_LLSL", "50"}});
            enterRow(f.grd_rkd(), {{"SUB_CZY", "王海涛"}, {"SUB_RKRQ", "2024-03-04"}, {"SUB_ZPSL", "40"}, {"SUB_HYPSL", "3"},
                                   {"sub_cztksl", "2"}});
            enterRow(f.grd_rkd(), {{"SUB_CZY", "刘志强"}, {"SUB_RKRQ", "2024-03-05"}, {"SUB_ZPSL", "30"}});
            enterRow(f.grd_rkd(), {{"SUB_CZY", "陈晓东"}, {"SUB_RKRQ", "2024-03-06"}, {"SUB_ZPSL", "20"}});
        }));

        Tfrm_scrwdgx f;
        f.PrepareStored(id);
        f.PrintFillIn();
        f.PrintCard();
        f.PrintSheet();
        QCOMPARE(sink.files.size(), 3);

        const QString fill = pdfText(sink.files[0]);
        for (const char* s : {"部件加工卡", "传动轴", "CB-B10-02", "齿轮泵", "下料", "20", "张建国", "60", "40"})
            QVERIFY2(fill.contains(QString::fromUtf8(s)), s);
        QVERIFY(fill.contains(QRegularExpression(QStringLiteral("3\\s*月\\s*1\\s*日"))));    // issued
        QVERIFY(fill.contains(QRegularExpression(QStringLiteral("3\\s*月\\s*10\\s*日"))));   // planned finish

        const QString card = pdfText(sink.files[1]);
        for (const char* s : {"2024-03-01", "2024-03-10", "计件", "传动轴", "45# Φ40×215", "张建国", "60"})
            QVERIFY2(card.contains(QString::fromUtf8(s)), s);

        const QString sheet = pdfText(sink.files[2]);
        for (const char* s : {"部件生产单", "RW001", "下料", "计件", "王海涛", "刘志强", "陈晓东", "李明", "110", "90"})
            QVERIFY2(sheet.contains(QString::fromUtf8(s)), s);
        // Numbered rows: three intakes beside two issues, then empty ones up to 12.
        QCOMPARE(f.dt_djinfo()->recordCount(), 12);
        QVERIFY(sheet.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*12\\s*(\\n|$)"))));
        QVERIFY(!sheet.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*13\\s"))));
        QCOMPARE(f.dt_djinfo()->value(1, QStringLiteral("llr")).toString(), QStringLiteral("李明"));
        QCOMPARE(f.dt_djinfo()->value(2, QStringLiteral("llr")).toString(), QString());
        QCOMPARE(f.dt_djinfo()->value(2, QStringLiteral("rky")).toString(), QStringLiteral("陈晓东"));
        QCOMPARE(toNumber(f.dt_djinfo()->value(11, QStringLiteral("zpsl"))), 0.0);

        // More issues than intakes: the issues set the rows.
        enterRow(f.grd_lyd(), {{"SUB_FLRQ", "2024-03-07"}, {"SUB_CZY", "张建国"}, {"SUB_LLSL", "5"}});
        enterRow(f.grd_lyd(), {{"SUB_FLRQ", "2024-03-07"}, {"SUB_CZY", "李明"}, {"SUB_LLSL", "5"}});
        f.dt_rkd()->first();
        dlg->answer(true);
        child<QAction>(f.grd_rkd(), "N_rkd_delete")->trigger();
        setSetting(QStringLiteral("scrwdhs"), 0);
        f.PrintSheet();
        QCOMPARE(f.dt_djinfo()->recordCount(), 4);
        QCOMPARE(f.dt_djinfo()->value(1, QStringLiteral("rky")).toString(), QStringLiteral("陈晓东"));
        QCOMPARE(f.dt_djinfo()->value(2, QStringLiteral("rky")).toString(), QString());
        QCOMPARE(f.dt_djinfo()->value(3, QStringLiteral("llr")).toString(), QStringLiteral("李明"));
    }
};

QTEST_MAIN(TestProductionSheet)
#include "tst_production_sheet.moc"
