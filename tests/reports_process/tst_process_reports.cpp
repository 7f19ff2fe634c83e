/*
 * Drives the process reports through the main window's commands against one shared workshop
 * fixture. It covers the process report of deliveries, the process ledger with its detail dialog,
 * the task sheet summary with its process choice dialog, a summary that cannot be read, and two
 * connections summing at once. The environment and fixture are built once in initTestCase and kept
 * for every test, so keys granted in commandsAndKeys stay granted for the tests declared after it,
 * which rely on that order. The document viewer is replaced by one that records the ids it is
 * asked to open into viewed_, which init clears together with the messages.
 */
#include "app/reportwindow.h"
#include "app/shell/commands.h"
#include "app/shell/screens.h"
#include "objects_master/fixture.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dateedit.h"
#include "reports/frm_gxhzmx.h"
#include "reports/register_reports.h"
#include "support/children.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/printcapture.h"
#include "support/screenenv.h"

#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace pm;
using namespace pm::test;

namespace {

// The range every report here is searched over; February and April rows fall outside it.
const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);

// Three task sheets of two parts at processes 01 "车削" and 02 "铣削" (03 .. 11 unused).
// RW001 (轴套): 01 twice (issued 100 + 10, good 90 + 10), 02 once (90, 80); RW002 (法兰): 01
// only (50, 45); RW003 issued in February. Per process and part: 01/轴套 fully accounted,
// 02/轴套 short 5 (its re-usable figure empty), 01/法兰 short 5.
void workshop(Db& db)
{
    addProcess(db, QStringLiteral("01"), q("车削"));
    addProcess(db, QStringLiteral("02"), q("铣削"));
    // i from 3 to 11, padded to two digits with a leading zero, gives "03" to "11", so there are
    // eleven processes in all: the choice dialog lists 11, and choosing all of them exceeds the
    // ten allowed.
    for (int i = 3; i <= 11; ++i)
        addProcess(db, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), q("工序") + QString::number(i));
    db.execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_XH, WP_GG) values(1,'P001',?,'T-1','45#'),"
                                "(2,'P002',?,'T-2','Q235')"),
                 {q("轴套"), q("法兰")});
    db.execCount(QStringLiteral("insert into SC_RWD(ID, RWDH, XDRQ, WPID, JLSL, ZT, wgzt) values(1,'RW001',?,1,100,0,0),"
                                "(2,'RW002',?,2,50,0,0),(3,'RW003',?,1,20,0,0)"),
                 {QDate(2024, 3, 5), QDate(2024, 3, 10), QDate(2024, 2, 20)});
    const struct {
        int id, sheet;
        const char *no, *process;
        QDate issued;
        int part, zt;
        QVariant planned, fed, good, reusable, scrap, returned;
    } lines[] = {
        {1, 1, "RW001", "01", QDate(2024, 3, 5), 1, 1, 100, 100, 90, 4, 4, 2},
        {2, 1, "RW001", "02", QDate(2024, 3, 5), 1, 0, 100, 90, 80, QVariant(), 5, QVariant()},
        {3, 2, "RW002", "01", QDate(2024, 3, 10), 2, 0, 50, 50, 45, 0, 0, 0},
        {4, 3, "RW003", "01", QDate(2024, 2, 20), 1, 1, 20, 20, 20, 0, 0, 0},
        {5, 1, "RW001", "01", QDate(2024, 4, 2), 1, 0, 10, 10, 10, 0, 0, 0},
    };
    for (const auto& l : lines)
        db.execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_RWDH, SUB_GXBH, sub_xdrq, sub_wpid, SUB_ZT, SUB_JLSL, "
                                    "SUB_TLSL, SUB_ZPSL, SUB_HYPSL, SUB_PFSL, sub_cztksl) values(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                     {l.id, l.sheet, QString::fromLatin1(l.no), QString::fromLatin1(l.process), l.issued, l.part, l.zt, l.planned,
                      l.fed, l.good, l.reusable, l.scrap, l.returned});
    // SUB_FID takes the line id and SUB_ZID the sheet id, so the viewer is handed the sheet:
    // delivery 3 gives 2. Delivery 4 is in April and stays out of the March report, while delivery
    // 3 at 16:00 on 31 March still counts.
    const struct {
        int id, line, sheet;
        const char *no, *who, *process;
        QDateTime at;
        int part;
        double good, wage;
    } deliveries[] = {
        {1, 1, 1, "RW001", "张三", "01", QDateTime(QDate(2024, 3, 6), QTime(9, 0)), 1, 50, 25},
        {2, 2, 1, "RW001", "李四", "02", QDateTime(QDate(2024, 3, 8), QTime(9, 0)), 1, 80, 40},
        {3, 3, 2, "RW002", "张三", "01", QDateTime(QDate(2024, 3, 31), QTime(16, 0)), 2, 45, 22.5},
        {4, 1, 1, "RW001", "张三", "01", QDateTime(QDate(2024, 4, 1), QTime(9, 0)), 1, 40, 20},
    };
    for (const auto& d : deliveries)
        db.execCount(QStringLiteral("insert into SC_RKD(ID, SUB_FID, SUB_ZID, SUB_RWDH, SUB_CZY, SUB_GXBH, SUB_RKRQ, SUB_WPID, SUB_ZPSL, "
                                    "SUB_HYPSL, SUB_PFSL, sub_jqgz, sub_jsfs) values(?,?,?,?,?,?,?,?,?,0,0,?,0)"),
                     {d.id, d.line, d.sheet, QString::fromLatin1(d.no), q(d.who), QString::fromLatin1(d.process), d.at, d.part,
                      d.good, d.wage});
    // Ledger entries in entry order; the 02 and 法兰 ones sit between those of 01/轴套.
    const struct {
        QDate day;
        const char *kind, *who, *process;
        int part;
        double issued, good, reusable, scrap, returned;
    } entries[] = {
        {QDate(2024, 2, 10), "领料", "张三", "01", 1, 100, 0, 0, 0, 0},
        {QDate(2024, 3, 6), "入库", "张三", "01", 1, 0, 50, 2, 1, 0},
        {QDate(2024, 3, 7), "领料", "张三", "02", 1, 999, 0, 0, 0, 0},
        {QDate(2024, 3, 9), "领料", "张三", "01", 2, 777, 0, 0, 0, 0},
        {QDate(2024, 3, 12), "领料", "李四", "01", 1, 30, 0, 0, 0, 0},
        {QDate(2024, 3, 20), "入库", "李四", "01", 1, 0, 25, 0, 0, 5},
        {QDate(2024, 4, 2), "入库", "张三", "01", 1, 0, 40, 0, 0, 0},
    };
    // Only part 1 at process 01 reaches the detail: 100 issued in February carries in, then
    // 100-50-2-1=47 on the 6th, 47+30=77 on the 12th, 77-25-5=47 on the 20th and 47-40=7 on 2
    // April; the 999 and 777 issues, at 02 and for 法兰, never enter it.
    for (const auto& e : entries)
        db.execCount(QStringLiteral("insert into SC_DZ(DZ_ZID, dz_fid, dz_lx, dz_rq, dz_rwdh, dz_czy, dz_wpid, dz_gxbh, dz_llsl, "
                                    "dz_zpsl, dz_hypsl, dz_pfsl, dz_cztksl) values(1,0,?,?,'RW001',?,?,?,?,?,?,?,?)"),
                     {q(e.kind), e.day, q(e.who), e.part, QString::fromLatin1(e.process), e.issued, e.good, e.reusable, e.scrap,
                      e.returned});
}

// Reads one field of every record as text, in record order, so a whole column is compared at once.
QStringList texts(const DataSet& ds, const char* field)
{
    QStringList out;
    for (int row = 0; row < ds.recordCount(); ++row)
        out << ds.value(row, QString::fromLatin1(field)).toString();
    return out;
}
// Rounds each value to four places before QString::number, so a sum such as 130 reads "130" and
// 22.5 reads "22.5".
QStringList figures(const DataSet& ds, const char* field)
{
    QStringList out;
    for (int row = 0; row < ds.recordCount(); ++row)
        out << QString::number(roundTo(toNumber(ds.value(row, QString::fromLatin1(field))), 4));
    return out;
}

// Splits on commas only; list("01,01,02") gives three strings.
QStringList list(const char* csv) { return QString::fromUtf8(csv).split(QLatin1Char(',')); }

// The summary's figure pairs of one sheet, as read on a connection.
QStringList summaryOf(Db& db, const QList<ProcessChoice>& processes, const char* sheet)
{
    // Runs the summary's own SQL directly on the given connection rather than through a screen, so
    // each thread touches only its own Db.
    const Query query = Tfrm_gxhzmx::SummaryQuery(db, processes, kFrom, kTo);
    QSqlQuery r = db.exec(query.sql, query.binds);
    // Column 0 holds the sheet number; the figures start at column 6 with one fed/good pair per
    // chosen process, so 02 then 01 reads columns 6 to 9.
    while (r.next()) {
        if (r.value(0).toString() != QString::fromLatin1(sheet))
            continue;
        QStringList figures;
        for (int i = 6; i < 6 + 2 * processes.size(); ++i)
            figures << QString::number(roundTo(toNumber(r.value(i)), 4));
        return figures;
    }
    // An empty list when the sheet is not in the result, which never equals an expected list.
    return {};
}

} // namespace

class TstProcessReports : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenEnv> env_;
    QVariantList viewed_;

private slots:
    void initTestCase()
    {
        RegisterReportScreens();
        env_ = std::make_unique<ScreenEnv>(QStringList{});
        workshop(env_->db());
        // Stands in for the task sheet viewer, recording the ids that "调阅单据" passes instead of
        // opening a sheet.
        RegisterDocumentViewer(QStringLiteral("Tfrm_scrwddj"), [this](const QVariant& id) { viewed_ << id; });
    }
    void cleanupTestCase() { env_.reset(); }
    void init()
    {
        env_->msgs().clear();
        viewed_.clear();
    }

    // Each command checks its own key (granted here for the tests that follow).
    void commandsAndKeys()
    {
        // The operator numbered '01' receives the keys; each command must first refuse with "无权限",
        // which shows it checks its own key before the grant.
        const int clerk = env_->db().scalar(QStringLiteral("select autoid from kh_yhyinfo where kh_no='01'")).toInt();
        const char* keys[][2] = {{"act_gxpb", "gxcx"}, {"act_gxjcdz", "gxjcdz"}, {"act_scrwdhzb", "scrwdhzb"}};
        for (const auto& k : keys) {
            QVERIFY(!ExecuteCommand(QString::fromLatin1(k[0])));
            QCOMPARE(env_->msgs().lastText(), q("无权限"));
            env_->grant(clerk, QString::fromLatin1(k[1]));
        }
        // Reloaded so the current operator sees the keys just granted; the later tests depend on
        // them.
        CurrentOperator->Reload();
    }

    // Deliveries of March by part name and worker (a time on the last day counts), with the
    // state of their line; "调阅单据" opens the sheet; the print fills its template.
    void processReport()
    {
        ModalScript modal;
        modal.on(QStringLiteral("Tfrm_gxpb"), Inspect([&](QDialog* d) {
            ReportScreen* r = ReportDialog::screenOf(d);
            QCOMPARE(r->windowTitle(), q("工序报表"));
            QCOMPARE(r->to(), env_->db().serverDate());
            // The report opens on the first of the server's current month up to the server date.
            QCOMPARE(r->from(), QDate(r->to().year(), r->to().month(), 1));
            const struct {
                const char *part, *worker, *ids;
            } cases[] = {{"", "", "1,2,3"}, {"轴套", "", "1,2"}, {"", "张", "1,3"}, {"法兰", "李四", ""}};
            // A worker of "张" matches both of 张三's deliveries (1 and 3), so the worker is matched
            // on part of the name; 法兰 with 李四 matches nothing.
            for (const auto& c : cases) {
                r->setRange(kFrom, kTo);
                r->setText(QStringLiteral("edt_wpmc"), q(c.part));
                r->setText(QStringLiteral("edt_czy"), q(c.worker));
                click(r, "btn_cx");
                QCOMPARE(figures(*r->dataSet(), "ID").join(QLatin1Char(',')), QString::fromLatin1(c.ids));
            }
            // Filters cleared and searched again, so the remaining checks see all three March
            // deliveries.
            r->setText(QStringLiteral("edt_wpmc"), QString());
            r->setText(QStringLiteral("edt_czy"), QString());
            click(r, "btn_cx");
            QCOMPARE(texts(*r->dataSet(), "gxmc"), QStringList({q("车削"), q("铣削"), q("车削")}));
            const int zt = r->grid()->columnOf(QStringLiteral("sub_zt"));
            QCOMPARE(r->grid()->model()->index(0, zt).data().toString(), q("已完成"));
            QCOMPARE(r->grid()->model()->index(1, zt).data().toString(), q("未完成"));
            // The footer sums the good pieces: 50 + 80 + 45 = 175.
            QCOMPARE(r->grid()->footerText(r->grid()->columnOf(QStringLiteral("SUB_ZPSL"))), QStringLiteral("175"));
            // Row 2 is delivery 3, on sheet 2, so the viewer receives 2.
            r->dataSet()->moveTo(2);
            click(r, "btn_dydj");
            QCOMPARE(viewed_, QVariantList{2});

            // The captured print goes to a temporary directory; its text is checked only where
            // pdftotext is available.
            QTemporaryDir dir;
            PdfCapture prints(dir.path());
            trigger(r, "act_dy");
            QCOMPARE(prints.files.size(), 1);
            if (havePdfToText())
                QVERIFY(pdfText(prints.files.first()).contains(q("法兰")));
            QCOMPARE(child<QPushButton>(r, "btn_gb")->text(), q("退出"));
        }));
        QVERIFY(ExecuteCommand(QStringLiteral("act_gxpb")));
        QCOMPARE(modal.shown, QStringList{QStringLiteral("Tfrm_gxpb")});
    }

    // One row per process and part over every sheet; the shortfall counts an empty figure as 0
    // and is 0 where everything issued is accounted for. "明细" lists the entries of the row's
    // part and process whose running difference carries the entries before the range.
    void ledgerAndDetail()
    {
        Children children;
        QVERIFY(ExecuteCommand(QStringLiteral("act_gxjcdz")));
        ReportScreen* r = children.last();
        QVERIFY(r);
        QCOMPARE(r->windowTitle(), q("工序出入台账"));
        // The ledger opens empty until it is searched.
        QVERIFY(!r->hasRows());
        click(r, "btn_cx");
        const DataSet& ds = *r->dataSet();
        QCOMPARE(texts(ds, "sub_gxbh"), list("01,01,02"));
        QCOMPARE(texts(ds, "wp_mc"), QStringList({q("轴套"), q("法兰"), q("轴套")}));
        QCOMPARE(figures(ds, "sub_tlsl"), list("130,50,90"));
        QCOMPARE(figures(ds, "sub_cztksl"), list("2,0,0"));
        QCOMPARE(figures(ds, "yl"), list("0,5,5"));
        // Enter in the part name searches.
        auto* part = child<QLineEdit>(r, "edt_wpmc");
        typeInto(part, q("法兰"));
        QTest::keyClick(part, Qt::Key_Return);
        QCOMPARE(texts(ds, "sub_gxbh"), list("01"));
        // The part name is cleared and searched again so that row 0 is 01/轴套 when "明细" is clicked.
        typeInto(part, QString());
        QTest::keyClick(part, Qt::Key_Return);

        ModalScript modal;
        modal.on(QStringLiteral("Tfrm_gxdzmx"), Inspect([&](QDialog* d) {
            ReportScreen* mx = ReportDialog::screenOf(d);
            QCOMPARE(mx->windowTitle(), q("工序台账明细"));
            QCOMPARE(mx->to(), env_->db().serverDate());
            // The detail takes part and process from the ledger's current row and locks the part
            // name.
            QCOMPARE(mx->text(QStringLiteral("edt_wpmc")), q("轴套"));
            QCOMPARE(mx->text(QStringLiteral("edt_gxmc")), q("车削"));
            QVERIFY(!child<QLineEdit>(mx, "edt_wpmc")->isEnabled());
            const struct {
                QDate from, to;
                const char *worker, *yl;
            } cases[] = {
                {kFrom, kTo, "", "47,77,47"},
                {kFrom, kTo, "李四", "77,47"},
                {QDate(2024, 1, 1), QDate(2024, 12, 31), "张三", "100,47,7"},
            };
            // With 李四 the running figure still includes 张三's entries: 77 after the 12th and 47
            // after the 20th. Over the whole year, 张三's rows read 100, 47 and 7.
            for (const auto& c : cases) {
                mx->setRange(c.from, c.to);
                mx->setText(QStringLiteral("edt_czy"), q(c.worker));
                click(mx, "btn_cx");
                QCOMPARE(figures(*mx->dataSet(), "yl").join(QLatin1Char(',')), QString::fromLatin1(c.yl));
            }
            QTemporaryDir dir;
            PdfCapture prints(dir.path());
            trigger(mx, "act_dy");
            QCOMPARE(prints.files.size(), 1);
            if (havePdfToText())
                QVERIFY(pdfText(prints.files.first()).contains(q("工序名称：车削")));
        }));
        // Row 0 is 01/轴套, which the detail shows as 轴套 and 车削.
        r->dataSet()->moveTo(0);
        click(r, "btn_mx");
        QCOMPARE(modal.shown, QStringList{QStringLiteral("Tfrm_gxdzmx")});
    }

    // The choice moves processes in memory; B then A title columns 6..9 in that order, a sheet
    // without a line at B shows 0, sheets count every line whatever its date, eleven are
    // refused; the summary filters its own rows and opens the sheet.
    void taskSheetSummary()
    {
        ModalScript modal;
        int runs = 0;
        modal.on(QStringLiteral("Tfrm_gxhzmx"), Inspect([&](QDialog* d) {
            ++runs;
            ReportScreen* s = ReportDialog::screenOf(d);
            DataGrid* g = s->grid();
            QCOMPARE(s->windowTitle(), q("生产任务单汇总表"));
            // Columns 5 to 24 make ten pairs, one per choosable process; with two chosen, only 5
            // to 8 show.
            for (int col = 5; col < 25; ++col)
                QCOMPARE(g->isColumnHidden(col), col >= 9);
            // Titles follow the order of choice, so 02 铣削 comes before 01 车削.
            QCOMPARE(g->columns().at(5).title, q("铣削|领料"));
            QCOMPARE(g->columns().at(6).title, q("铣削|入库"));
            QCOMPARE(g->columns().at(7).title, q("车削|领料"));
            QCOMPARE(g->columns().at(8).title, q("车削|入库"));
            const DataSet& ds = *s->dataSet();
            QCOMPARE(texts(ds, "scrwdh"), list("RW001,RW002"));
            QCOMPARE(texts(ds, "wp_mc"), QStringList({q("轴套"), q("法兰")}));
            QCOMPARE(figures(ds, "lls01"), list("90,0"));
            QCOMPARE(figures(ds, "rks01"), list("80,0"));
            QCOMPARE(figures(ds, "lls02"), list("110,50"));
            QCOMPARE(figures(ds, "rks02"), list("100,45"));

            const struct {
                int by;
                const char *text, *sheets;
            } filters[] = {{0, "法兰", "RW002"}, {1, "001", "RW001"}, {1, "", "RW001,RW002"}};
            // Choice 0 filters on the part name and 1 on the sheet number, where "001" matches
            // RW001 as part of it; empty text brings both back.
            for (const auto& f : filters) {
                s->setChoice(QStringLiteral("rdg_gltj"), f.by);
                s->setText(f.by == 0 ? QStringLiteral("edt_wpmc") : QStringLiteral("edt_rwdh"), q(f.text));
                click(s, "btn_cx");
                QCOMPARE(texts(ds, "scrwdh").join(QLatin1Char(',')), QString::fromLatin1(f.sheets));
            }
            // After the empty filter RW001 is the current row, so the viewer receives 1.
            click(s, "btn_dydj");
            QCOMPARE(viewed_, QVariantList{1});
        }));
        modal.on(QStringLiteral("Tfrm_gxhzb"), Inspect([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), q("工序汇总表"));
            auto* chosen = d->findChild<DataSet*>(QStringLiteral("dt_yx"));
            auto* available = d->findChild<DataSet*>(QStringLiteral("dt_kx"));
            QCOMPARE(chosen->recordCount(), 0);
            // All eleven processes of the fixture start as available.
            QCOMPARE(available->recordCount(), 11);
            QCOMPARE(child<DateEdit>(d, "dtp_to")->value(), env_->db().serverDate());
            QCOMPARE(child<DateEdit>(d, "dtp_from")->value().day(), 1);
            child<DateEdit>(d, "dtp_from")->setValue(kFrom);
            child<DateEdit>(d, "dtp_to")->setValue(kTo);

            available->locate(QStringLiteral("GXBH"), QStringLiteral("02"));
            click(d, "btn_add");
            available->locate(QStringLiteral("GXBH"), QStringLiteral("01"));
            click(d, "btn_add");
            available->locate(QStringLiteral("GXBH"), QStringLiteral("03"));
            click(d, "btn_add");
            click(d, "btn_remove");   // the current one of "已选": 03
            QCOMPARE(texts(*chosen, "GXBH"), list("02,01"));
            // Two of the eleven are chosen, leaving 9.
            QCOMPARE(available->recordCount(), 9);
            // OK with two chosen runs the summary once; the Tfrm_gxhzmx handler above runs inside
            // this click.
            click(d, "btn_ok");
            QCOMPARE(runs, 1);

            click(d, "btn_addall");
            QCOMPARE(chosen->recordCount(), 11);
            QCOMPARE(available->recordCount(), 0);
            click(d, "btn_ok");
            // Eleven chosen is refused with a message, so runs stays at 1.
            QCOMPARE(env_->msgs().lastText(), q("最多选择10条"));
            QCOMPARE(env_->msgs().last()->caption, q("提示"));
            click(d, "btn_removeall");
            QCOMPARE(chosen->recordCount(), 0);
            QCOMPARE(available->recordCount(), 11);
            QCOMPARE(runs, 1);
        }));
        QVERIFY(ExecuteCommand(QStringLiteral("act_scrwdhzb")));
        QCOMPARE(modal.shown, QStringList({QStringLiteral("Tfrm_gxhzb"), QStringLiteral("Tfrm_gxhzmx")}));
    }

    // A summary that cannot be read says why and opens nothing.
    void summaryFailureShown()
    {
        Db& db = env_->db();
        // With the line table renamed, the summary's SQL cannot be read.
        db.execCount(QStringLiteral("alter table SC_RWDSUB rename to SC_RWDSUB_away"));
        ModalScript modal;
        modal.on(QStringLiteral("Tfrm_gxhzb"), Inspect([&](QDialog* d) {
            click(d, "btn_add");
            // Cleared after the add, so only the message from OK is counted.
            env_->msgs().clear();
            click(d, "btn_ok");
        }));
        ExecuteCommand(QStringLiteral("act_scrwdhzb"));
        // Restored before the checks because a failing QCOMPARE returns from the test, which would
        // leave the table renamed for twoClientsAtOnce.
        db.execCount(QStringLiteral("alter table SC_RWDSUB_away rename to SC_RWDSUB"));
        QCOMPARE(modal.shown, QStringList{QStringLiteral("Tfrm_gxhzb")});
        QCOMPARE(env_->msgs().entries().size(), 1);
        QVERIFY(!env_->msgs().lastText().isEmpty());
    }

    // Two clients summing different processes at the same time each read their own figures.
    void twoClientsAtOnce()
    {
        const ConnectionSettings cs = env_->db().settings();
        // One client sums 01 alone and the other 02 then 01; for RW001 they expect 110,100 and
        // 90,80,110,100.
        const QList<ProcessChoice> choices[] = {{{QStringLiteral("01"), {}}}, {{QStringLiteral("02"), {}}, {QStringLiteral("01"), {}}}};
        const QStringList expected[] = {list("110,100"), list("90,80,110,100")};
        std::atomic<int> ready{0};
        QStringList seen[2];
        auto client = [&](int n) {
            // Each thread opens its own connection under a distinct name from the same settings,
            // so the two never share one.
            Db own(cs, QStringLiteral("summary%1").arg(n));
            if (!own.open())
                return;
            // Each thread spins until both connections are open, so that their twenty rounds
            // overlap.
            ++ready;
            while (ready < 2)
                std::this_thread::yield();
            for (int k = 0; k < 20; ++k) {
                const QStringList got = summaryOf(own, choices[n], "RW001");
                // The first mismatch is kept. If a connection fails to open, seen stays empty and
                // the comparison below fails.
                if (got != expected[n]) {
                    seen[n] = got;
                    return;
                }
            }
            seen[n] = expected[n];
        };
        std::thread a(client, 0), b(client, 1);
        a.join();
        b.join();
        QCOMPARE(seen[0], expected[0]);
        QCOMPARE(seen[1], expected[1]);
    }
};

QTEST_MAIN(TstProcessReports)
#include "tst_process_reports.moc"
