/*
 * Tests the dialog service, grid printing and Excel export, template rendering and printing, the
 * template designer and the wait box. Each slot drives the platform functions and then checks what
 * they left behind. ScopedDialogs puts in a scripted dialog service that records every dialog and
 * answers queued questions, so the tests read dialog kinds, texts and captions and show no boxes.
 * PdfSink sends previews into numbered PDF files, which pdftotext and pdfinfo read back; tests
 * that need those tools skip when pdftotext is missing. Grid builds a model with field names and
 * export values beside the display texts.
 */
#include "support/xlsxread.h"

#include "platform/core/roles.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridprint.h"
#include "platform/widgets/preview.h"
#include "platform/widgets/scripteddialogs.h"
#include "platform/widgets/templatedesigner.h"
#include "platform/widgets/templateprint.h"
#include "platform/widgets/waitbox.h"
#include "platform/widgets/xlsxexport.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace pm;
using pm::test::readXlsx;
using Kind = ScriptedDialogs::Kind;

namespace {

// Every print handed to the preview goes into a PDF file here instead of a window.
class PdfSink {
public:
    // The preview sink is global, and the lambda captures this, so the sink is only valid while
    // this object lives; the destructor clears it again.
    explicit PdfSink(const QString& dir) : dir_(dir)
    {
        setPreviewSink([this](const QString& title, const PrintRender& render) {
            // Files are numbered from the count already written, so the first is print1.pdf. A
            // failed render still records its title but adds no file, so titles and files can
            // differ in size, and the next print reuses the same number.
            const QString path = QDir(dir_).filePath(QStringLiteral("print%1.pdf").arg(files.size() + 1));
            titles << title;
            if (renderToPdf(render, path))
                files << path;
        });
    }
    // Clearing the sink hands later prints back to the real preview window, which
    // previewWindowSavesPdf depends on.
    ~PdfSink() { setPreviewSink({}); }
    // Every title given to the sink, in call order, whether or not its PDF was written.
    QStringList titles;
    QStringList files;

private:
    QString dir_;
};

// Only pdftotext is looked for; pdfinfo, used by pdfPages, is assumed to come from the same
// poppler-utils package.
bool havePoppler() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// Page 0 means the whole document; a positive page sets both first and last page to it, so only
// that page is extracted.
QString pdfText(const QString& path, int page = 0)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // "-" sends the text to standard output, which is read back after a wait of at most 30
    // seconds; a failed run gives an empty string.
    args << path << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the "Pages:" line of pdfinfo's output and gives -1 when there is no such line, for example
// when the file cannot be read.
int pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A grid the way the data grid hands it over: field names on the header, export values
// (numbers as numbers, coded values as their labels) beside the display texts.
struct Grid {
    QStandardItemModel model;
    QTableView view;

    // Each pair is field then title: the title goes on the header's display role and the field on
    // FieldNameRole.
    Grid(const QList<QPair<QString, QString>>& columns) // field, title
    {
        // The list size is a qsizetype while setColumnCount takes an int, hence the cast.
        model.setColumnCount(int(columns.size()));
        for (int c = 0; c < columns.size(); ++c) {
            model.setHeaderData(c, Qt::Horizontal, columns.at(c).second, Qt::DisplayRole);
            model.setHeaderData(c, Qt::Horizontal, columns.at(c).first, FieldNameRole);
        }
        view.setModel(&model);
    }
    // Makes one item per display value. An export value is stored on ExportRole only when the list
    // reaches that column and the value is valid, so QVariant() or a shorter list leaves the
    // display text alone. Export entries past the display list are ignored.
    void addRow(const QVariantList& display, const QVariantList& exported = {})
    {
        QList<QStandardItem*> items;
        for (int c = 0; c < display.size(); ++c) {
            auto* it = new QStandardItem;
            it->setData(display.at(c), Qt::DisplayRole);
            if (c < exported.size() && exported.at(c).isValid())
                it->setData(exported.at(c), ExportRole);
            items << it;
        }
        model.appendRow(items);
    }
};

// Task-sheet-like rows: a code with leading zeros, a name, a quantity, a coded state, a date
// and an internal id the screen hides.
std::unique_ptr<Grid> sheetGrid(int rows)
{
    // Six columns; the id in column 5 is hidden below, so exports and prints must skip it.
    auto g = std::make_unique<Grid>(QList<QPair<QString, QString>>{{"wp_no", "部件编号"},
                                                                  {"wp_mc", "部件名称"},
                                                                  {"jlsl", "计划数量"},
                                                                  {"wgzt", "状态"},
                                                                  {"xdrq", "下达日期"},
                                                                  {"id", "内部号"}});
    // Row r gets a five-digit code r+1 (r=0 gives 00001), a quantity 10.5+r shown with two
    // decimals but exported as a number, a state that is done on odd rows, the date 2024-03-05
    // plus r days, and the id 900+r. Code and name have no export value.
    for (int r = 0; r < rows; ++r) {
        const double qty = 10.5 + r;
        const bool done = r % 2;
        g->addRow({QStringLiteral("%1").arg(r + 1, 5, 10, QLatin1Char('0')), QStringLiteral("齿轮轴%1").arg(r + 1),
                   QString::number(qty, 'f', 2), done ? QStringLiteral("已完成") : QStringLiteral("未完成"),
                   QDate(2024, 3, 5).addDays(r), 900 + r},
                  {QVariant(), QVariant(), qty, done ? QStringLiteral("已完成") : QStringLiteral("未完成"),
                   QDate(2024, 3, 5).addDays(r), 900 + r});
    }
    g->view.setColumnHidden(5, true);
    // The user dragged "计划数量" in front of "部件名称".
    g->view.horizontalHeader()->moveSection(2, 1);
    // Column 1 is a logical index, so the name column is widened wherever it was moved. After the
    // move it is the third visual column, and the export test expects sheet width 3 to exceed
    // width 1.
    g->view.setColumnWidth(1, 150);
    g->view.resize(400, 120); // shows a handful of rows; the export must still take them all
    return g;
}

// Template for the print and designer tests. It asks for djbh and djrq in lower case while
// noteData stores DJBH and DJRQ, so it relies on case-insensitive lookup. The sum line totals the
// detail quantities.
const QString kTemplate = QStringLiteral(
    "<!-- page: landscape -->\n"
    "<h2 align=\"center\">{{标题}}</h2>\n"
    "<p>单据编号：{{djbh}}　单位：{{dw_mc}}　日期：{{djrq|yyyy年MM月dd日}}</p>\n"
    "<table border=\"1\"><thead><tr><th>序</th><th>品名</th><th>数量</th></tr></thead>\n"
    "{{#detail}}<tr><td>{{rowno}}</td><td>{{wp_mc}}</td><td>{{sub_wpsl|0.00}}</td></tr>{{/detail}}\n"
    "<tr><td></td><td>合计</td><td>{{sum:sub_wpsl|0.00}}</td></tr></table>\n"
    "<p>制单员：{{zdr}}</p>\n");

// Quantities 120.0, 35.5 and 4 give 159.50 under the template's sum format. The third name holds
// angle brackets, which must reach the PDF as literal text.
TemplateData noteData()
{
    TemplateData d;
    d.master = {{"DJBH", "QTRK20240305001"}, {"dw_mc", "红星机械厂"}, {"DJRQ", QDate(2024, 3, 5)}, {"zdr", "张三"}};
    d.detail = {{{"wp_mc", "六角螺栓M8"}, {"sub_wpsl", 120.0}},
                {{"wp_mc", "平垫圈Φ8"}, {"sub_wpsl", 35.5}},
                {{"wp_mc", "弹簧垫圈<8>"}, {"sub_wpsl", 4}}};
    d.vars = {{"标题", "原材料及工量具入库单"}};
    return d;
}

} // namespace

class TstDialogsPrint : public QObject {
    Q_OBJECT
private slots:
    // Two answers and two paths are queued and then used in order: confirm takes true, question
    // takes false, saveFile the path and openFile the empty path. After that pending() is 0 and
    // five entries are on record.
    void scriptedDialogsRecordAndAnswer()
    {
        // Taken before the guard exists, so the end can check that the service was put back.
        DialogService* before = &dialogs();
        {
            ScopedDialogs d;
            // While the guard lives, the global dialogs() returns its scripted service.
            QCOMPARE(&dialogs(), &d.get());
            d->answer({true, false});
            d->choosePath(QStringLiteral("/tmp/a.xlsx"));
            d->choosePath(QString());
            dialogs().info(QStringLiteral("保存成功!!!"), QStringLiteral("提示"));
            QVERIFY(dialogs().confirm(QStringLiteral("删除当前记录吗?")));
            QVERIFY(!dialogs().question(QStringLiteral("覆盖吗？"), QStringLiteral("提示")));
            QCOMPARE(dialogs().saveFile(QStringLiteral("导出"), QStringLiteral("*.xlsx"), QStringLiteral("xlsx")),
                     QStringLiteral("/tmp/a.xlsx"));
            QCOMPARE(dialogs().openFile(QStringLiteral("打开"), QStringLiteral("*.bak")), QString());
            QVERIFY(d->unexpected().isEmpty());
            QCOMPARE(d->pending(), 0);
            QCOMPARE(d->entries().size(), 5);
            QCOMPARE(d->entries().at(0).caption, QStringLiteral("提示"));
            // confirm is called without a caption; the scripted service records 确认 as its caption.
            QCOMPARE(d->entries().at(1).caption, QStringLiteral("确认"));
            QCOMPARE(d->entries().at(1).kind, Kind::Confirm);
            QCOMPARE(d->texts().mid(0, 3), (QStringList{"保存成功!!!", "删除当前记录吗?", "覆盖吗？"}));

            // A question nobody queued an answer for is a No, and it is on record.
            {
                ScopedDialogs inner;
                // Requires the critical log that an unqueued question produces, and keeps that log
                // out of the test output.
                QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("unexpected dialog")));
                QVERIFY(!dialogs().confirm(QStringLiteral("真的删除吗?")));
                QCOMPARE(inner->unexpected(), QStringList{QStringLiteral("真的删除吗?")});
                QCOMPARE(inner->lastText(), QStringLiteral("真的删除吗?"));
            }
            QCOMPARE(&dialogs(), &d.get()); // the inner guard put the outer service back
            // clear() drops the recorded entries while the guard stays installed.
            d->clear();
            QVERIFY(d->entries().isEmpty());
        }
        QCOMPARE(&dialogs(), before);
    }

    // The real boxes: Chinese buttons, and only 是 counts as yes.
    void qtDialogsAnswerInChinese()
    {
        QtDialogService qt;
        // The zero-delay timer fires inside the modal box's own event loop. It records the button
        // texts, puts the window title in front of them, and clicks the button whose text matches.
        // A QVERIFY in the lambda only leaves the lambda, not the test.
        auto press = [](const QString& button, QStringList* seen) {
            QTimer::singleShot(0, [=] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                for (QAbstractButton* b : box->buttons())
                    *seen << b->text();
                seen->prepend(box->windowTitle());
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == button)
                        b->click();
            });
        };
        QStringList seen;
        press(QStringLiteral("是"), &seen);
        QVERIFY(qt.confirm(QStringLiteral("删除当前记录吗?")));
        // A confirm box is titled 确认 and offers 是 and 否; pressing 是 makes confirm return true.
        QCOMPARE(seen, (QStringList{"确认", "是", "否"}));
        seen.clear();
        press(QStringLiteral("否"), &seen);
        QVERIFY(!qt.question(QStringLiteral("此文件已经存在了,覆盖吗？"), QStringLiteral("提示")));
        QCOMPARE(seen, (QStringList{"提示", "是", "否"}));
        seen.clear();
        // An info box has only 确定, which closes it.
        press(QStringLiteral("确定"), &seen);
        qt.info(QStringLiteral("保存成功!!!"), QStringLiteral("提示"));
        QCOMPARE(seen, (QStringList{"提示", "确定"}));
    }

    // A model with a column but no rows, and a view with no model at all, must both print nothing
    // and export nothing. Each gives one message, and the sink would catch any print that got
    // through.
    void emptyGridMessages()
    {
        ScopedDialogs d;
        QTemporaryDir dir;
        PdfSink sink(dir.path());
        Grid g(QList<QPair<QString, QString>>{{"a", "甲"}});
        QTableView noModel;
        for (QTableView* view : {&g.view, &noModel}) {
            // Cleared on each pass so every view is checked for exactly its own two messages.
            d->clear();
            PrintGrid(view, QStringLiteral("生产计划情况表"));
            ExportGridToExcel(view);
            QCOMPARE(d->entries().size(), 2);
            QCOMPARE(d->entries().at(0).kind, Kind::Message);
            QCOMPARE(d->entries().at(0).text, QStringLiteral("没有要打印的记录"));
            QCOMPARE(d->entries().at(1).kind, Kind::Message);
            QCOMPARE(d->entries().at(1).text, QStringLiteral("空记录不能导入"));
        }
        QVERIFY(sink.titles.isEmpty());
        QVERIFY(d->unexpected().isEmpty());
    }

    void exportReadBackCellByCell()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("任务单.xlsx"));
        auto g = sheetGrid(300);
        ScopedDialogs d;
        // The queued path answers the save dialog. No overwrite question follows because the file
        // does not exist yet.
        d->choosePath(path);
        ExportGridToExcel(&g->view);
        // The save dialog is recorded with the file filter as its text.
        QCOMPARE(d->texts(), QStringList{QStringLiteral("EXCEL文件(*.xlsx)")});
        QCOMPARE(d->entries().at(0).kind, Kind::SaveFile);

        const auto sheet = readXlsx(path);
        QVERIFY2(sheet.ok, qPrintable(sheet.error));
        // Visual order, hidden column left out.
        QCOMPARE((QStringList{sheet.text("A1"), sheet.text("B1"), sheet.text("C1"), sheet.text("D1"), sheet.text("E1")}),
                 (QStringList{"部件编号", "计划数量", "部件名称", "状态", "下达日期"}));
        QVERIFY(!sheet.cells.contains("F1"));
        QCOMPARE(sheet.maxRow, 301); // every row, not just the ones on screen
        // Grid row r is sheet row r+2, because sheet rows count from 1 and row 1 holds the titles;
        // r=299 is sheet row 301.
        for (int r : {0, 1, 299}) {
            const int row = r + 2;
            const auto code = sheet.cells.value(QStringLiteral("A%1").arg(row));
            QCOMPARE(code.value, QStringLiteral("%1").arg(r + 1, 5, 10, QLatin1Char('0')));
            QVERIFY2(!code.isNumber, "a code keeps its leading zeros as text");
            // Column B is 计划数量 after the move. It is read from ExportRole as a number, not from
            // the two-decimal display text.
            const auto qty = sheet.cells.value(QStringLiteral("B%1").arg(row));
            QVERIFY(qty.isNumber);
            QCOMPARE(qty.value.toDouble(), 10.5 + r);
            QCOMPARE(sheet.text(QStringLiteral("C%1").arg(row)), QStringLiteral("齿轮轴%1").arg(r + 1));
            QCOMPARE(sheet.text(QStringLiteral("D%1").arg(row)), r % 2 ? QStringLiteral("已完成") : QStringLiteral("未完成"));
            const auto date = sheet.cells.value(QStringLiteral("E%1").arg(row));
            QVERIFY(date.isNumber);
            // Excel's day number: 2024-03-05 is 45356.
            QCOMPARE(date.value.toDouble(), 45356.0 + r);
            QCOMPARE(sheet.numberFormats.value(date.style), QStringLiteral("yyyy-mm-dd"));
            QVERIFY(!sheet.cells.contains(QStringLiteral("F%1").arg(row)));
        }
        // C2 holds the first name; its style index looks up the font name and size used for data
        // cells.
        const int style = sheet.cells.value("C2").style;
        QCOMPARE(sheet.fontNames.value(style), QStringLiteral("宋体"));
        QCOMPARE(sheet.fontSizes.value(style), 9.0);
        // The widened name column is wider than the others in the sheet too.
        QVERIFY(sheet.widths.value(3) > sheet.widths.value(1));
        QVERIFY(d->unexpected().isEmpty());
    }

    // A title with | becomes two header rows. Neighbouring titles with the same first part are
    // merged across, and a title without | spans both rows. Data therefore starts at sheet row 3.
    void exportTwoLevelTitles()
    {
        Grid g(QList<QPair<QString, QString>>{{"wp_mc", "品名"}, {"sqjys", "上期|数量"}, {"sqjys1", "上期|余额"}, {"bqrks", "本期|入库"}});
        g.addRow({"螺母", 1, 2.5, 3}, {"螺母", 1, 2.5, 3});
        QTemporaryDir dir;
        const QString path = dir.filePath("a.xlsx");
        QString error;
        // writeXlsx is called with the column order directly, so no save dialog and no
        // ScopedDialogs are involved.
        QVERIFY2(writeXlsx(&g.model, {0, 1, 2, 3}, path, &error), qPrintable(error));
        const auto sheet = readXlsx(path);
        QCOMPARE(sheet.text("A1"), QStringLiteral("品名"));
        QCOMPARE(sheet.text("B1"), QStringLiteral("上期"));
        QCOMPARE(sheet.text("B2"), QStringLiteral("数量"));
        QCOMPARE(sheet.text("C2"), QStringLiteral("余额"));
        QCOMPARE(sheet.text("D1"), QStringLiteral("本期"));
        QVERIFY(sheet.merged.contains("B1:C1"));
        QVERIFY(sheet.merged.contains("A1:A2"));
        QCOMPARE(sheet.text("C3").toDouble(), 2.5);
    }

    void exportOverwriteAndFailure()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.xlsx"));
        auto g = sheetGrid(3);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old contents");
        }
        // Gives an empty array if the file cannot be opened.
        auto contents = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        ScopedDialogs d;

        // Cancelled save dialog: nothing asked, nothing written.
        d->choosePath(QString());
        ExportGridToExcel(&g->view);
        // Only the save dialog is recorded; with no path there is no overwrite question.
        QCOMPARE(d->entries().size(), 1);

        // Overwrite refused.
        d->clear();
        d->choosePath(path);
        // false is the answer to the overwrite question that follows the chosen path.
        d->answer(false);
        ExportGridToExcel(&g->view);
        QCOMPARE(d->entries().size(), 2);
        QCOMPARE(d->entries().at(1).kind, Kind::Question);
        QCOMPARE(d->entries().at(1).text, QStringLiteral("此文件已经存在了,覆盖吗？"));
        QCOMPARE(d->entries().at(1).caption, QStringLiteral("提示"));
        QCOMPARE(contents(), QByteArray("old contents"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no stray temp file

        // Overwrite accepted.
        d->clear();
        d->choosePath(path);
        d->answer(true);
        ExportGridToExcel(&g->view);
        QCOMPARE(d->entries().size(), 2);
        QCOMPARE(readXlsx(path).text("C2"), QStringLiteral("齿轮轴1"));
        // Still one file: the new export took the old file's place and left no temporary copy.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        // A folder that is not there: the failure is told, no file appears.
        d->clear();
        // The folder 没有 is never created, so writing into it has to fail.
        const QString bad = dir.filePath(QStringLiteral("没有/x.xlsx"));
        d->choosePath(bad);
        ExportGridToExcel(&g->view);
        QCOMPARE(d->entries().size(), 2);
        QCOMPARE(d->entries().at(1).kind, Kind::Error);
        // The failure shows as an Error entry whose text begins with 错误:.
        QVERIFY(d->entries().at(1).text.startsWith(QStringLiteral("错误:")));
        QVERIFY(!QFileInfo::exists(bad));
        QVERIFY(d->unexpected().isEmpty());
    }

    void printGridReadBackFromPdf()
    {
        if (!havePoppler())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        PdfSink sink(dir.path());
        auto g = sheetGrid(150);
        // QStringList(6) holds six empty strings, one for each model column including the hidden
        // one. Only index 2 carries a text, which is expected on the last page and not on the
        // first.
        QStringList footer(6);
        footer[2] = QStringLiteral("合计:12345.00");
        ScopedDialogs d;
        PrintGrid(&g->view, QStringLiteral("生产计划情况表"), footer);
        QVERIFY(d->entries().isEmpty());
        QCOMPARE(sink.titles, QStringList{QStringLiteral("生产计划情况表")});
        QCOMPARE(sink.files.size(), 1);
        const QString pdf = sink.files.first();
        const int pages = pdfPages(pdf);
        QVERIFY2(pages >= 2, "150 rows do not fit one page");
        // The date is taken right before the checks; a print made just before midnight could carry
        // the earlier date.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString all = pdfText(pdf);
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdfText(pdf, page);
            QVERIFY2(text.contains(QStringLiteral("生产计划情况表")), qPrintable(QString::number(page)));
            QVERIFY(text.contains(today));
            // Column titles on every page, in the grid's visual order, hidden one left out.
            const qsizetype a = text.indexOf(QStringLiteral("部件编号")), b = text.indexOf(QStringLiteral("计划数量")),
                            c = text.indexOf(QStringLiteral("部件名称")), e = text.indexOf(QStringLiteral("下达日期"));
            // a < b < c checks that the moved 计划数量 sits between 部件编号 and 部件名称, as on screen.
            QVERIFY(a >= 0 && a < b && b < c && c < e);
            QVERIFY(!text.contains(QStringLiteral("内部号")));
        }
        for (int r : {0, 74, 149}) {
            // The trailing space stops 齿轮轴1 from matching inside 齿轮轴10 or 齿轮轴149.
            QVERIFY2(all.contains(QStringLiteral("齿轮轴%1 ").arg(r + 1)), qPrintable(QString::number(r)));
            QVERIFY(all.contains(QDate(2024, 3, 5).addDays(r).toString(QStringLiteral("yyyy-MM-dd"))));
        }
        // 00150 is the padded code of the last row, r=149.
        QVERIFY(all.contains(QStringLiteral("00150")));
        QVERIFY(!all.contains(QStringLiteral("1049"))); // the hidden id of the last row
        QVERIFY(pdfText(pdf, pages).contains(QStringLiteral("合计:12345.00")));
        QVERIFY(!pdfText(pdf, 1).contains(QStringLiteral("合计:12345.00")));
    }

    // Without a sink the user gets the preview window, whose "保存PDF" writes the same pages.
    void previewWindowSavesPdf()
    {
        if (!havePoppler())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("grid.pdf"));
        auto g = sheetGrid(5);
        ScopedDialogs d;
        d->choosePath(path);
        bool sawButton = false;
        // The timer fires inside the preview's modal loop. It triggers the save action, whose save
        // dialog takes the queued path, then rejects the preview so PrintGrid returns.
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            QVERIFY(preview);
            auto* save = preview->findChild<QAction*>(QStringLiteral("actSavePdf"));
            sawButton = save && save->text() == QStringLiteral("保存PDF");
            if (save)
                save->trigger();
            preview->reject();
        });
        PrintGrid(&g->view, QStringLiteral("工序报表"));
        QVERIFY(sawButton);
        // The only dialog on record is the save dialog opened by 保存PDF.
        QCOMPARE(d->entries().size(), 1);
        QCOMPARE(d->entries().at(0).kind, Kind::SaveFile);
        QVERIFY(pdfText(path).contains(QStringLiteral("齿轮轴5")));
    }

    // Each row pairs a template with its exact output, rendered against the data built in
    // renderTemplate.
    void renderTemplate_data()
    {
        QTest::addColumn<QString>("tpl");
        QTest::addColumn<QString>("expected");
        QTest::newRow("master field, any case") << "{{DJBH}}/{{djbh}}" << "QTRK20240305001/QTRK20240305001";
        // dw_mc is both a master field and a variable stored as DW_MC; the variable wins, matched
        // without regard to case.
        QTest::newRow("variable wins over field") << "{{dw_mc}}" << "变量单位";
        QTest::newRow("missing name is empty") << "[{{nothing}}]" << "[]";
        QTest::newRow("date format") << "{{djrq|yyyy-MM-dd}}|{{djrq|M月d日}}" << "2024-03-05|3月5日";
        QTest::newRow("plain date") << "{{djrq}}" << "2024-03-05";
        // je is 12345.678: 0.00 gives 12345.68, #,##0.0 gives 12,345.7, 0 gives 12346, and no
        // format leaves the value as stored.
        QTest::newRow("number formats") << "{{je|0.00}} {{je|#,##0.0}} {{je|0}} {{je}}"
                                        << "12345.68 12,345.7 12346 12345.678";
        QTest::newRow("optional places") << "{{half|0.##}} {{half|0.00}} {{neg|0.00}}" << "0.5 0.50 -3.10";
        QTest::newRow("format of empty") << "[{{empty|0.00}}]" << "[]";
        QTest::newRow("escaped") << "{{bz}}" << "a&lt;b&gt; &amp; &quot;c&quot;";
        // Row one has no dw_mc, so the variable shows; row two has its own dw_mc, which wins. Row
        // two also stores WP_MC in upper case.
        QTest::newRow("detail rows, row number, detail field wins")
            << "{{#detail}}{{rowno}}:{{wp_mc}}:{{dw_mc}};{{/detail}}" << "1:螺栓:变量单位;2:垫圈:行单位;";
        QTest::newRow("master inside detail") << "{{#detail}}{{zdr}}{{/detail}}" << "张三张三";
        // count is the number of detail rows, 2. The sum adds 120.0 and the string "35.5" to get
        // 155.5, so numeric strings count, and the field name matches in any case.
        QTest::newRow("sum and count") << "{{count}} {{sum:sub_wpsl|0.00}} {{sum:SUB_WPSL}}" << "2 155.50 155.5";
        // Only zdr shows: an empty string and the number 0 both count as false for a section.
        QTest::newRow("conditional section") << "{{#zdr}}有{{/zdr}}{{#empty}}无{{/empty}}{{#zero}}零{{/zero}}"
                                             << "有";
        QTest::newRow("unclosed section runs to the end") << "a{{#detail}}{{wp_mc}}" << "a螺栓垫圈";
        QTest::newRow("stray closing tag dropped") << "a{{/detail}}b" << "ab";
        QTest::newRow("unfinished tag stays text") << "a{{b" << "a{{b";
    }
    void renderTemplate()
    {
        QFETCH(QString, tpl);
        QFETCH(QString, expected);
        TemplateData d;
        d.master = {{"DJBH", "QTRK20240305001"}, {"dw_mc", "主表单位"}, {"djrq", QDate(2024, 3, 5)},
                    {"zdr", "张三"}, {"je", 12345.678}, {"half", 0.5}, {"neg", -3.1}, {"empty", QString()},
                    {"zero", 0}, {"bz", "a<b> & \"c\""}};
        d.vars = {{"DW_MC", "变量单位"}};
        d.detail = {{{"wp_mc", "螺栓"}, {"sub_wpsl", 120.0}}, {{"WP_MC", "垫圈"}, {"sub_wpsl", "35.5"}, {"dw_mc", "行单位"}}};
        QCOMPARE(TemplatePrinter::render(tpl, d), expected);
    }

    // Two detail rows padded to four add two blank rows. In those rows rowno and zpsl are both
    // empty, so the master's zpsl of 99 does not fill the padding.
    void renderPadsDetailRows()
    {
        TemplateData d;
        d.detail = {{{"zpsl", 5}}, {{"zpsl", 6}}};
        d.master = {{"zpsl", 99}};
        const QString tpl = QStringLiteral("{{#detail}}<{{rowno}}|{{zpsl}}>{{/detail}}");
        d.vars = {{"__padrows", 4}};
        QCOMPARE(TemplatePrinter::render(tpl, d), QStringLiteral("<1|5><2|6><|><|>"));
        d.vars = {{"__padrows", 1}}; // already reached: nothing is added
        QCOMPARE(TemplatePrinter::render(tpl, d), QStringLiteral("<1|5><2|6>"));
    }

    void templatePrintsToPdf()
    {
        if (!havePoppler())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        {
            QFile f(dir.filePath(QStringLiteral("其他入库单.html")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kTemplate.toUtf8());
        }
        // The template folder is global state, so every test that sets it resets it before it
        // ends.
        TemplatePrinter::setTemplateDir(dir.path());
        QCOMPARE(TemplatePrinter::templatePath(QStringLiteral("其他入库单")), dir.filePath(QStringLiteral("其他入库单.html")));
        ScopedDialogs d;
        PdfSink sink(dir.path());
        TemplatePrinter printer;
        QVERIFY(printer.preview(QStringLiteral("其他入库单"), noteData()));
        QVERIFY(printer.print(QStringLiteral("其他入库单"), noteData())); // the sink keeps it off any printer
        const QString direct = dir.filePath(QStringLiteral("direct.pdf"));
        QVERIFY(printer.savePdf(QStringLiteral("其他入库单"), noteData(), direct));
        TemplatePrinter::setTemplateDir(QString());
        QVERIFY(d->entries().isEmpty());
        // Only preview and print reach the sink, hence two titles; savePdf writes straight to its
        // own path.
        QCOMPARE(sink.titles, (QStringList{"其他入库单", "其他入库单"}));

        // value(0) gives an empty path if the sink wrote nothing; pdfText then returns no text, so
        // the checks below fail without crashing.
        for (const QString& pdf : {sink.files.value(0), direct}) {
            const QString text = pdfText(pdf);
            // 2024年03月05日 comes from the djrq format in the template, and 159.50 from its sum of
            // 120, 35.5 and 4.
            for (const char* s : {"原材料及工量具入库单", "QTRK20240305001", "红星机械厂", "2024年03月05日", "张三",
                                  "六角螺栓M8", "120.00", "平垫圈Φ8", "35.50", "弹簧垫圈<8>", "4.00", "159.50"})
                QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        }
        // "<!-- page: landscape -->" turns the page.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {direct});
        info.waitForFinished();
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"))
                                              .match(QString::fromUtf8(info.readAllStandardOutput()));
        QVERIFY(m.hasMatch());
        // Landscape means the first size, the width, is larger than the height.
        QVERIFY(m.captured(1).toDouble() > m.captured(2).toDouble());
    }

    // Each of the three calls reports the missing file once, in an info box that names its native
    // path. None of them reaches the sink or creates the PDF.
    void missingTemplateIsToldNotCrashed()
    {
        QTemporaryDir dir;
        TemplatePrinter::setTemplateDir(dir.path());
        ScopedDialogs d;
        PdfSink sink(dir.path());
        TemplatePrinter printer;
        const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("库存状况表.html")));
        QVERIFY(!printer.preview(QStringLiteral("库存状况表"), {}));
        QVERIFY(!printer.print(QStringLiteral("库存状况表"), {}));
        QVERIFY(!printer.savePdf(QStringLiteral("库存状况表"), {}, dir.filePath("x.pdf")));
        TemplatePrinter::setTemplateDir(QString());
        QCOMPARE(d->entries().size(), 3);
        for (const auto& e : d->entries()) {
            QCOMPARE(e.kind, Kind::Info);
            QCOMPARE(e.text, QStringLiteral("报表模板文件不存在：") + path);
            QCOMPARE(e.caption, QStringLiteral("提示"));
        }
        QVERIFY(sink.titles.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath("x.pdf")));
    }

    // Every shipped template fills without leftovers and prints its title in Chinese.
    void defaultTemplates()
    {
        if (!havePoppler())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // Template name and the heading its page carries.
        const QList<QPair<QString, QString>> names{
            {"生产任务单", "生产任务单"}, {"部件生产单", "部件生产单"}, {"部件加工卡套打", "部件加工卡"},
            {"部件加工卡打印", "部件加工卡"}, {"生产计划情况表", "生产计划情况表"},
            {"其他入库单", "原材料及工量具入库单"}, {"委外领料单", "委外领料单"},
            {"工具消耗汇总表", "工具消耗汇总表"}, {"工具消耗明细表", "工具消耗明细表"}, {"工序报表", "工序报表"},
            {"工序出入台账", "工序出入台账"}, {"工序台账明细", "工序台账明细"}, {"领料报表", "领料报表"},
            {"生产领料汇总表", "生产领料汇总表"}, {"其他出库单", "原材料及工量具出库单"}, {"库存状况表", "库存状况表"}};
        // The shipped templates are read from the pri folder under PM_SOURCE_DIR.
        TemplatePrinter::setTemplateDir(QStringLiteral(PM_SOURCE_DIR "/pri"));
        QTemporaryDir dir;
        ScopedDialogs d;
        TemplatePrinter printer;
        TemplateData data;
        // Two detail rows padded to four give every detail section something to fill. Every field
        // except wp_mc is missing and renders empty.
        data.detail = {{{"wp_mc", "样品一"}}, {{"wp_mc", "样品二"}}};
        data.vars = {{"__padrows", 4}};
        for (const auto& [name, heading] : names) {
            QFile f(TemplatePrinter::templatePath(name));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
            const QString html = TemplatePrinter::render(QString::fromUtf8(f.readAll()), data);
            // Any {{ or }} left over would mean a tag the renderer did not handle.
            QVERIFY2(!html.contains(QStringLiteral("{{")) && !html.contains(QStringLiteral("}}")), qPrintable(name));
            const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
            QVERIFY2(printer.savePdf(name, data, pdf), qPrintable(name));
            QString text = pdfText(pdf);
            // remove() changes text in place: spaces are stripped before the heading check, and
            // the 样品二 check below uses the stripped text too.
            QVERIFY2(text.remove(QLatin1Char(' ')).contains(heading), qPrintable(name + QStringLiteral(": ") + text));
            // A template that shows 样品二 in its HTML must show it in the PDF, and one that does not
            // must not. Templates without a detail section pass either way.
            QVERIFY2(text.contains(QStringLiteral("样品二")) == html.contains(QStringLiteral("样品二")), qPrintable(name));
        }
        TemplatePrinter::setTemplateDir(QString());
        QVERIFY(d->entries().isEmpty());
    }

    // Exports, PDF files and templates are ordinary files: the user's umask decides who may
    // read a new one, and a replaced file keeps the mode it had.
    void writtenFilesKeepTheUmask()
    {
#ifdef Q_OS_UNIX
        // Sets umask 027 and restores the old value when the scope ends, even after a failed check
        // returns early. A file created with mode 0666 then gets 0640: user read and write plus
        // group read.
        struct Umask {
            mode_t old = ::umask(027);
            ~Umask() { ::umask(old); }
        } umaskGuard;
        QTemporaryDir dir;
        // Keeps the User, Group and Other flags and drops the Owner flags, so the result can be
        // compared with groupOnly.
        const auto mode = [](const QString& path) { return QFileInfo(path).permissions() & 0x0777; };
        const auto groupOnly = QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup;
        const QString xlsx = dir.filePath(QStringLiteral("a.xlsx")), pdf = dir.filePath(QStringLiteral("a.pdf")),
                      html = dir.filePath(QStringLiteral("a.html"));
        auto g = sheetGrid(2);
        ScopedDialogs d;
        d->choosePath(xlsx);
        ExportGridToExcel(&g->view);
        // renderToPdf also takes a plain drawing callback; this one writes a single text.
        QVERIFY(renderToPdf([](QPrinter* p) { QPainter(p).drawText(10, 10, QStringLiteral("x")); }, pdf));
        // The designer writes the template file on save, so it is checked against the umask too.
        TemplateDesigner designer(html, noteData());
        QVERIFY(designer.save());
        for (const QString& path : {xlsx, pdf, html})
            QCOMPARE(mode(path), groupOnly);
        // Replaced: still the owner's alone when the owner made it so.
        QVERIFY(QFile::setPermissions(xlsx, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
        d->choosePath(xlsx);
        ExportGridToExcel(&g->view);
        QCOMPARE(mode(xlsx), QFile::ReadUser | QFile::WriteUser);
        QVERIFY(readXlsx(xlsx).ok);
#else
        QSKIP("file modes are POSIX");
#endif
    }

    void designerEditsAndSaves()
    {
        QTemporaryDir dir;
        // The pri folder does not exist in the temporary directory; the file read afterwards shows
        // that saving created it.
        const QString path = dir.filePath(QStringLiteral("pri/新表.html"));
        ScopedDialogs d;
        {
            // A missing template starts from a skeleton and is created by 保存.
            TemplateDesigner designer(path, noteData());
            // A template that does not exist yet counts as modified, so there is something to
            // save.
            QVERIFY(designer.isModified());
            QVERIFY(designer.source().contains(QStringLiteral("{{#detail}}")));
            designer.setSource(kTemplate);
            designer.refreshPreview();
            QVERIFY(designer.previewHtml().contains(QStringLiteral("红星机械厂")));
            QVERIFY(designer.previewHtml().contains(QStringLiteral("159.50")));
            // The label of names lists the fields in the sample data, such as sub_wpsl from the
            // detail rows.
            QVERIFY(designer.findChild<QLabel*>(QStringLiteral("lblNames"))->text().contains(QStringLiteral("sub_wpsl")));
            QTest::mouseClick(designer.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
            QVERIFY(!designer.isModified());
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), kTemplate);
        f.close();
        {
            // Closing with changes asks; No drops them.
            TemplateDesigner designer(path, noteData());
            QVERIFY(!designer.isModified());
            QCOMPARE(designer.source(), kTemplate);
            designer.setSource(QStringLiteral("changed"));
            // The answer No to the save question when closing, so the change is dropped and the
            // file stays as it was.
            d->answer(false);
            designer.show();
            QTest::mouseClick(designer.findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
            QVERIFY(!designer.isVisible());
            QCOMPARE(d->lastText(), QStringLiteral("报表模板已修改，保存吗？"));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), kTemplate);
        QVERIFY(d->unexpected().isEmpty());
    }

    // The wait box is a single global, so no more than one is ever on screen.
    void waitBox()
    {
        HideWait(); // none open: nothing happens
        QVERIFY(!currentWaitBox());

        ShowWait(QStringLiteral("正在备份数据库"));
        // QPointer turns null once the widget is deleted, which shows whether the first box was
        // replaced.
        QPointer<Tfrm_cxjd> first = currentWaitBox();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->windowTitle(), QStringLiteral("请稍等..."));
        QVERIFY(first->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(first->message(), QStringLiteral("系统提示：正在备份数据库"));

        ShowWait(QStringLiteral("正在计算工资"));
        QVERIFY(!first); // replaced, not left behind on the screen
        QCOMPARE(currentWaitBox()->message(), QStringLiteral("系统提示：正在计算工资"));
        // Counts visible top-level wait boxes, so a hidden box that was left alive would not
        // count.
        int open = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            open += qobject_cast<Tfrm_cxjd*>(w) && w->isVisible();
        QCOMPARE(open, 1);

        HideWait();
        QVERIFY(!currentWaitBox());
        // A second HideWait with no box open must do nothing.
        HideWait();
    }
};

QTEST_MAIN(TstDialogsPrint)
#include "tst_dialogs_print.moc"
