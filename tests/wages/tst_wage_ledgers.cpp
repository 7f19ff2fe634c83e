/*
 * Tests the wage and ledger report screens in one shared environment. initTestCase builds the
 * pay-day workshop, adds reconciliation rows, stores and processes a March 2024 pay period, and
 * registers a document viewer that records each opened id in viewed_. Each test opens a report
 * through its command, searches March, and checks rows and footers against sums queried from the
 * tables. It drives the detail dialogs through ModalScript handlers registered before the click
 * that opens them. Keys granted through allow stay granted for the later tests, because the
 * environment and clerk are shared.
 */
#include "app/reportwindow.h"
#include "app/shell/commands.h"
#include "app/shell/screens.h"
#include "data/objects/operators.h"
#include "data/objects/wages.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "reports/register_reports.h"
#include "support/childwindows.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/printcapture.h"
#include "support/screenenv.h"
#include "support/xlsxread.h"
#include "wagefixture.h"
#include "wages/register_wages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace pm;
using namespace pm::test;

namespace {

// The search range; kTo is inclusive, so queries use kTo+1 as an exclusive bound.
const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);

// The worker ledger: (date, kind, worker, process, issued, good, scrap), in entry order.
void ledgerRows(Db& db)
{
    const struct {
        QDate day;
        const char *kind, *who, *process;
        double issued, good, scrap;
    } rows[] = {
        {QDate(2024, 2, 10), "领料", "张三", "PC", 100, 0, 0}, {QDate(2024, 3, 4), "入库", "张三", "PC", 0, 40, 0},
        {QDate(2024, 3, 5), "入库", "张三", "PC", 0, 40, 2},   {QDate(2024, 3, 20), "领料", "张三", "PC", 50, 0, 0},
        {QDate(2024, 4, 2), "入库", "张三", "PC", 0, 10, 0},   {QDate(2024, 3, 1), "领料", "镀锌厂", "PO", 20, 0, 0},
        {QDate(2024, 3, 7), "入库", "镀锌厂", "PO", 0, 10, 0}, {QDate(2024, 3, 3), "领料", "李四", "PC", 5, 0, 0},
    };
    for (const auto& r : rows)
        db.execCount(QStringLiteral("insert into SC_DZ(DZ_ZID, dz_fid, dz_lx, dz_rq, dz_rwdh, dz_czy, dz_wpid, dz_gxbh, dz_llsl, "
                                    "dz_zpsl, dz_pfsl) values(1,0,?,?,'RW001',?,1,?,?,?,?)"),
                     {q(r.kind), r.day, q(r.who), QString::fromLatin1(r.process), r.issued, r.good, r.scrap});
}

// Rounds to four places so that sums over many rows compare exactly with ==.
double num(const DataSet& ds, int row, const char* field) { return roundTo(toNumber(ds.value(row, QString::fromLatin1(field))), 4); }
QString cell(ReportScreen* r, int row, const char* field)
{
    // The text the grid displays, so the screen's formatting (two decimals, blanks) is part of
    // what is checked.
    return r->grid()->model()->index(row, r->grid()->columnOf(QString::fromLatin1(field))).data().toString();
}
QString footer(ReportScreen* r, const char* field) { return r->grid()->footerText(r->grid()->columnOf(QString::fromLatin1(field))); }

void searchMarch(ReportScreen* r)
{
    r->setRange(kFrom, kTo);
    click(r, "btn_cx");
}

} // namespace

class TstWageLedgers : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenEnv> env_;
    int clerk_ = 0;
    QVariantList viewed_;

    // Reload makes the current operator see the new key. Without it the permission check would
    // still use the old rights.
    void allow(const QString& key)
    {
        env_->grant(clerk_, key);
        CurrentOperator->Reload();
    }

private slots:
    void initTestCase()
    {
        RegisterWageScreens();
        RegisterReportScreens();
        env_ = std::make_unique<ScreenEnv>(QStringList{});
        Db& db = env_->db();
        payDayWorkshop(db);
        ledgerRows(db);
        // The period is processed before any report opens, so the wage fields the reports sum are
        // already filled.
        ProcessPayPeriod(db, StorePayPeriod(db, 0, kFrom, kTo));
        clerk_ = db.scalar(QStringLiteral("select autoid from kh_yhyinfo where kh_no='01'")).toInt();
        // Records the id instead of opening an order screen, so the "打印单据" buttons can be checked
        // through viewed_.
        RegisterDocumentViewer(QStringLiteral("Tfrm_scrwddj"), [this](const QVariant& id) { viewed_ << id; });
    }
    void cleanupTestCase() { env_.reset(); }
    // Clears messages before each test, so lastText refers to this test only.
    void init() { env_->msgs().clear(); }

    // One row per worker, item and process and a "合计" row per worker holding their sums, which
    // agree with the deliveries to the cent; "合计" ticked leaves the totals; "明细" shows the
    // worker's deliveries of the same dates.
    void productionSummary()
    {
        Children children;
        // The command fails with "无权限" before its key is granted.
        QVERIFY(!ExecuteCommand(QStringLiteral("act_jqgxcxgl")));
        QCOMPARE(env_->msgs().lastText(), q("无权限"));
        allow(QStringLiteral("scgxrkhzb"));
        QVERIFY(ExecuteCommand(QStringLiteral("act_jqgxcxgl")));
        ReportScreen* r = children.last();
        QCOMPARE(r->windowTitle(), q("生产入库汇总表"));
        searchMarch(r);
        DataSet& ds = *r->dataSet();
        // Seven rows: four detail rows plus the three "合计" rows counted below.
        QCOMPARE(ds.recordCount(), 7);
        const char* figures[] = {"sub_zpsl", "sub_pfsl", "sub_jqgz", "sub_ljsj", "sub_pfkk"};
        QHash<QString, QHash<QString, double>> detail;
        int totals = 0;
        // Detail rows add up per worker. Each "合计" row must equal both that running sum and the
        // SC_RKD sum for the worker over the half-open March range.
        for (int row = 0; row < ds.recordCount(); ++row) {
            const QString who = ds.value(row, QStringLiteral("sub_czy")).toString();
            if (ds.value(row, QStringLiteral("sub_gxbh")).toString() != q("合计")) {
                for (const char* f : figures)
                    detail[who][QString::fromLatin1(f)] += num(ds, row, f);
                continue;
            }
            ++totals;
            for (const char* f : figures) {
                const double delivered = roundTo(toNumber(env_->db().scalar(
                    QStringLiteral("select sum(%1) from SC_RKD where SUB_CZY=? and SUB_RKRQ>=? and SUB_RKRQ<?").arg(QString::fromLatin1(f)),
                    {who, kFrom, kTo.addDays(1)})), 4);
                QVERIFY2(num(ds, row, f) == roundTo(detail[who][QString::fromLatin1(f)], 4) && num(ds, row, f) == delivered,
                         qPrintable(who + QLatin1Char(' ') + QString::fromLatin1(f)));
            }
        }
        QCOMPARE(totals, 3);
        // 张三's total sits two rows after his first row, behind his two detail lines, and holds
        // 236.
        QCOMPARE(num(ds, ds.find(QStringLiteral("sub_czy"), q("张三")) + 2, "sub_jqgz"), 236.0);

        // Ticking "合计" leaves only the three total rows. Unticking restores the full list for the
        // steps that follow.
        child<QCheckBox>(r, "chk_hj")->setChecked(true);
        QCOMPARE(ds.recordCount(), 3);
        child<QCheckBox>(r, "chk_hj")->setChecked(false);

        QTemporaryDir dir;
        // Collects the titles of documents printed while it exists, so the print command is
        // checked without a printer.
        PdfCapture prints(dir.path());
        trigger(r, "act_dy");
        QCOMPARE(prints.titles, QStringList{q("生产入库汇总表")});

        // The handler runs while the detail dialog is modal, and checks that the dialog received
        // the report's range and current worker.
        ModalScript modal;
        modal.on(QStringLiteral("Tfrm_scrkdmx"), Inspect([&](QDialog* d) {
            ReportScreen* mx = ReportDialog::screenOf(d);
            QCOMPARE(mx->from(), kFrom);
            QCOMPARE(mx->text(QStringLiteral("edt_czy")), q("张三"));
            QCOMPARE(mx->dataSet()->recordCount(), 4);
            QCOMPARE(footer(mx, "sub_jqgz"), QStringLiteral("236.00"));
            viewed_.clear();
            click(mx, "btn_dydj");
            QCOMPARE(viewed_, QVariantList{1});
        }));
        // Moves the current row to 张三, whose name and dates the "明细" button passes on.
        ds.locate(QStringLiteral("sub_czy"), q("张三"));
        click(r, "btn_mx");
        QCOMPARE(modal.shown, QStringList{QStringLiteral("Tfrm_scrkdmx")});

        // Its own command: this month, every worker ("相似" with no name), searched.
        modal.on(QStringLiteral("Tfrm_scrkdmx"), Inspect([&](QDialog* d) {
            ReportScreen* mx = ReportDialog::screenOf(d);
            QVERIFY(mx->checked(QStringLiteral("chk_xs")));
            QCOMPARE(mx->to(), env_->db().serverDate());
            mx->setRange(kFrom, kTo);
            click(mx, "btn_cx");
            QCOMPARE(mx->dataSet()->recordCount(), 6);
        }));
        allow(QStringLiteral("scgxrkmxb"));
        QVERIFY(ExecuteCommand(QStringLiteral("act_scllrkd")));
        // Both detail openings went through ModalScript.
        QCOMPARE(modal.shown.size(), 2);
    }

    // The wage summary opens on the in-house lines; its kinds split the wages, its footer sums
    // them, its "明细" lists one worker's deliveries with the wage per good piece.
    void wageSummaryAndDetail()
    {
        Children children;
        allow(QStringLiteral("scjqgzhzb"));
        QVERIFY(ExecuteCommand(QStringLiteral("act_jqgzhzb")));
        ReportScreen* r = children.last();
        QCOMPARE(r->comboText(QStringLiteral("cmb_lb")), q("自制"));
        // Index 1 (in-house) gives one row with 236, index 2 gives two rows with 50, and index 0
        // gives all three rows with 236+50=286.
        const struct {
            int kind;
            int rows;
            const char* sum;
        } kinds[] = {{1, 1, "236.00"}, {2, 2, "50.00"}, {0, 3, "286.00"}};
        for (const auto& k : kinds) {
            r->setComboIndex(QStringLiteral("cmb_lb"), k.kind);
            searchMarch(r);
            QCOMPARE(r->dataSet()->recordCount(), k.rows);
            QCOMPARE(footer(r, "sub_jqgz"), QString::fromLatin1(k.sum));
        }

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("wages.xlsx"));
        // Answers the save dialog with this path, so the export writes into the temporary
        // directory.
        env_->msgs().choosePath(file);
        trigger(r, "act_dc");
        const XlsxSheet sheet = readXlsx(file);
        QVERIFY2(sheet.ok, qPrintable(sheet.error));
        QCOMPARE(sheet.text(QStringLiteral("A1")), q("操作员或加工单位"));
        // The last search was index 0 with three rows, so the heading row plus three data rows
        // give maxRow 4.
        QCOMPARE(sheet.maxRow, 4);

        ModalScript modal;
        modal.on(QStringLiteral("Tfrm_jqgzmx"), Inspect([&](QDialog* d) {
            ReportScreen* mx = ReportDialog::screenOf(d);
            QCOMPARE(mx->dataSet()->recordCount(), 4);
            // The wage per good piece, shown with two decimals.
            QCOMPARE(cell(mx, 0, "jqdj"), QStringLiteral("1.50"));
            mx->setRange(kFrom, QDate(2024, 4, 30));
            click(mx, "btn_cx");
            // Delivery 7 has no good pieces in the wider range. The per-piece figure stays blank
            // instead of dividing by zero, while the wage shows 0.00.
            const int noGood = mx->dataSet()->find(QStringLiteral("ID"), 7);
            QCOMPARE(cell(mx, noGood, "jqdj"), QString());   // no good pieces: no figure
            QCOMPARE(cell(mx, noGood, "sub_jqgz"), QStringLiteral("0.00"));
            // Emitting the header signal directly sorts by delivery date, as a click would, and
            // the label names the sort field.
            mx->grid()->horizontalHeader()->sectionClicked(mx->grid()->columnOf(QStringLiteral("SUB_RKRQ")));
            QCOMPARE(child<QLabel>(mx, "lbl_px")->text(), q("排序方式：入库日期"));
        }));
        r->dataSet()->locate(QStringLiteral("sub_czy"), q("张三"));
        click(r, "btn_mx");
        QCOMPARE(modal.shown, QStringList{QStringLiteral("Tfrm_jqgzmx")});
    }

    // The worker ledger over all time, its filters, and a detail whose running balance carries
    // what came before the range.
    void workerLedger()
    {
        Children children;
        QVERIFY(ExecuteCommand(QStringLiteral("act_czgjcdz")));
        ReportScreen* r = children.last();
        // The ledger opens with no rows and no range, and the first search covers all dates.
        QVERIFY(!r->hasRows());   // opens empty
        click(r, "btn_cx");
        // One row per worker of ledgerRows: 张三, 镀锌厂 and 李四.
        QCOMPARE(r->dataSet()->recordCount(), 3);
        const int mine = r->dataSet()->find(QStringLiteral("dz_czy"), q("张三"));
        QCOMPARE(num(*r->dataSet(), mine, "dz_llsl"), 150.0);
        // 58 = 150 issued − 90 good − 2 scrap, all dates included.
        QCOMPARE(num(*r->dataSet(), mine, "yl"), 58.0);

        // "外协" limits the list to the outside unit 镀锌厂.
        child<QCheckBox>(r, "chk_wx")->setChecked(true);
        click(r, "btn_cx");
        QCOMPARE(r->dataSet()->recordCount(), 1);
        QCOMPARE(r->current(QStringLiteral("dz_czy")).toString(), q("镀锌厂"));
        child<QCheckBox>(r, "chk_wx")->setChecked(false);
        // The name filter "张" matches only 张三 among the three.
        r->setText(QStringLiteral("edt_czy"), q("张"));
        click(r, "btn_cx");
        QCOMPARE(r->dataSet()->recordCount(), 1);

        ModalScript modal;
        modal.on(QStringLiteral("Tfrm_czygzmx"), Inspect([&](QDialog* d) {
            ReportScreen* mx = ReportDialog::screenOf(d);
            // The detail opens on the current row's process and on the first day of the server's
            // month.
            QCOMPARE(mx->text(QStringLiteral("edt_gxmc")), q("车"));
            QCOMPARE(mx->from(), QDate(env_->db().serverDate().year(), env_->db().serverDate().month(), 1));
            searchMarch(mx);
            QStringList balances;
            for (int row = 0; row < mx->dataSet()->recordCount(); ++row)
                balances << QString::number(num(*mx->dataSet(), row, "yl"));
            // Starts from 100 issued in February. The deliveries of March 4 and 5 bring it to 60
            // and then 18 (40 good plus 2 scrap), and the March 20 issue raises it to 68.
            QCOMPARE(balances, (QStringList{QStringLiteral("60"), QStringLiteral("18"), QStringLiteral("68")}));
            viewed_.clear();
            click(mx, "btn_dydj");
            QCOMPARE(viewed_, QVariantList{1});
        }));
        click(r, "btn_mx");
        QCOMPARE(modal.shown, QStringList{QStringLiteral("Tfrm_czygzmx")});
    }
};

QTEST_MAIN(TstWageLedgers)
#include "tst_wage_ledgers.moc"
