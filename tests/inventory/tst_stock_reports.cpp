// The stock reports opened by their commands and driven through their filters and buttons;
// figures checked against the lines stored, prints read back as PDF text, exports cell by cell.
#include "app/reportwindow.h"
#include "app/shell/commands.h"
#include "inventory/register_inventory.h"
#include "inventory/stockreports.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/templatedesigner.h"
#include "stockfixture.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/printcapture.h"
#include "support/reportrows.h"
#include "support/screenenv.h"
#include "support/xlsxread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

using namespace pm;
using namespace pm::test;

namespace {

// Start of the March range used by the balance report.
const QDate kMar1(2024, 3, 1);

// Opens the command's report modally and runs the steps on it while it is open.
void withReport(const QString& command, const QString& name, const std::function<void(ReportScreen*)>& steps, ModalScript* more = nullptr)
{
    // A script of its own is made only when the caller passes none, so a caller's handlers
    // (designer, ledger) stay on the one script that sees every window.
    std::optional<ModalScript> own;
    if (!more)
        own.emplace();
    ModalScript& w = more ? *more : *own;
    // steps is captured by reference. This holds because the command runs the report modally
    // before this function returns. Rejected closes the report once the steps end.
    w.on(name, [&](QDialog* d) {
        steps(ReportDialog::screenOf(d));
        return int(QDialog::Rejected);
    });
    QVERIFY(ExecuteCommand(command));
    // Fails if the command opened nothing, so the steps cannot pass without running.
    QVERIFY(w.shown.contains(name));
}

void chooseWarehouse(ReportScreen* r, const char* combo, const QString& name)
{
    auto* c = child<QComboBox>(r, combo);
    // findText gives -1 for an unknown name, which clears the selection instead of choosing a
    // warehouse.
    c->setCurrentIndex(c->findText(name));
}

} // namespace

class TstStockReports : public QObject {
    Q_OBJECT
private slots:
    // Registers the screens before any command is run.
    void initTestCase() { RegisterInventoryScreens(); }

    // 10 in and 4 out in the main warehouse: 6 there and in all, nothing in the other; by
    // batch one row per batch; drill down into the category and back; the available stock
    // less what a task sheet still plans to feed; the ledger from "明细账".
    void stockStatus()
    {
        ScreenEnv env({QStringLiteral("kczk")});
        Db& db = env.db();
        addStore(db);
        // Bolts: 10 in P1 at 2, then 4 issued. Nuts: batch A with 2 and batch B with 3, at 1 each.
        stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 10, QStringLiteral("P1"), 2}, {kNut, 2, QStringLiteral("A"), 1}, {kNut, 3, QStringLiteral("B"), 1}});
        stockOut(db, kMain, QStringLiteral("C1"), {{kBolt, 4, QStringLiteral("P1")}});
        // Task sheet T1 for bolts with 5 in jltlsl. Its effect on kykc is checked once the
        // category is opened.
        db.execCount(QStringLiteral("insert into SC_RWD(ID, RWDH, dywpid, jltlsl) values(1,'T1',?,5)"), {kBolt});
        QTemporaryDir dir;
        PdfCapture pdf(dir.path());
        // Given to the save dialog through choosePath just before act_dc, then read back after the
        // report closes.
        const QString xlsx = dir.filePath(QStringLiteral("kczk.xlsx"));
        QString designed;
        QStringList seen;
        ModalScript w;
        w.on(QStringLiteral("TemplateDesigner"), [&](QDialog* d) {
            designed = static_cast<TemplateDesigner*>(d)->previewHtml();
            return int(QDialog::Rejected);
        });
        // Opened by btn_mxz. It records the warehouse carried over to the ledger and the ledger's
        // rows.
        w.on(QStringLiteral("Tfrm_kczkmx"), [&](QDialog* d) {
            ReportScreen* mx = ReportDialog::screenOf(d);
            seen << child<QComboBox>(mx, "cmb_ck")->currentText() << rowsOf(mx, {QStringLiteral("djbh"), QStringLiteral("rksl"),
                                                                                 QStringLiteral("cksl"), QStringLiteral("ysl"), QStringLiteral("yye")});
            return int(QDialog::Rejected);
        });
        bool closed = false;
        withReport(QStringLiteral("act_kczk"), QStringLiteral("Tfrm_kczk"), [&](ReportScreen* r) {
            auto* s = static_cast<Tfrm_kczk*>(r);
            const QStringList cols{QStringLiteral("WP_NO"), QStringLiteral("sub_scph"), QStringLiteral("zsl"), QStringLiteral("zje")};
            // At the top only the category W1 and the top-level item W4 show, both without
            // figures.
            QCOMPARE(rowsOf(r, cols), (QStringList{QStringLiteral("W1|||"), QStringLiteral("W4|||")}));
            s->dataSet()->locate(QStringLiteral("ID"), kGauge);
            s->drillDown();   // nothing below it
            QCOMPARE(s->depth(), 0);
            s->dataSet()->locate(QStringLiteral("ID"), kGroup);
            s->drillDown();
            // W2: 10 − 4 = 6 at 2 = 12. W3: 2 + 3 = 5 at 1 = 5.
            QCOMPARE(rowsOf(r, cols), (QStringList{QStringLiteral("W2||6|12"), QStringLiteral("W3||5|5")}));
            QCOMPARE(s->dataSet()->value(0, QStringLiteral("kykc")).toDouble(), 5.0);   // 6 - (5 planned - 4 issued)
            chooseWarehouse(r, "cmb_ck", QStringLiteral("主仓"));
            // Every movement was in main, so main equals all warehouses and the spare shows empty
            // rows.
            QCOMPARE(rowsOf(r, cols), (QStringList{QStringLiteral("W2||6|12"), QStringLiteral("W3||5|5")}));
            chooseWarehouse(r, "cmb_ck", QStringLiteral("备仓"));
            QCOMPARE(rowsOf(r, cols), (QStringList{QStringLiteral("W2|||"), QStringLiteral("W3|||")}));
            chooseWarehouse(r, "cmb_ck", QStringLiteral("主仓"));
            // By batch, nuts split into A (2) and B (3).
            child<QCheckBox>(r, "chk_pc")->click();
            QCOMPARE(rowsOf(r, cols), (QStringList{QStringLiteral("W2|P1|6|12"), QStringLiteral("W3|A|2|2"), QStringLiteral("W3|B|3|3")}));
            typeInto(child<QLineEdit>(r, "edt_cz"), QStringLiteral("W3"));
            click(r, "btn_cx");
            QCOMPARE(r->dataSet()->recordCount(), 2);
            // The ledger and prints start from this row, W3 batch A, which explains the ledger row
            // "R1|2||2|2".
            r->dataSet()->first();
            trigger(r, "act_yl");
            // Preview and direct print each write one PDF, the two checked below. act_sj opens the
            // designer and act_dc exports.
            trigger(r, "act_zjdy");
            trigger(r, "act_sj");
            env.msgs().choosePath(xlsx);
            trigger(r, "act_dc");
            click(r, "btn_mxz");
            click(r, "btn_fh");   // back to the top, filter off
            QCOMPARE(s->depth(), 0);
            // The two top-level rows are back.
            QCOMPARE(r->dataSet()->recordCount(), 2);
            QObject::connect(r, &QObject::destroyed, [&] { closed = true; });
            click(r, "btn_fh");
        }, &w);
        // The ledger kept main and batch A: received 2, nothing issued, balance 2, amount 2.
        QCOMPARE(seen, (QStringList{QStringLiteral("主仓"), QStringLiteral("R1|2||2|2")}));
        // Preview and direct print alike, the designer on the same rows, the export as shown.
        if (havePdfToText()) {
            // Both PDFs were printed while filtered to W3, so 物品2 must be absent.
            QCOMPARE(pdf.files.size(), 2);
            for (const QString& file : pdf.files) {
                const QString text = pdfText(file);
                QVERIFY2(text.contains(QStringLiteral("主仓")) && text.contains(QStringLiteral("物品3")) && !text.contains(QStringLiteral("物品2")),
                         qPrintable(text));
            }
        }
        QVERIFY2(designed.contains(QStringLiteral("仓库名称：主仓")) && designed.contains(QStringLiteral("物品3"))
                     && !designed.contains(QStringLiteral("物品2")),
                 qPrintable(designed));
        const XlsxSheet sheet = readXlsx(xlsx);
        QVERIFY2(sheet.ok, qPrintable(sheet.error));
        QStringList lines;
        // Row 0 is the header. Eleven columns are read per row, so hidden columns beyond them are
        // not part of the comparison.
        for (int row = 0; row < sheet.maxRow; ++row) {
            QStringList cells;
            for (int col = 0; col < 11; ++col)
                cells << sheet.text(cellRef(row, col));
            lines << cells.join(QLatin1Char('|'));
        }
        // The rows as filtered, the hidden available stock left out.
        QCOMPARE(lines, (QStringList{QStringLiteral("标志|批号|型号|物品编号|物品名称|规格|计量单位|产品否|备注|数量|总成本"),
                                     QStringLiteral("|A||W3|物品3|||0||2|2"), QStringLiteral("|B||W3|物品3|||0||3|3")}));
        Q_UNUSED(closed);
    }

    // A line stored without a batch and one with an empty batch are the one empty batch, as
    // the negative-stock checks count them: by batch, one row with the stock of both.
    void stockStatusEmptyBatchIsOne()
    {
        ScreenEnv env({QStringLiteral("kczk")});
        Db& db = env.db();
        addStore(db);
        // The returned note ids select each note's lines in the updates that follow: R1's batch
        // becomes null and R2's becomes empty.
        const int r1 = stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 4, {}, 1}});
        const int r2 = stockIn(db, kMain, QStringLiteral("R2"), {{kBolt, 3, {}, 2}});
        db.execCount(QStringLiteral("update dbjlsub set sub_scph = null where sub_id = ?"), {r1});
        db.execCount(QStringLiteral("update dbjlsub set sub_scph = '' where sub_id = ?"), {r2});
        withReport(QStringLiteral("act_kczk"), QStringLiteral("Tfrm_kczk"), [&](ReportScreen* r) {
            auto* s = static_cast<Tfrm_kczk*>(r);
            s->dataSet()->locate(QStringLiteral("ID"), kGroup);
            s->drillDown();
            chooseWarehouse(r, "cmb_ck", QStringLiteral("主仓"));
            child<QCheckBox>(r, "chk_pc")->click();
            // 4 + 3 = 7 pieces; 4 × 1 + 3 × 2 = 10. One row, so null and empty count as the same
            // batch.
            QCOMPARE(rowsOf(r, {QStringLiteral("WP_NO"), QStringLiteral("sub_scph"), QStringLiteral("zsl"), QStringLiteral("zje")}),
                     (QStringList{QStringLiteral("W2||7|10"), QStringLiteral("W3|||")}));
        });
    }

    // Entry order, not date order: a note stored later with an earlier date comes last,
    // and the running balance follows; type 23 is named.
    void ledgerInEntryOrder()
    {
        ScreenEnv env;
        Db& db = env.db();
        addStore(db);
        stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 10, {}, 2}}, QDate(2024, 3, 10));
        stockOut(db, kMain, QStringLiteral("C1"), {{kBolt, 4}}, QDate(2024, 3, 11));
        stockIn(db, kSpare, QStringLiteral("R2"), {{kBolt, 1, {}, 9}}, QDate(2024, 3, 12));
        // R3 is stored last but dated earliest.
        stockIn(db, kMain, QStringLiteral("R3"), {{kBolt, 2, {}, 5}}, QDate(2024, 3, 1));
        const QStringList cols{QStringLiteral("djbh"), QStringLiteral("DJLX"), QStringLiteral("ysl"), QStringLiteral("yye")};
        // Used directly without a dialog: bolts at the main warehouse, with a null QVariant in the
        // batch slot.
        Tfrm_kczkmx mx;
        mx.load(kBolt, kMain, QVariant(), 1);
        QVERIFY(mx.search());
        // R1: +10 at 2, so 10 and 20. C1: −4 at 2, so 6 and 12. R3: +2 at 5, so 8 and 22. R2 at
        // the spare is not included.
        QCOMPARE(rowsOf(&mx, cols), (QStringList{QStringLiteral("R1|13|10|20"), QStringLiteral("C1|23|6|12"), QStringLiteral("R3|13|8|22")}));
        // The DJLX column shows the type's name, not the number.
        QCOMPARE(mx.grid()->model()->index(1, 1).data().toString(), QStringLiteral("其他出库单"));
        mx.load(kBolt, 0, QVariant(), 0);
        QVERIFY(mx.search());
        // With warehouse 0, R2 (1 at 9) comes in third: 6 + 1 + 2 = 9 and 12 + 9 + 10 = 31.
        QCOMPARE(rowsOf(&mx, cols).last(), QStringLiteral("R3|13|9|31"));
    }

    // Closing = opening + receipts - issues on every row, for a range in the middle and one
    // after every movement; an item first moved after the end is left out.
    void receiptsIssuesBalance()
    {
        ScreenEnv env;
        Db& db = env.db();
        addStore(db);
        stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 10, {}, 2}}, QDate(2024, 2, 20));
        stockOut(db, kMain, QStringLiteral("C1"), {{kBolt, 4}}, QDate(2024, 3, 5));
        stockIn(db, kMain, QStringLiteral("R2"), {{kBolt, 2, {}, 5}}, QDate(2024, 3, 6));
        stockIn(db, kSpare, QStringLiteral("R3"), {{kBolt, 3, {}, 1}}, QDate(2024, 3, 7));
        stockIn(db, kMain, QStringLiteral("R4"), {{kNut, 1, {}, 1}}, QDate(2024, 4, 2));
        QTemporaryDir dir;
        const QString xlsx = dir.filePath(QStringLiteral("kchzb.xlsx"));
        // Set before the report opens; act_dc inside uses it for the March export.
        env.msgs().choosePath(xlsx);
        const QStringList cols{QStringLiteral("ck_mc"), QStringLiteral("wp_no"), QStringLiteral("sqjys"), QStringLiteral("bqrks"),
                               QStringLiteral("bqcks"), QStringLiteral("qmsl"), QStringLiteral("qmsl1")};
        withReport(QStringLiteral("Tfrm_kchzb"), QStringLiteral("Tfrm_kchzb"), [&](ReportScreen* r) {
            QVERIFY(!r->hasRows());   // nothing runs before "生成"
            r->setRange(kMar1, QDate(2024, 3, 31));
            click(r, "btn_sc");
            // Main in March: opening 10 from February, receipts 2, issues 4, closing 8. Amount 20
            // − 8 + 10 = 22. Spare: 3 received at 1. The April nut falls after the end date and is
            // left out.
            QCOMPARE(rowsOf(r, cols), (QStringList{QStringLiteral("主仓|W2|10|2|4|8|22"), QStringLiteral("备仓|W2||3||3|3")}));
            trigger(r, "act_dc");
            r->setRange(QDate(2024, 5, 1), QDate(2024, 5, 31));
            click(r, "btn_sc");
            // In May every movement lies before the range: opening equals closing, and the April
            // nut now appears.
            QCOMPARE(rowsOf(r, cols), (QStringList{QStringLiteral("主仓|W2|8|||8|22"), QStringLiteral("主仓|W3|1|||1|1"),
                                                   QStringLiteral("备仓|W2|3|||3|3")}));
            for (int row = 0; row < r->dataSet()->recordCount(); ++row) {
                const auto v = [&](const char* f) { return toNumber(r->dataSet()->value(row, QString::fromLatin1(f))); };
                // The columns ending in 1 are the amount counterparts, as qmsl1 = 22 shows; the
                // same identity must hold for them.
                QCOMPARE(roundTo(v("sqjys") + v("bqrks") - v("bqcks"), 4), roundTo(v("qmsl"), 4));
                QCOMPARE(roundTo(v("sqjys1") + v("bqrks1") - v("bqcks1"), 4), roundTo(v("qmsl1"), 4));
            }
            // This report's warehouse combo is named "cmb", not "cmb_ck".
            chooseWarehouse(r, "cmb", QStringLiteral("备仓"));
            click(r, "btn_sc");
            QCOMPARE(rowsOf(r, cols), (QStringList{QStringLiteral("备仓|W2|3|||3|3")}));
        });
        const XlsxSheet sheet = readXlsx(xlsx);
        QVERIFY2(sheet.ok, qPrintable(sheet.error));
        QStringList cells;
        // Cells are collected regardless of position. The export was taken on the March range, so
        // 22 must be among them.
        for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
            cells << it.value().value;
        for (const QString& s : {QStringLiteral("主仓"), QStringLiteral("备仓"), QStringLiteral("上期"), QStringLiteral("期末"), QStringLiteral("22")})
            QVERIFY2(cells.contains(s), qPrintable(s));
    }

    // The journal: lines follow the current note; "删除" of an issued stock-in is refused and
    // the row stays; the stock-out itself goes, and the lines shown are never stale.
    void businessJournal()
    {
        ScreenEnv env({QStringLiteral("jylc")});
        Db& db = env.db();
        addStore(db);
        // Dated on the server's date so the journal lists them without any change to its filter.
        const QDate today = db.serverDate();
        const int in = stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 10, QStringLiteral("P1"), 2}, {kNut, 1, {}, 1}}, today);
        stockOut(db, kMain, QStringLiteral("C1"), {{kBolt, 4, QStringLiteral("P1")}}, today);
        withReport(QStringLiteral("act_jylc"), QStringLiteral("Tfrm_crjylc"), [&](ReportScreen* r) {
            QCOMPARE(rowsOf(r, {QStringLiteral("djbh"), QStringLiteral("djmc")}),
                     (QStringList{QStringLiteral("R1|其他入库单"), QStringLiteral("C1|其他出库单")}));
            // The detail follows the current note: R1 has two lines and C1 has one.
            QCOMPARE(r->detailSet()->recordCount(), 2);
            r->dataSet()->last();
            QCOMPARE(r->detailSet()->recordCount(), 1);
            r->dataSet()->first();
            env.msgs().answer(true);
            // Deleting R1 would leave −4 bolts in P1, so it is refused, and the row and both lines
            // remain.
            click(r, "btn_sc");
            QCOMPARE(env.msgs().lastText(), QStringLiteral("错误:系统产生负库存，不允许保存"));
            QCOMPARE(r->dataSet()->recordCount(), 2);
            QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub where sub_id=?"), {in}), 2);
            r->dataSet()->last();
            env.msgs().answer(true);
            // Deleting C1 goes through, and the detail now follows R1 with its two lines.
            click(r, "btn_sc");
            QCOMPARE(r->dataSet()->recordCount(), 1);
            QCOMPARE(r->detailSet()->recordCount(), 2);
            stockOut(db, kMain, QStringLiteral("C2"), {{kNut, 1}}, today);
            // C2 is stored outside the screen. The query button must pick it up, and its detail
            // must show its own single line.
            click(r, "btn_cx");
            r->dataSet()->last();
            QCOMPARE(rowsOf(r, {QStringLiteral("djbh")}).last(), QStringLiteral("C2"));
            QCOMPARE(r->detailSet()->recordCount(), 1);
        });
    }

    // Lookup from the journal opens notes of types 13 and 23 and nothing else.
    void journalLookup()
    {
        ScreenEnv env({QStringLiteral("jylc")});
        Db& db = env.db();
        addStore(db);
        const QDate today = db.serverDate();
        stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 10, {}, 2}}, today);
        stockOut(db, kMain, QStringLiteral("C1"), {{kBolt, 4}}, today);
        // A type-11 note is inserted directly, so it passes through no note command.
        db.execCount(QStringLiteral("insert into dbjl(ID, DJLX, DJRQ, djbh, ckid, djmc) values(9, 11, ?, 'X1', 1, '入库单')"), {today});
        ModalScript w;
        withReport(QStringLiteral("act_jylc"), QStringLiteral("Tfrm_crjylc"), [&](ReportScreen* r) {
            // Each of the three rows is looked up in turn. Only the rows of types 13 and 23 open a
            // note screen.
            for (int row = 0; row < 3; ++row) {
                r->dataSet()->moveTo(row);
                click(r, "btn_dydj");
            }
        }, &w);
        QCOMPARE(w.shown, (QStringList{QStringLiteral("Tfrm_crjylc"), QStringLiteral("Tfrm_qtrkdgl"), QStringLiteral("Tfrm_qtckdgl")}));
    }

    // What units drew: item rows at cost add up to the unit's "合计" row with every
    // warehouse too; "合计" alone; the exact unit filter; the detail with and without "包含".
    void requisitionSummaries()
    {
        ScreenEnv env;
        Db& db = env.db();
        addStore(db);
        // This unit's name contains "客户甲", so the exact filter must keep it out.
        db.execCount(QStringLiteral("insert into JC_DWINFO(ID, dw_no, dw_mc, dw_sfxj) values(3,'D3','客户甲乙','')"));
        const QDate today = db.serverDate();
        // Costs: bolts at 2 and nuts at 3 in main, bolts at 4 in the spare.
        stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 10, {}, 2}, {kNut, 10, {}, 3}}, today);
        stockIn(db, kSpare, QStringLiteral("R2"), {{kBolt, 10, {}, 4}}, today);
        // Sold above cost: the lines' own amounts differ from quantity x cost.
        storeNote(db, 23, kMain, QStringLiteral("C1"), {{kBolt, 2, {}, 10}, {kNut, 1, {}, 10}}, today, kUnitA);
        storeNote(db, 23, kSpare, QStringLiteral("C2"), {{kBolt, 1, {}, 10}}, today, kUnitA);
        storeNote(db, 23, kMain, QStringLiteral("C3"), {{kBolt, 1, {}, 10}}, today, 3);
        QTemporaryDir dir;
        PdfCapture pdf(dir.path());
        const QStringList cols{QStringLiteral("dw_mc"), QStringLiteral("wp_no"), QStringLiteral("sub_wpsl"), QStringLiteral("sub_wpje")};
        QStringList detail;
        ModalScript w;
        w.on(QStringLiteral("Tfrm_cklldmx"), [&](QDialog* d) {
            ReportScreen* mx = ReportDialog::screenOf(d);
            const QStringList c{QStringLiteral("dw_mc"), QStringLiteral("djbh"), QStringLiteral("sub_wpsl")};
            detail << rowsOf(mx, c);
            child<QCheckBox>(mx, "chk_bh")->setChecked(true);
            click(mx, "btn_cx");
            detail << QStringLiteral("--") << rowsOf(mx, c);
            trigger(mx, "act_yl");
            return int(QDialog::Rejected);
        });
        withReport(QStringLiteral("Tfrm_ckdwllhzb"), QStringLiteral("Tfrm_ckdwllhzb"), [&](ReportScreen* r) {
            // 客户甲 bolts: 2 from main + 1 from spare = 3, at cost 4 + 4 = 8. Nut: 1 at 3. Total 4
            // and 11. 客户甲乙: 1 main bolt at 2.
            QCOMPARE(rowsOf(r, cols), (QStringList{QStringLiteral("客户甲|W2|3|8"), QStringLiteral("客户甲|W3|1|3"),
                                                   QStringLiteral("客户甲|合计|4|11"), QStringLiteral("客户甲乙|W2|1|2"),
                                                   QStringLiteral("客户甲乙|合计|1|2")}));
            child<QCheckBox>(r, "chk_hj")->click();
            QCOMPARE(rowsOf(r, cols), (QStringList{QStringLiteral("客户甲|合计|4|11"), QStringLiteral("客户甲乙|合计|1|2")}));
            child<QCheckBox>(r, "chk_hj")->click();
            typeInto(child<QLineEdit>(r, "edt_czy"), QStringLiteral("客户甲"));
            click(r, "btn_cx");
            // Only 客户甲's three rows remain; 客户甲乙 is excluded.
            QCOMPARE(rowsOf(r, cols).size(), 3);
            trigger(r, "act_yl");
            r->dataSet()->first();
            // Opens the detail on 客户甲's first row. Unchecked, it lists all four issue lines;
            // checked, it lists 客户甲's three.
            click(r, "btn_mx");
        }, &w);
        // By unit, date and item.
        QCOMPARE(detail, (QStringList{QStringLiteral("客户甲|C1|2"), QStringLiteral("客户甲|C2|1"), QStringLiteral("客户甲|C1|1"),
                                      QStringLiteral("客户甲乙|C3|1"), QStringLiteral("--"), QStringLiteral("客户甲|C1|2"),
                                      QStringLiteral("客户甲|C2|1"), QStringLiteral("客户甲|C1|1")}));
        if (havePdfToText()) {
            // The summary preview and the detail preview. The summary's header carries 全部仓库,
            // today's date and the 11.00 total.
            QCOMPARE(pdf.files.size(), 2);
            const QString summary = pdfText(pdf.files[0]);
            QVERIFY2(summary.contains(QStringLiteral("全部仓库")) && summary.contains(today.toString(QStringLiteral("yyyy-MM-dd")))
                         && summary.contains(QStringLiteral("11.00")),
                     qPrintable(summary));
            QVERIFY(pdfText(pdf.files[1]).contains(QStringLiteral("客户甲")));
        }

        withReport(QStringLiteral("Tfrm_llhzb"), QStringLiteral("Tfrm_llhzb"), [&](ReportScreen* r) {
            // Built only on btn_bb. Its amounts are the lines' own: 4 bolts × 10 = 40 and 1 nut ×
            // 10, not cost.
            click(r, "btn_bb");
            QCOMPARE(rowsOf(r, {QStringLiteral("wp_mc"), QStringLiteral("sub_wpsl"), QStringLiteral("sub_wpje")}),
                     (QStringList{QStringLiteral("物品2|4|40"), QStringLiteral("物品3|1|10")}));
            chooseWarehouse(r, "cmb_ck", QStringLiteral("备仓"));
            click(r, "btn_bb");
            // The spare warehouse issued only C2's single bolt.
            QCOMPARE(rowsOf(r, {QStringLiteral("wp_mc"), QStringLiteral("sub_wpsl")}), (QStringList{QStringLiteral("物品2|1")}));
        });
    }
};

QTEST_MAIN(TstStockReports)
#include "tst_stock_reports.moc"
