/*
 * Exercises the report screen framework against a test database filled with four receipts:
 * filters, total rows, footers, in-memory filtering, export, printing, master and detail grids,
 * errors and window handling. fillStock seeds the rows once in initTestCase, and every test builds
 * a fresh screen over that shared database, so no test may change the data. SampleReport declares
 * its controls, columns and a two-part union query the way a real report class would. The tests
 * then press its named controls, fetched by child, and compare the rows shown, the footers or the
 * captured output with totals worked out from the seeded rows.
 */
#include "platform/core/db.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/reportscreen.h"
#include "platform/widgets/scripteddialogs.h"
#include "platform/widgets/templatedesigner.h"
#include "platform/widgets/waitbox.h"
#include "support/printcapture.h"
#include "support/testdb.h"
#include "support/xlsxread.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pm;
using Kind = ScriptedDialogs::Kind;

namespace {

// Receipts of three items into two warehouses. "O'Ring 50%" and "O'Ring 50x" tell a literal
// % from a wildcard; note R2 is dated the last day of March with a time of day.
void fillStock(Db& db)
{
    // Runs one parameterised statement once for each row of values, binding the list in order to
    // the question marks.
    const auto run = [&db](const QString& sql, const QList<QVariantList>& rows) {
        for (const QVariantList& r : rows)
            db.exec(sql, r);
    };
    // Warehouse ids 1 and 2 are what the warehouse drop-down lists after its all-warehouses entry,
    // so drop-down position 1 selects id 1 and position 2 selects id 2.
    run(QStringLiteral("insert into JC_CKINFO (ID, CK_NO, CK_MC) values (?, ?, ?)"),
        {{1, "01", QStringLiteral("原料库")}, {2, "02", QStringLiteral("成品库")}});
    run(QStringLiteral("insert into JC_WPINFO (ID, WP_NO, WP_MC, WP_SJBM, WP_CCBM) values (?, ?, ?, '00000', ?)"),
        {{1, "W001", QStringLiteral("O'Ring 50%"), "00001"},
         {2, "W002", QStringLiteral("O'Ring 50x"), "00002"},
         {3, "W003", QStringLiteral("齿轮轴"), "00003"}});
    // In March, R1 and R2 go to warehouse 1 and R4 to warehouse 2; R3 falls in April.
    run(QStringLiteral("insert into dbjl (ID, DJLX, DJRQ, djbh, ckid, djmc) values (?, 13, ?, ?, ?, '其他入库单')"),
        {{1, QDate(2024, 3, 1), "R1", 1},
         {2, QDateTime(QDate(2024, 3, 31), QTime(17, 45)), "R2", 1},
         {3, QDate(2024, 4, 1), "R3", 1},
         {4, QDate(2024, 3, 15), "R4", 2}});
    // The columns are receipt id, item id, quantity and unit cost. The March lines are R1 W001
    // 10×2=20, R2 W001 5×2=10, R2 W002 7×1.5=10.5 and R4 W003 3×10=30, so quantity totals 25 and
    // amount totals 70.50.
    run(QStringLiteral("insert into dbjlsub (sub_id, sub_wpid, sub_wpsl, sub_fg, sub_cbj) values (?, ?, ?, 1, ?)"),
        {{1, 1, 10, 2}, {2, 1, 5, 2}, {2, 2, 7, 1.5}, {3, 1, 100, 2}, {4, 3, 3, 10}});
}

// A receipts report as a report class would declare it: every line of the range, and after
// the lines of each item a total row.
class SampleReport : public ReportScreen {
public:
    // Holds one entry per run of the query lambda; an empty string is recorded when no wait box
    // was up.
    QStringList waitTexts;   // the wait box's text while the statement was composed

    explicit SampleReport(Db& db, QWidget* parent = nullptr) : ReportScreen(db, parent)
    {
        setObjectName(QStringLiteral("Tfrm_rkmx"));
        setWindowTitle(QStringLiteral("入库明细表"));
        addDateRange(QStringLiteral("入库日期："), QStringLiteral("至"));
        addText(QStringLiteral("edt_wpmc"), QStringLiteral("物品名称："));
        addChoice(QStringLiteral("rg_pp"), QString(), {QStringLiteral("包含"), QStringLiteral("等于")});
        addComboSql(QStringLiteral("cmb_ck"), QStringLiteral("仓库："), QStringLiteral("全部仓库"),
                    QStringLiteral("select id, ck_mc from jc_ckinfo order by id"));
        addRowBreak();
        // The trailing callback lets Enter in this box click the filter button, so Enter filters
        // the loaded rows instead of searching.
        addText(QStringLiteral("edt_gl"), QStringLiteral("过滤："), 100, [this] { button(QStringLiteral("btn_gl"))->click(); });
        addTotalsCheck();
        addButton(ReportAction::Search);
        addFilterButton(QStringLiteral("btn_gl"), QStringLiteral("过滤"), QStringLiteral("edt_gl"),
                        {QStringLiteral("wp_no"), QStringLiteral("wp_mc")});
        // Entries with an empty caption take the action's own text; only Print is given a caption
        // here.
        addPrintMenu({{ReportAction::Print, QStringLiteral("打    印")},
                      {ReportAction::PrintDirect, {}},
                      {ReportAction::Design, {}},
                      {ReportAction::Export, {}}});
        addButton(ReportAction::Lookup);
        addButton(ReportAction::Close);
        setNames(QStringLiteral("dt_rkmx"));
        setColumns({Col(QStringLiteral("djbh"), QStringLiteral("单据编号"), 100),
                    Col(QStringLiteral("djrq"), QStringLiteral("日期"), 90).format(QStringLiteral("yyyy-MM-dd")),
                    Col(QStringLiteral("wp_no"), QStringLiteral("物品编号")),
                    Col(QStringLiteral("wp_mc"), QStringLiteral("物品名称"), 140),
                    Col(QStringLiteral("sub_wpsl"), QStringLiteral("数量")).format(QStringLiteral("0.00")).sum(),
                    Col(QStringLiteral("je"), QStringLiteral("金额")).format(QStringLiteral("#,##0.00")).sum()});
        // The total part of the query fills djbh with '合  计', and this names djbh as the marker
        // column; the grid's isTotalRow then picks out those rows in the tests.
        setTotalMarker(QStringLiteral("djbh"));
        // Each union part has its own WHERE clause, so the filters are added twice, once after
        // each part. The xh column (0 for lines, 1 for totals) together with the final order by
        // sub_wpid puts each item's total row right after its lines. For March this gives R1/W001,
        // R2/W001, total, R2/W002, total, R4/W003, total.
        setQuery([this] {
            Tfrm_cxjd* box = currentWaitBox();
            waitTexts << (box ? box->message() : QString());
            QueryBuilder q = builder(QStringLiteral(
                "select a.djbh, a.djrq, b.wp_no, b.wp_mc, a.sub_wpsl, a.sub_wpsl * a.sub_cbj as je, a.sub_wpid, 0 as xh "
                "from view_crjl a left join jc_wpinfo b on a.sub_wpid = b.id where a.sub_fg = 1"));
            conditions(q);
            q.add(QStringLiteral(" union all select '合  计', null, b.wp_no, b.wp_mc, sum(a.sub_wpsl), "
                                 "sum(a.sub_wpsl * a.sub_cbj), a.sub_wpid, 1 "
                                 "from view_crjl a left join jc_wpinfo b on a.sub_wpid = b.id where a.sub_fg = 1"));
            conditions(q);
            // The group by belongs to the total part only; the order by sorts the whole union.
            q.add(QStringLiteral(" group by a.sub_wpid, b.wp_no, b.wp_mc order by sub_wpid, xh, djbh"));
            return q;
        });
    }

private:
    // Choice 0 turns the name test into a contains match and choice 1 into an exact match. The
    // tests show that the all-warehouses entry, whose value is invalid, adds no warehouse
    // condition.
    void conditions(QueryBuilder& q) const
    {
        q.addDateRange(QStringLiteral("a.djrq"), from(), to());
        q.addMatch(QStringLiteral("b.wp_mc"), text(QStringLiteral("edt_wpmc")), choice(QStringLiteral("rg_pp")) == 0);
        q.addEquals(QStringLiteral("a.ckid"), comboValue(QStringLiteral("cmb_ck")));
    }
};

// The shown rows as "djbh/wp_no", total rows as "合计/wp_no".
QStringList shownRows(const ReportScreen& r)
{
    QStringList out;
    // A closed data set gives an empty list, as after a failed search.
    DataSet* ds = r.dataSet();
    for (int i = 0; ds->isOpen() && i < ds->recordCount(); ++i) {
        const bool total = r.grid()->isTotalRow(i);
        out << (total ? QStringLiteral("合计") : ds->value(i, QStringLiteral("djbh")).toString()) + QLatin1Char('/')
                   + ds->value(i, QStringLiteral("wp_no")).toString();
    }
    return out;
}

// Looks up a named child control of type W and aborts the run with qFatal when it is missing, so a
// renamed control fails loudly instead of crashing later on a null pointer.
template <class W>
W* child(QObject* parent, const QString& name)
{
    W* w = parent->findChild<W*>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

const QDate kMarch1(2024, 3, 1), kMarch31(2024, 3, 31);

} // namespace

class TstReport : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> t_;
    // Receives the print templates, the exported workbook and the captured PDFs; it is removed
    // with the test object.
    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        t_ = std::make_unique<test::TestDb>();
        fillStock(t_->db());
        // Print templates are looked up in the temporary directory, so printGridAndTemplate writes
        // its template there; cleanupTestCase clears the setting again.
        TemplatePrinter::setTemplateDir(dir_.path());
    }

    void cleanupTestCase()
    {
        TemplatePrinter::setTemplateDir({});
        t_.reset();
    }

    // A new screen defaults to the server's current month, from its first day through today, with
    // all warehouses and the contains match selected, and starts with no rows.
    void opensWithTheCurrentMonth()
    {
        SampleReport r(t_->db());
        const QDate today = t_->db().serverDate();
        QCOMPARE(r.from(), QDate(today.year(), today.month(), 1));
        QCOMPARE(r.to(), today);
        QCOMPARE(r.comboText(QStringLiteral("cmb_ck")), QStringLiteral("全部仓库"));
        QVERIFY(!r.comboValue(QStringLiteral("cmb_ck")).isValid());
        QCOMPARE(r.choice(QStringLiteral("rg_pp")), 0);
        QVERIFY(r.grid()->isReadOnly());
        QVERIFY(!r.hasRows());
    }

    void filtersCompose_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("match");       // 0 contains, 1 equals
        QTest::addColumn<int>("warehouse");   // drop-down position
        QTest::addColumn<QStringList>("rows");

        // With the whole of March and no filters, every line and total appears. R2 is still
        // included although it is stamped 17:45 on the last day, so the upper bound covers that
        // whole day.
        const QStringList all{"R1/W001", "R2/W001", "合计/W001", "R2/W002", "合计/W002", "R4/W003", "合计/W003"};
        QTest::newRow("whole month, last day with a time") << kMarch1 << kMarch31 << "" << 0 << 0 << all;
        // Ending on the 30th drops R2, which removes both W002 rows.
        QTest::newRow("day before the last") << kMarch1 << QDate(2024, 3, 30) << "" << 0 << 0
                                              << QStringList{"R1/W001", "合计/W001", "R4/W003", "合计/W003"};
        QTest::newRow("quote and percent literally") << kMarch1 << kMarch31 << "O'Ring 50%" << 0 << 0
                                                      << QStringList{"R1/W001", "R2/W001", "合计/W001"};
        // The percent sign is matched literally, so only "O'Ring 50%" qualifies and "O'Ring 50x"
        // does not.
        QTest::newRow("percent is no wildcard") << kMarch1 << kMarch31 << "50%" << 0 << 0
                                                 << QStringList{"R1/W001", "R2/W001", "合计/W001"};
        // No item name contains an underscore, so a wildcard reading would have matched every row.
        QTest::newRow("underscore is no wildcard") << kMarch1 << kMarch31 << "_" << 0 << 0 << QStringList{};
        QTest::newRow("contains ignores case") << kMarch1 << kMarch31 << "o'ring" << 0 << 0
                                                << QStringList{"R1/W001", "R2/W001", "合计/W001", "R2/W002", "合计/W002"};
        QTest::newRow("equals") << kMarch1 << kMarch31 << "O'Ring 50x" << 1 << 0
                                 << QStringList{"R2/W002", "合计/W002"};
        // With the equals choice the empty text is still applied as a condition, and no name is
        // empty, so nothing is shown.
        QTest::newRow("equals with an empty text finds empty names") << kMarch1 << kMarch31 << "" << 1 << 0
                                                                      << QStringList{};
        // Position 2 is warehouse id 2, which holds only R4.
        QTest::newRow("one warehouse") << kMarch1 << kMarch31 << "" << 0 << 2 << QStringList{"R4/W003", "合计/W003"};
        QTest::newRow("April") << QDate(2024, 4, 1) << QDate(2024, 4, 30) << "" << 0 << 1
                               << QStringList{"R3/W001", "合计/W001"};
    }

    void filtersCompose()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, text);
        QFETCH(int, match);
        QFETCH(int, warehouse);
        QFETCH(QStringList, rows);
        // Any message box during the search would show up in dlg's entries; the test expects none.
        ScopedDialogs dlg;
        SampleReport r(t_->db());
        r.setRange(from, to);
        r.setText(QStringLiteral("edt_wpmc"), text);
        // The radio buttons of the rg_pp choice are named rg_pp_0 and rg_pp_1 by their position.
        child<QRadioButton>(&r, QStringLiteral("rg_pp_%1").arg(match))->click();
        r.setComboIndex(QStringLiteral("cmb_ck"), warehouse);
        QSignalSpy searched(&r, &ReportScreen::searched);
        // Enter in a text filter runs the search.
        QTest::keyClick(child<QLineEdit>(&r, QStringLiteral("edt_wpmc")), Qt::Key_Return);
        QCOMPARE(searched.count(), 1);
        QCOMPARE(shownRows(r), rows);
        QCOMPARE(dlg->entries().size(), 0);
        // Exactly one query run happened, and the wait box was showing this text while the
        // statement was built; the box is gone once the search returns.
        QCOMPARE(r.waitTexts, QStringList{QStringLiteral("系统提示：正在查询数据，请稍候...")});
        QVERIFY(!currentWaitBox());
    }

    void totalRowsAndFooter()
    {
        SampleReport r(t_->db());
        r.setRange(kMarch1, kMarch31);
        child<QPushButton>(&r, QStringLiteral("btn_cx"))->click();
        QAbstractItemModel* m = r.grid()->model();
        // Total rows get this background and black text on every column; lines get no background
        // unless a row-colour rule sets one.
        const QColor green(204, 255, 204);
        for (int row = 0; row < m->rowCount(); ++row) {
            const QVariant back = m->index(row, 4).data(Qt::BackgroundRole);
            if (r.grid()->isTotalRow(row)) {
                QCOMPARE(back.value<QBrush>().color(), green);
                QCOMPARE(m->index(row, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
            } else {
                QVERIFY(!back.isValid());
            }
        }
        // Row 2 is W001's total: 10 + 5 = 15.
        QCOMPARE(m->index(2, 0).data().toString(), QStringLiteral("合  计"));
        QCOMPARE(m->index(2, 4).data().toString(), QStringLiteral("15.00"));
        // The footer adds the lines, not the total rows that repeat them.
        QCOMPARE(r.grid()->footerText(4), QStringLiteral("25.00"));
        QCOMPARE(r.grid()->footerText(5), QStringLiteral("70.50"));

        // "合计" ticked: only the total rows, and the footer still the grand total.
        child<QCheckBox>(&r, QStringLiteral("chk_hj"))->click();
        QCOMPARE(shownRows(r), (QStringList{"合计/W001", "合计/W002", "合计/W003"}));
        QCOMPARE(r.grid()->footerText(4), QStringLiteral("25.00"));
        // The filter stays on across a search until the box is unticked.
        r.search();
        QCOMPARE(r.dataSet()->recordCount(), 3);
        child<QCheckBox>(&r, QStringLiteral("chk_hj"))->click();
        QCOMPARE(r.dataSet()->recordCount(), 7);

        // Other rows may be coloured by a rule of the report; total rows stay green.
        r.grid()->setRowColors([](const DataSet& ds, int row, QColor*, QColor* text) {
            *text = Qt::red;
            return ds.value(row, QStringLiteral("sub_wpsl")).toDouble() > 6;
        });
        QCOMPARE(m->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));    // R1, 10
        QVERIFY(!m->index(0, 1).data(Qt::BackgroundRole).isValid());
        QVERIFY(!m->index(1, 1).data(Qt::ForegroundRole).isValid());                                    // R2, 5
        QCOMPARE(m->index(2, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));  // total
    }

    void inMemoryFilter()
    {
        SampleReport r(t_->db());
        r.setRange(kMarch1, kMarch31);
        // The in-memory filter works on rows that are already loaded, so there must be a search
        // first.
        r.search();
        // No statement runs: the loaded rows are filtered, totals of the item included.
        QSignalSpy searched(&r, &ReportScreen::searched);
        r.setText(QStringLiteral("edt_gl"), QStringLiteral("齿轮"));
        // Enter here clicks btn_gl through the callback from the constructor, so searched stays at
        // zero.
        QTest::keyClick(child<QLineEdit>(&r, QStringLiteral("edt_gl")), Qt::Key_Return);
        QCOMPARE(searched.count(), 0);
        QCOMPARE(shownRows(r), (QStringList{"R4/W003", "合计/W003"}));
        // The footer is recomputed from the visible lines: only R4's quantity of 3 is left.
        QCOMPARE(r.grid()->footerText(4), QStringLiteral("3.00"));
        r.setText(QStringLiteral("edt_gl"), QStringLiteral("50%"));
        child<QPushButton>(&r, QStringLiteral("btn_gl"))->click();
        QCOMPARE(shownRows(r), (QStringList{"R1/W001", "R2/W001", "合计/W001"}));
        // A new search keeps the active text filter: 3 rows remain until the text is cleared and
        // the filter is applied again.
        r.search();
        QCOMPARE(r.dataSet()->recordCount(), 3);
        r.setText(QStringLiteral("edt_gl"), QString());
        child<QPushButton>(&r, QStringLiteral("btn_gl"))->click();
        QCOMPARE(r.dataSet()->recordCount(), 7);
        // A field the rows lack is ignored and leaves the rows as they are.
        r.filterContains({QStringLiteral("no_such_field")}, QStringLiteral("x"));
        QCOMPARE(r.dataSet()->recordCount(), 7);
    }

    void exportReadBack()
    {
        ScopedDialogs dlg;
        SampleReport r(t_->db());
        r.setRange(kMarch1, kMarch31);
        r.search();
        const QString path = dir_.filePath(QStringLiteral("rkmx.xlsx"));
        // The scripted dialogs answer the save dialog with this path instead of asking a user.
        dlg->choosePath(path);
        child<QAction>(&r, QStringLiteral("act_dc"))->trigger();
        const test::XlsxSheet sheet = test::readXlsx(path);
        QVERIFY2(sheet.ok, qPrintable(sheet.error));
        QCOMPARE(sheet.text(QStringLiteral("A1")), QStringLiteral("单据编号"));
        QCOMPARE(sheet.text(QStringLiteral("D1")), QStringLiteral("物品名称"));
        // Row 1 of the sheet holds the column titles, so data row i lands on sheet row i + 1: R1
        // is row 2 and W001's total is row 4.
        QCOMPARE(sheet.text(QStringLiteral("D2")), QStringLiteral("O'Ring 50%"));
        QCOMPARE(sheet.text(QStringLiteral("A4")), QStringLiteral("合  计"));
        // The quantity is written as a number cell, not as the formatted text "15.00".
        QVERIFY(sheet.cells.value(QStringLiteral("E4")).isNumber);
        QCOMPARE(sheet.text(QStringLiteral("E4")).toDouble(), 15.0);
        QCOMPARE(sheet.maxRow, 8);   // titles and seven rows
    }

    void printGridAndTemplate()
    {
        // The printed PDFs are checked through their extracted text, which needs the pdftotext
        // tool.
        if (!test::havePdfToText())
            QSKIP("pdftotext is not installed");
        ScopedDialogs dlg;
        test::PdfCapture pdf(dir_.path());
        SampleReport r(t_->db());
        r.setRange(kMarch1, kMarch31);
        r.search();

        r.setPrintGrid(QStringLiteral("入库明细表"));
        child<QAction>(&r, QStringLiteral("act_dy"))->trigger();
        QCOMPARE(pdf.files.size(), 1);
        QString text = test::pdfText(pdf.files.last());
        QVERIFY2(text.contains(QStringLiteral("入库明细表")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("O'Ring 50%")));
        // Text extraction may merge the two spaces in the total label, so both spacings are
        // accepted.
        QVERIFY(text.contains(QStringLiteral("合  计")) || text.contains(QStringLiteral("合 计")));
        QVERIFY(text.contains(QStringLiteral("70.50")));   // the footer under the last row

        QFile tpl(TemplatePrinter::templatePath(QStringLiteral("入库明细表")));
        QVERIFY(tpl.open(QIODevice::WriteOnly));
        tpl.write(QStringLiteral("<h2>{{仓库名称}} {{开始日期|yyyy-MM-dd}}至{{结束日期|yyyy-MM-dd}}</h2><table>"
                                 "{{#detail}}<tr><td>{{djbh}}</td><td>{{wp_mc}}</td><td>{{sub_wpsl|0.00}}</td></tr>"
                                 "{{/detail}}</table>")
                      .toUtf8());
        tpl.close();
        // Once a template is set, both print actions render it. The callback supplies the header
        // values, while the {{#detail}} section repeats once per loaded row.
        r.setPrintTemplate(QStringLiteral("入库明细表"), [&r] {
            return QVariantMap{{QStringLiteral("仓库名称"), r.comboText(QStringLiteral("cmb_ck"))},
                               {QStringLiteral("开始日期"), r.from()},
                               {QStringLiteral("结束日期"), r.to()}};
        });
        for (const char* act : {"act_dy", "act_zjdy"}) {
            child<QAction>(&r, QString::fromLatin1(act))->trigger();
            text = test::pdfText(pdf.files.last());
            QVERIFY2(text.contains(QStringLiteral("全部仓库 2024-03-01至2024-03-31")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("R2")));
            QVERIFY(text.contains(QStringLiteral("齿轮轴")));
        }
        // One grid print plus one template print from each of the two actions.
        QCOMPARE(pdf.files.size(), 3);

        // "打印设计" opens the designer on the same data.
        QString designed;
        {
            // The handler reads the designer's preview and rejects the dialog, so the modal call
            // returns without user input.
            ScopedModalHandler h([&](QDialog* d) {
                if (auto* td = qobject_cast<TemplateDesigner*>(d))
                    designed = td->previewHtml();
                return int(QDialog::Rejected);
            });
            child<QAction>(&r, QStringLiteral("act_sj"))->trigger();
        }
        QVERIFY(designed.contains(QStringLiteral("齿轮轴")));
        QCOMPARE(dlg->entries().size(), 0);
    }

    void lookupGetsTheCurrentRow()
    {
        SampleReport r(t_->db());
        QVariantMap seen;
        int calls = 0;
        r.setLookup([&](const QVariantMap& row) {
            ++calls;
            seen = row;
        });
        // Clicking before any search must not call the lookup, because there is no current row.
        child<QPushButton>(&r, QStringLiteral("btn_dydj"))->click();
        QCOMPARE(calls, 0);   // nothing shown, nothing looked up
        r.setRange(kMarch1, kMarch31);
        r.search();
        // Row 3 is R2's W002 line, which comes after W001's total row.
        r.grid()->selectRow(3);
        child<QPushButton>(&r, QStringLiteral("btn_dydj"))->click();
        QCOMPARE(calls, 1);
        QCOMPARE(seen.value(QStringLiteral("djbh")).toString(), QStringLiteral("R2"));
        QCOMPARE(seen.value(QStringLiteral("wp_mc")).toString(), QStringLiteral("O'Ring 50x"));
        QCOMPARE(r.current(QStringLiteral("sub_wpid")).toInt(), 2);
    }

    void detailFollowsTheMaster_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("detailField");
        // An empty detail field means the master's id is bound to the question mark and the detail
        // statement runs again for each master row.
        QTest::newRow("by parameter") << "select b.wp_no, a.sub_wpsl from dbjlsub a left join jc_wpinfo b on "
                                         "a.sub_wpid = b.id where a.sub_id = ? order by a.autoid"
                                      << "";
        // With a detail field, every line is loaded once and filtered in memory where sub_id
        // equals the master's id.
        QTest::newRow("in memory") << "select a.sub_id, b.wp_no, a.sub_wpsl from dbjlsub a left join jc_wpinfo b on "
                                      "a.sub_wpid = b.id order by a.autoid"
                                   << "sub_id";
    }

    void detailFollowsTheMaster()
    {
        QFETCH(QString, sql);
        QFETCH(QString, detailField);
        ScopedDialogs dlg;
        ReportScreen r(t_->db());
        r.addDateRange();
        r.setColumns({Col(QStringLiteral("djbh"), QStringLiteral("单据编号"))});
        r.setQuery([&r] {
            QueryBuilder q = r.builder(QStringLiteral("select id, djbh from dbjl where 1=1"));
            q.addDateRange(QStringLiteral("djrq"), r.from(), r.to());
            q.add(QStringLiteral(" order by id"));
            return q;
        });
        r.setDetail(sql, QStringLiteral("id"), detailField,
                    {Col(QStringLiteral("wp_no"), QStringLiteral("物品编号")), Col(QStringLiteral("sub_wpsl"), QStringLiteral("数量"))});
        const auto lines = [&r] {
            QStringList out;
            for (int i = 0; i < r.detailSet()->recordCount(); ++i)
                out << r.detailSet()->value(i, QStringLiteral("wp_no")).toString();
            return out;
        };
        // The March masters are ids 1, 2 and 4 (R1, R2, R4); R2 has two lines, in autoid order.
        r.setRange(kMarch1, kMarch31);
        QVERIFY(r.search());
        QCOMPARE(r.dataSet()->recordCount(), 3);
        QCOMPARE(lines(), QStringList{"W001"});
        r.grid()->selectRow(1);
        QCOMPARE(lines(), (QStringList{"W001", "W002"}));
        r.grid()->selectRow(2);
        QCOMPARE(lines(), QStringList{"W003"});
        r.setRange(QDate(2024, 4, 1), QDate(2024, 4, 30));
        r.search();
        // After a search the first row becomes current and the detail follows it: April holds only
        // R3.
        QCOMPARE(r.current(QStringLiteral("djbh")).toString(), QStringLiteral("R3"));
        QCOMPARE(lines(), QStringList{"W001"});
        r.setRange(QDate(2023, 1, 1), QDate(2023, 1, 31));
        r.search();
        QVERIFY(!r.hasRows());
        // An empty master result also empties the detail.
        QCOMPARE(lines(), QStringList{});
        QCOMPARE(dlg->entries().size(), 0);
    }

    void errorsAreShown()
    {
        ScopedDialogs dlg;
        ReportScreen r(t_->db());
        r.addCombo(QStringLiteral("cmb_px"), QStringLiteral("排序："), {QStringLiteral("djbh"), QStringLiteral("djrq; drop table dbjl")});
        r.setQuery([&r] {
            QueryBuilder q = r.builder(QStringLiteral("select djbh, djrq from dbjl"));
            // Only names in the given list may be used for sorting; any other name makes the
            // search fail before it runs.
            q.addOrderBy(r.comboText(QStringLiteral("cmb_px")), {QStringLiteral("djbh"), QStringLiteral("djrq")});
            return q;
        });
        QVERIFY(r.search());
        QCOMPARE(r.dataSet()->recordCount(), 4);
        // A sort name outside the fixed list never reaches the statement.
        r.setComboIndex(QStringLiteral("cmb_px"), 1);
        QVERIFY(!r.search());
        QCOMPARE(dlg->lastText(), QStringLiteral("错误:排序方式不正确: djrq; drop table dbjl"));
        QVERIFY(!r.hasRows());
        // The dbjl table still has its four rows, so the rejected text was never executed.
        QCOMPARE(t_->db().scalar(QStringLiteral("select count(*) from dbjl")).toInt(), 4);

        r.setQuery([&r] { return r.builder(QStringLiteral("select * from no_such_table")); });
        QVERIFY(!r.search());
        QCOMPARE(dlg->last()->kind, Kind::Error);
        QVERIFY(dlg->lastText().startsWith(QStringLiteral("错误:")));
        QVERIFY(!currentWaitBox());
        // A failed statement leaves no wait box behind and closes the data set instead of keeping
        // the old rows.
        QVERIFY(!r.dataSet()->isOpen());
    }

    void closesAsChildWindow()
    {
        QMdiArea area;
        area.resize(1100, 700);
        area.show();
        auto* r = new SampleReport(t_->db());
        QPointer<QMdiSubWindow> sub = area.addSubWindow(r);
        sub->show();
        QPointer<ReportScreen> screen(r);
        child<QPushButton>(r, QStringLiteral("btn_gb"))->click();
        // QTRY_VERIFY keeps processing events until the condition holds or times out, which lets a
        // deferred deletion finish.
        QTRY_VERIFY(sub.isNull());
        QVERIFY(screen.isNull());
        QVERIFY(area.isVisible());   // only the report closed
    }

    void runsModally()
    {
        ScopedDialogs dlg;
        auto* r = new SampleReport(t_->db());
        r->setMaximizedOnOpen(true);
        QPointer<ReportScreen> screen(r);
        int rows = -1;
        bool wasMaximized = false;
        QString caption;
        ScopedModalHandler h([&](QDialog* d) {
            caption = d->windowTitle();
            wasMaximized = d->isMaximized();
            ReportScreen* s = ReportDialog::screenOf(d);
            s->setRange(kMarch1, kMarch31);
            child<QPushButton>(d, QStringLiteral("btn_cx"))->click();
            rows = s->dataSet()->recordCount();
            child<QPushButton>(d, QStringLiteral("btn_gb"))->click();
            // Returns -1 when the dialog is still open after the close button; otherwise it
            // returns the dialog's result, which ExecReport passes back.
            return d->isVisible() ? -1 : d->result();
        });
        QCOMPARE(ExecReport(r), int(QDialog::Rejected));
        QCOMPARE(caption, QStringLiteral("入库明细表"));
        QVERIFY(wasMaximized);
        QCOMPARE(rows, 7);
        // The screen and its dialog are destroyed once ExecReport returns.
        QVERIFY(screen.isNull());   // freed when it closed
    }
};

QTEST_MAIN(TstReport)
#include "tst_report.moc"
