// The requisition, stock-in and planned feed reports opened by their commands and driven through
// their filters and buttons, on a small workshop whose figures are worked out by hand below.
#include "app/reportwindow.h"
#include "app/shell/commands.h"
#include "app/shell/screens.h"
#include "objects_master/fixture.h"
#include "platform/core/dataset.h"
#include "platform/core/kvntool.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/templateprint.h"
#include "reports/register_reports.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/printcapture.h"
#include "support/reportrows.h"
#include "support/screenenv.h"
#include "support/xlsxread.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace pm;
using namespace pm::test;

namespace {

// The March range that searchMarch applies; the April sheet RW004 and its issue 106 fall outside
// it.
const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);

// Product CP01 made of material CL01 (stock 30 in, 5 out); parts BJ01 and BJ02.
// Sheets: RW001 (March, unfinished, plans 20 of CL01), RW002 (March, finished, plans 10),
// RW003 (March, part BJ01 without material), RW004 (April), RW005 (today).
// Lines (id: sheet, sequence, planned feed, issued, good+reused+scrap):
//   11: RW001 seq 2, 10, 10, 6+1+1      12: RW001 seq 1, 20, 12, 10
//   31: RW003 seq 2, -, -               32: RW003 seq 1, 5, 7
//   41: RW004 seq 1, 100, 0             51: RW005 seq 1, 1, 1
// Issues in March (id: line, worker, part, process, quantity):
//   101: 12 张三 BJ01 PC 12   102: 11 张三 BJ02 PX 10   103: 32 李四 BJ02 PC 4
//   104: 32 李四 BJ02 PC 3    105: 31 ''   BJ02 PX 5    107: 12 张三丰 BJ01 PC 1
// and 106 in April, 108 today.
void workshop(Db& db)
{
    // Sheet RW005, issue 108 and delivery 203 are dated with the server's today, so each report
    // that opens on the current month has a row to find.
    const QDate today = db.serverDate();
    // Each item is created by addItem with code "0000<id>" under parent "00000". The update then
    // gives it the number and unit that the reports show, such as CP01 in 台.
    const struct {
        int id;
        const char *no, *unit;
    } items[] = {{1, "CP01", "台"}, {2, "BJ01", "件"}, {3, "BJ02", "件"}, {4, "CL01", "kg"}};
    for (const auto& i : items) {
        addItem(db, i.id, QStringLiteral("0000%1").arg(i.id), QStringLiteral("00000"));
        db.execCount(QStringLiteral("update JC_WPINFO set WP_NO=?, WP_JLDW=? where ID=?"), {q(i.no), q(i.unit), i.id});
    }
    addProcess(db, QStringLiteral("PC"), q("车"));
    addProcess(db, QStringLiteral("PX"), q("铣"));
    // The single warehouse that both stock notes below refer to through ckid.
    db.execCount(QStringLiteral("insert into JC_CKINFO(ID, CK_NO, CK_MC) values(1,'01','A')"));
    // Two notes dated kFrom, of DJLX 13 and 23, numbered R1 and C1.
    db.execCount(QStringLiteral("insert into dbjl(ID, DJLX, DJRQ, djbh, ckid) values(1,13,?,'R1',1),(2,23,?,'C1',1)"), {kFrom, kFrom});
    // sub_fg signs the quantity: 30 of item 4 (CL01) in and 5 out. That leaves the stock of 25
    // that plannedFeed expects in kcs.
    db.execCount(QStringLiteral("insert into dbjlsub(sub_id, sub_wpid, sub_wpsl, sub_fg) values(1,4,30,1),(2,4,5,-1)"));

    // planned goes to JLSL and feed to jltlsl, where -1 stands for no feed and is written as NULL.
    // finished goes to wgzt. RW003 has material 0, so it gets no material row in plannedFeed.
    const struct {
        int id;
        const char* no;
        QDate day;
        int item, material;
        double planned, feed;
        int finished;
    } sheets[] = {{1, "RW001", QDate(2024, 3, 2), 1, 4, 10, 20, 0},  {2, "RW002", QDate(2024, 3, 5), 1, 4, 5, 10, 1},
                  {3, "RW003", QDate(2024, 3, 6), 2, 0, 8, -1, 0},  {4, "RW004", QDate(2024, 4, 2), 1, 4, 100, 100, 0},
                  {5, "RW005", today, 1, 4, 1, 1, 0}};
    for (const auto& s : sheets)
        db.execCount(QStringLiteral("insert into SC_RWD(ID, RWDH, XDRQ, WPID, dywpid, JLSL, jltlsl, ZT, wgzt) values(?,?,?,?,?,?,?,0,?)"),
                     {s.id, q(s.no), s.day, s.item, s.material, s.planned, s.feed < 0 ? QVariant() : s.feed, s.finished});

    const QVariant none;
    // The insert copies JLSL, RWDH, WPID and XDRQ from the sheet through its select. Each line
    // therefore carries its sheet's number and date, and seq lands in sub_jgxh as the line's place
    // in the sheet.
    const struct {
        int id, sheet, seq;
        const char* process;
        QVariant feed, issued;
        double good, reused, scrap;
    } lines[] = {{11, 1, 2, "PX", 10, 10, 6, 1, 1}, {12, 1, 1, "PC", 20, 12, 10, 0, 0}, {31, 3, 2, "PX", none, none, 0, 0, 0},
                 {32, 3, 1, "PC", 5, 7, 0, 0, 0},   {41, 4, 1, "PC", 100, 0, 0, 0, 0},  {51, 5, 1, "PC", 1, 1, 0, 0, 0}};
    for (const auto& l : lines)
        db.execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH, SUB_JLSL, sub_jltlsl, SUB_TLSL, SUB_ZPSL, SUB_HYPSL, "
                                    "SUB_PFSL, SUB_ZT, SUB_JSFS, SUB_RWDH, sub_wpid, sub_xdrq, sub_jgxh) "
                                    "select ?, ID, ?, JLSL, ?, ?, ?, ?, ?, 0, 0, RWDH, WPID, XDRQ, ? from SC_RWD where ID=?"),
                     {l.id, QString::fromLatin1(l.process), l.feed, l.issued, l.good, l.reused, l.scrap, l.seq, l.sheet});

    // SUB_ZID, SUB_GXBH and SUB_RWDH are copied from the line. An issue's process and sheet are
    // therefore always those of its line, while part gives SUB_WPID on its own.
    const struct {
        int id, line;
        const char* who;
        QDate day;
        int part;
        double qty;
    } issues[] = {{101, 12, "张三", QDate(2024, 3, 3), 2, 12}, {102, 11, "张三", QDate(2024, 3, 4), 3, 10},
                  {103, 32, "李四", QDate(2024, 3, 7), 3, 4},  {104, 32, "李四", QDate(2024, 3, 8), 3, 3},
                  {105, 31, "", QDate(2024, 3, 9), 3, 5},       {106, 41, "张三", QDate(2024, 4, 3), 2, 50},
                  {107, 12, "张三丰", QDate(2024, 3, 10), 2, 1}, {108, 51, "王五", today, 2, 1}};
    for (const auto& i : issues)
        db.execCount(QStringLiteral("insert into SC_LLD(ID, SUB_FID, SUB_ZID, SUB_CZY, SUB_FLRQ, SUB_LLSL, SUB_WPID, SUB_GXBH, SUB_RWDH) "
                                    "select ?, ID, SUB_FID, ?, ?, ?, ?, SUB_GXBH, SUB_RWDH from SC_RWDSUB where ID=?"),
                     {i.id, q(i.who), i.day, i.qty, i.part, i.line});

    // Each delivery is a stock-in row of 1, booked to 张三. The March wages 1.5 + 2.25 = 3.75 are
    // the footer that detailPrintAndExport expects, and 203 is dated today.
    const struct {
        int id, line;
        QDate day;
        double wage;
    } deliveries[] = {{201, 12, QDate(2024, 3, 5), 1.5}, {202, 11, QDate(2024, 3, 6), 2.25}, {203, 51, today, 1}};
    for (const auto& d : deliveries)
        db.execCount(QStringLiteral("insert into SC_RKD(ID, SUB_FID, SUB_ZID, SUB_CZY, SUB_RKRQ, SUB_ZPSL, SUB_WPID, SUB_GXBH, SUB_RWDH, "
                                    "sub_jqgz, sub_jsfs) select ?, ID, SUB_FID, '张三', ?, 1, sub_wpid, SUB_GXBH, SUB_RWDH, ?, 0 "
                                    "from SC_RWDSUB where ID=?"),
                     {d.id, d.day, d.wage, d.line});
}

// Splits on commas only, with no trimming, so the names must be written without spaces.
QStringList fields(const char* names) { return QString::fromLatin1(names).split(QLatin1Char(',')); }

// btn_cx runs the search with the range just set; every report test after this reads its grid.
void searchMarch(ReportScreen* r)
{
    r->setRange(kFrom, kTo);
    click(r, "btn_cx");
}

} // namespace

// All tests share one ScreenEnv and the workshop built once in initTestCase. The tests only read
// the fixture, so the hand-worked figures hold in any order.
class TstRequisitionReports : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenEnv> env_;
    // The operator whose keys onlyKey replaces. It is looked up in initTestCase as the user with
    // kh_no '01'.
    int clerk_ = 0;
    // The ids the Tfrm_scrwddj viewer was asked to show. init empties it before each test.
    QVariantList viewed_;

    void onlyKey(const QString& key)
    {
        // Every key is revoked first, so the command sees at most the one key granted. An empty
        // key leaves the operator with none.
        env_->revokeAll(clerk_);
        if (!key.isEmpty())
            env_->grant(clerk_, key);
        // The operator is reloaded, so the next permission check sees the keys just changed.
        CurrentOperator->Reload();
    }

    // Opens the command's modal report and runs the steps on it while it is open.
    void withReport(const QString& command, const QString& name, const std::function<void(ReportScreen*)>& steps)
    {
        // The handler is registered before the command runs because it acts on the modal window
        // while it is open. It hands the report screen inside the dialog to the steps.
        ModalScript modal;
        modal.on(name, Inspect([&](QDialog* d) { steps(ReportDialog::screenOf(d)); }));
        onlyKey(FindCommand(command)->key);
        QVERIFY(ExecuteCommand(command));
        // Exactly one modal window, the named one, must have been shown.
        QCOMPARE(modal.shown, QStringList{name});
    }

private slots:
    // Screens are registered before any command can open them. The template directory lets act_dy
    // and btn_dy print.
    void initTestCase()
    {
        RegisterReportScreens();
        TemplatePrinter::setTemplateDir(QStringLiteral(PM_PRI_DIR));
        // The environment starts with no permission keys; each test grants its own through
        // onlyKey.
        env_ = std::make_unique<ScreenEnv>(QStringList{});
        workshop(env_->db());
        clerk_ = env_->db().scalar(QStringLiteral("select autoid from kh_yhyinfo where kh_no='01'")).toInt();
        // Opening a sheet from a report lands here, so tests can check which sheet id was asked
        // for.
        RegisterDocumentViewer(QStringLiteral("Tfrm_scrwddj"), [this](const QVariant& id) { viewed_ << id.toInt(); });
    }
    void cleanupTestCase() { env_.reset(); }
    void init()
    {
        // Messages are cleared, so a check of the last message only sees what this test caused.
        env_->msgs().clear();
        viewed_.clear();
    }

    // Each command: refused without its key; with it, its window as a child or modal,
    // maximised, on the current month (today's rows found), the details on every worker.
    void openers()
    {
        // Each report should open on the month from MonthStart(today) up to today. Only the rows
        // dated today lie in that range for certain.
        const QDate today = env_->db().serverDate();
        // child marks a report shown as a child window rather than a modal dialog. similar is the
        // expected tick of chk_xs on opening, and false when the screen has no such box.
        const struct {
            const char *command, *key, *window, *caption;
            bool child, similar;
        } cases[] = {
            {"act_llpb", "scllwghzb", "Tfrm_llpb", "领料报表", false, false},
            {"act_scllhzb", "scgxllhzb", "Tfrm_sclld", "生产领料单", true, false},
            {"act_scllmxb", "scgxllmxb", "Tfrm_sclldmx", "生产领料明细", false, true},
            {"act_scllrkd", "scgxrkmxb", "Tfrm_scrkdmx", "生产入库明细", false, true},
            {"Tfrm_sctlhzb", "", "Tfrm_sctlhzb", "生产投料汇总表", false, false},
            {"Tfrm_jltlb", "", "Tfrm_jltlb", "计划投料量", false, false},
        };
        for (const auto& c : cases) {
            const QString command = QString::fromLatin1(c.command), key = QString::fromLatin1(c.key);
            QCOMPARE(FindCommand(command)->key, key);
            Children children;
            ModalScript modal;
            // A guarded pointer, so it becomes null if the dialog's screen is deleted.
            QPointer<ReportScreen> seen;
            bool similar = false;
            modal.on(QString::fromLatin1(c.window), Inspect([&](QDialog* d) {
                seen = ReportDialog::screenOf(d);
                similar = seen->findChild<QCheckBox*>(QStringLiteral("chk_xs")) && seen->checked(QStringLiteral("chk_xs"));
                QVERIFY2(seen->hasRows(), c.window);
                QCOMPARE(seen->from(), TKVNTOOL::MonthStart(today));
                QCOMPARE(seen->to(), today);
                QVERIFY(seen->maximizedOnOpen());
                QCOMPARE(seen->windowTitle(), q(c.caption));
            }));
            // Commands with an empty key have no refusal to check. For the others, running without
            // the key must say "无权限" and show no window of either kind.
            if (!key.isEmpty()) {
                onlyKey({});
                QVERIFY2(!ExecuteCommand(command), c.command);
                QCOMPARE(env_->msgs().lastText(), q("无权限"));
                QVERIFY(modal.shown.isEmpty() && children.shown.isEmpty());
            }
            onlyKey(key);
            QVERIFY2(ExecuteCommand(command), c.command);
            // A child report never reaches the modal handler, so its state is checked here on the
            // window that Children recorded.
            if (c.child) {
                QVERIFY(modal.shown.isEmpty());
                QCOMPARE(children.shown.size(), 1);
                auto* r = qobject_cast<ReportScreen*>(children.shown.first().data());
                QCOMPARE(r->objectName(), QString::fromLatin1(c.window));
                QVERIFY(r->hasRows() && r->maximizedOnOpen());
                QCOMPARE(r->from(), TKVNTOOL::MonthStart(today));
                QCOMPARE(r->windowTitle(), q(c.caption));
            } else {
                QCOMPARE(modal.shown, QStringList{QString::fromLatin1(c.window)});
                QVERIFY(children.shown.isEmpty());
                QCOMPARE(similar, c.similar);
            }
        }
    }

    // "未领" holds the lines with feed still to issue, "已领" the rest (a line without planned
    // feed among them); every choice in sheet and process order; the sheet text narrows.
    void requisitionReport()
    {
        QTemporaryDir dir;
        // Captures each print as a PDF in the temporary directory and keeps its title.
        PdfCapture prints(dir.path());
        withReport(QStringLiteral("act_llpb"), QStringLiteral("Tfrm_llpb"), [&](ReportScreen* r) {
            // type is the index of cmb_lllx, and rows read as sheet|process|wlsl|wrksl. The
            // figures fit wlsl = planned feed − issued and wrksl = issued − (good+reused+scrap).
            // For RW001 PC that is 20−12=8 and 12−10=2; for RW001 PX it is 10−10=0 and 10−8=2.
            // RW002 is finished and absent, and RW004 and RW005 are outside March.
            const struct {
                int type;
                const char* sheet;
                QStringList rows;
            } cases[] = {
                {0, "", {"RW001|PC|8|2", "RW001|PX|0|2", "RW003|PC|-2|7", "RW003|PX|0|0"}},
                {1, "", {"RW001|PC|8|2"}},
                {2, "", {"RW001|PX|0|2", "RW003|PC|-2|7", "RW003|PX|0|0"}},
                {2, "003", {"RW003|PC|-2|7", "RW003|PX|0|0"}},
            };
            for (const auto& c : cases) {
                r->setComboIndex(QStringLiteral("cmb_lllx"), c.type);
                // The sheet text is typed anew each round. An empty text leaves every sheet, and
                // "003" leaves only RW003's lines.
                typeInto(child<QLineEdit>(r, "edt_rwdh"), QString::fromLatin1(c.sheet));
                searchMarch(r);
                QCOMPARE(rowsOf(r, fields("SUB_RWDH,SUB_GXBH,wlsl,wrksl")), c.rows);
            }
            // The sheet number heads its lines once.
            QCOMPARE(cell(r, 1, "SUB_RWDH"), QString());
            // The current row belongs to RW003, so the viewer is asked for sheet id 3.
            click(r, "btn_dydj");
            QCOMPARE(viewed_, QVariantList{3});
            trigger(r, "act_dy");
        });
        QCOMPARE(prints.titles.size(), 1);
        // The PDF's text is checked only where a pdftotext tool exists; the captured title is
        // checked everywhere.
        if (havePdfToText() && !prints.files.isEmpty())
            QVERIFY(pdfText(prints.files.first()).contains(QStringLiteral("RW003")));
    }

    // A row per worker, part and process and a "合计" row after each worker's rows holding
    // their sum; ticking "合计" leaves the total rows; "明细" opens on the current month with
    // the row's worker exactly, or every worker when nothing was found.
    void requisitionSummary()
    {
        // act_scllhzb opens as a child window, so the report is taken from Children and not from a
        // modal handler.
        Children children;
        onlyKey(QStringLiteral("scgxllhzb"));
        QVERIFY(ExecuteCommand(QStringLiteral("act_scllhzb")));
        ReportScreen* r = children.last();
        searchMarch(r);
        QHash<QString, QStringList> byWorker;
        QStringList order;
        // A running sum of the current worker's detail rows. It resets when a new worker starts,
        // so each "合计" row is compared with its own group only.
        double group = 0;
        for (const QString& row : rowsOf(r, fields("sub_czy,sub_gxbh,wp_no,sub_llsl"))) {
            const QStringList c = row.split(QLatin1Char('|'));
            if (order.isEmpty() || order.last() != c[0]) {
                QVERIFY2(!order.contains(c[0]), qPrintable(row));   // a worker's rows stay together
                order << c[0];
                group = 0;
            }
            byWorker[c[0]] << c.mid(1).join(QLatin1Char('|'));
            // For 张三 the two rows 12 and 10 must be followed by a total of 22. 张三丰 stays a
            // separate worker, so grouping is by exact name.
            if (c[1] == q("合计"))
                QCOMPARE(c[3].toDouble(), group);
            else
                group += c[3].toDouble();
        }
        QCOMPARE(byWorker.value(q("张三")), (QStringList{"PC|BJ01|12", "PX|BJ02|10", q("合计||22")}));
        QCOMPARE(byWorker.value(q("张三丰")), (QStringList{"PC|BJ01|1", q("合计||1")}));
        // Issues 103 and 104 share worker, part and process, so they merge into one row: 4 + 3 =
        // 7.
        QCOMPARE(byWorker.value(q("李四")), (QStringList{"PC|BJ02|7", q("合计||7")}));
        // Issue 105 has an empty worker and forms its own group.
        QCOMPARE(byWorker.value(QString()), (QStringList{"PX|BJ02|5", q("合计||5")}));
        QCOMPARE(byWorker.size(), 4);

        child<QCheckBox>(r, "chk_hj")->setChecked(true);
        QCOMPARE(rowsOf(r, fields("sub_gxbh")), QStringList(4, q("合计")));
        child<QCheckBox>(r, "chk_hj")->setChecked(false);
        // With the box unticked again there are 9 rows: 5 detail rows (张三 2, 张三丰 1, 李四 1, empty 1)
        // plus 4 totals.
        QCOMPARE(r->dataSet()->recordCount(), 9);

        const QDate today = env_->db().serverDate();
        QStringList opened;
        ModalScript modal;
        modal.on(QStringLiteral("Tfrm_sclldmx"), Inspect([&](QDialog* d) {
            ReportScreen* mx = ReportDialog::screenOf(d);
            QCOMPARE(mx->from(), TKVNTOOL::MonthStart(today));
            // Records the worker text, with "/相似" appended when chk_xs is ticked. The list then
            // shows both how the detail report was filled and in what order.
            opened << mx->text(QStringLiteral("edt_czy")) + (mx->checked(QStringLiteral("chk_xs")) ? q("/相似") : QString());
        }));
        // Makes 李四's row current, so "明细" passes that worker exactly.
        r->dataSet()->locate(QStringLiteral("sub_czy"), q("李四"));
        click(r, "btn_mx");
        // A range in 2020 holds no fixture rows. The next "明细" therefore has no worker to pass and
        // opens with chk_xs ticked and an empty name.
        r->setRange(QDate(2020, 1, 1), QDate(2020, 1, 31));
        click(r, "btn_cx");
        click(r, "btn_mx");
        QCOMPARE(opened, (QStringList{q("李四"), q("/相似")}));
    }

    // "相似" finds names containing the text; unticked, the name exactly, and an empty text
    // only the issues recorded without a worker.
    void requisitionDetail()
    {
        withReport(QStringLiteral("act_scllmxb"), QStringLiteral("Tfrm_sclldmx"), [&](ReportScreen* r) {
            // The caption is compared with its inner spaces.
            QCOMPARE(child<QPushButton>(r, "btn_cx")->text(), q("查   找"));
            // An empty text with "相似" finds all six March issues; 106 is dated April and 108
            // today. "张三" with "相似" also matches 张三丰 (107). Exact "张三" gives 101 and 102. Exact
            // empty text gives only 105.
            const struct {
                const char* who;
                bool similar;
                QStringList ids;
            } cases[] = {
                {"", true, {"101", "102", "103", "104", "105", "107"}},
                {"张三", true, {"101", "102", "107"}},
                {"张三", false, {"101", "102"}},
                {"", false, {"105"}},
            };
            for (const auto& c : cases) {
                typeInto(child<QLineEdit>(r, "edt_czy"), q(c.who));
                r->setChecked(QStringLiteral("chk_xs"), c.similar);
                searchMarch(r);
                QCOMPARE(rowsOf(r, {QStringLiteral("ID")}), c.ids);
            }
            click(r, "btn_dydj");
            QCOMPARE(viewed_, QVariantList{3});
        });
    }

    // Both details print the grid under their caption and export it; the stock-in detail sums
    // the wages in its footer.
    void detailPrintAndExport()
    {
        const struct {
            const char *command, *window, *firstTitle;
            // The issue detail has 6 March issues plus the title row, 7 in all. The stock-in
            // detail has deliveries 201 and 202 plus the title, 3 in all.
            int lines;   // title and March rows
        } cases[] = {{"act_scllmxb", "Tfrm_sclldmx", "领料日期", 7}, {"act_scllrkd", "Tfrm_scrkdmx", "入库日期", 3}};
        for (const auto& c : cases) {
            // A fresh directory each round, so the capture and the exported file belong to this
            // report alone.
            QTemporaryDir dir;
            PdfCapture prints(dir.path());
            const QString file = dir.filePath(QStringLiteral("detail.xlsx"));
            withReport(QString::fromLatin1(c.command), QString::fromLatin1(c.window), [&](ReportScreen* r) {
                searchMarch(r);
                click(r, "btn_dy");
                QCOMPARE(prints.titles, QStringList{r->windowTitle()});
                // Queues the path that the export's save prompt will return.
                env_->msgs().choosePath(file);
                click(r, "btn_dc");
                if (QString::fromLatin1(c.window) == QStringLiteral("Tfrm_scrkdmx"))
                    QCOMPARE(footer(r, "sub_jqgz"), QStringLiteral("3.75"));
                bool closed = false;
                // The report sits inside a dialog, and btn_gb must close it by rejecting that
                // dialog.
                QObject::connect(qobject_cast<QDialog*>(r->parentWidget()), &QDialog::rejected, [&] { closed = true; });
                click(r, "btn_gb");
                QVERIFY(closed);
            });
            // The workbook is read after withReport returns, once the window is closed.
            const XlsxSheet sheet = readXlsx(file);
            QVERIFY2(sheet.ok, qPrintable(sheet.error));
            QCOMPARE(sheet.text(QStringLiteral("A1")), q(c.firstTitle));
            QCOMPARE(sheet.maxRow, c.lines);
        }
    }

    // Only issues to the first process of a sheet count: 12 + 1 of BJ01, 4 + 3 of BJ02.
    void feedSummary()
    {
        withReport(QStringLiteral("Tfrm_sctlhzb"), QStringLiteral("Tfrm_sctlhzb"), [&](ReportScreen* r) {
            searchMarch(r);
            QCOMPARE(rowsOf(r, fields("wp_no,sub_llsl,wp_jldw")), (QStringList{q("BJ01|13|件"), q("BJ02|7|件")}));
            // The footer is the column's sum, 13 + 7.
            QCOMPARE(footer(r, "sub_llsl"), QStringLiteral("20"));
        });
    }

    // Per product and material: stock 25 of CL01 against the plans of the unfinished sheet
    // (20: 5 to spare) or of both (30: 5 short); a sheet without material has neither.
    void plannedFeed()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("feed.xlsx"));
        withReport(QStringLiteral("Tfrm_jltlb"), QStringLiteral("Tfrm_jltlb"), [&](ReportScreen* r) {
            const QStringList cols = fields("wpno1,wpno2,wpjldw2,jlsl,jltlsl,kcs,cg_c");
            searchMarch(r);
            // BJ01 comes from RW003, with planned 8 and no material, so its material columns stay
            // empty. CP01/CL01 has only the unfinished RW001: planned 10, feed 20, stock 25, and
            // 25 − 20 = 5 to spare.
            QCOMPARE(rowsOf(r, cols), (QStringList{"BJ01|||8|||", "CP01|CL01|kg|10|20|25|5"}));
            // Ticking chk_bkwc adds the finished RW002: planned 10+5 = 15 and feed 20+10 = 30, so
            // 25 − 30 = −5 short.
            r->setChecked(QStringLiteral("chk_bkwc"), true);
            searchMarch(r);
            QCOMPARE(rowsOf(r, cols), (QStringList{"BJ01|||8|||", "CP01|CL01|kg|15|30|25|-5"}));
            env_->msgs().choosePath(file);
            click(r, "btn_dc");
        });
        const XlsxSheet sheet = readXlsx(file);
        QVERIFY2(sheet.ok, qPrintable(sheet.error));
        QCOMPARE(sheet.text(QStringLiteral("A1")), q("产品编号"));
        // The title row plus the two data rows.
        QCOMPARE(sheet.maxRow, 3);
    }
};

QTEST_MAIN(TstRequisitionReports)
#include "tst_requisition_reports.moc"
