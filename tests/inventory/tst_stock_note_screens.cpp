// The stock-in and stock-out note screens driven as the storekeeper drives them: opened by
// their commands or by a document look-up, filled through pickers and the grid, saved with
// "保存"; then the database, the messages and the print are checked.
#include "app/reportwindow.h"
#include "app/shell/commands.h"
#include "data/objects/rates.h"
#include "inventory/frm_stocknote.h"
#include "inventory/register_inventory.h"
#include "masterdata/frm_wpfl.h"
#include "masterdata/frm_wpsel.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/templatedesigner.h"
#include "stockfixture.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/printcapture.h"
#include "support/screenenv.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace pm;
using namespace pm::test;

namespace {

// The refusal text expected from every negative-stock case in this file. It is compared verbatim,
// so the screen's wording and this constant must change together.
const QString kNegative = QStringLiteral("错误:系统产生负库存，不允许保存");

// Types a value into a cell of the current line as the grid's editor hands it over.
void setCell(StockNoteScreen* f, const char* field, const QVariant& v)
{
    // Writes through the detail data set of the current line rather than a cell editor. The
    // screen's reaction to a value change, such as sub_wpje following quantity and price, must
    // therefore hang on the data set and not on the grid.
    f->dt_wpjlsub()->setValue(QString::fromLatin1(field), v);
}

// Presses the button of the grid column bound to the field, on the current line. The name must
// match a column: "wp_mc" opens the item catalogue and "sub_scph" the batch picker here.
void clickCellButton(StockNoteScreen* f, const char* field)
{
    f->grid()->clickButton(f->grid()->columnOf(QString::fromLatin1(field)));
}

// Reads one scalar as a number rounded to four places, so stored costs such as 3.0 compare exactly
// under QCOMPARE.
double num(Db& db, const QString& sql, const QVariantList& binds = {}) { return roundTo(toNumber(db.scalar(sql, binds)), 4); }

} // namespace

// Each slot builds its own ScreenEnv database and store, so no slot sees another's notes. Modal
// windows are answered by ModalScript handlers keyed by class name.
class TstStockNoteScreens : public QObject {
    Q_OBJECT
private slots:
    // Must run before any ExecuteCommand or ViewDocument, or the commands and look-ups have no
    // screens to open.
    void initTestCase() { RegisterInventoryScreens(); }

    // "入库单" opens a new note; a partner found by Enter, an item from the catalogue, the
    // amount following quantity and price; printed, saved and closed.
    void newStockInNote()
    {
        ScreenEnv env({QStringLiteral("qtrkd")});
        Db& db = env.db();
        addStore(db);
        // The directory is declared before the capture, so it is destroyed after it and the PDF
        // files stay readable until the checks at the end.
        QTemporaryDir dir;
        PdfCapture pdf(dir.path());
        ModalScript w;
        int result = -1;
        QString designed;
        // Opened by act_dysj. The preview is kept and the designer rejected, so the template is
        // left as it was and the note screen carries on.
        w.on(QStringLiteral("TemplateDesigner"), [&](QDialog* d) {
            designed = static_cast<TemplateDesigner*>(d)->previewHtml();
            return int(QDialog::Rejected);
        });
        // Answers the catalogue that the wp_mc cell button opens: it stands on kGauge and accepts,
        // which is what the line's sub_wpid check then sees.
        w.on(QStringLiteral("Tfrm_wpfl"), [](QDialog* d) {
            static_cast<Tfrm_wpfl*>(d)->dt_wpinfo->locate(QStringLiteral("ID"), kGauge);
            return int(QDialog::Accepted);
        });
        w.on(QStringLiteral("Tfrm_qtrkdgl"), [&](QDialog* d) {
            // The QVERIFY/QCOMPARE macros return from the enclosing function on failure. Inside
            // this immediately invoked lambda a failure only leaves the lambda, and the handler
            // still returns the dialog's result instead of leaving the screen open.
            [&] {
                auto* f = static_cast<StockNoteScreen*>(d);
                QVERIFY(f->isNewMode());
                DataSet* h = f->dt_wpjl();
                QVERIFY(!h->asString(QStringLiteral("djbh")).isEmpty());
                QCOMPARE(toDate(h->value(QStringLiteral("DJRQ"))), db.serverDate());
                QCOMPARE(h->asString(QStringLiteral("zdr")), QStringLiteral("测试员"));
                QCOMPARE(child<QComboBox>(f, "ckid_l")->currentText(), QStringLiteral("主仓"));

                // Refused before any line exists, so this checks the unit rule on its own.
                click(f, "btn_bc");   // no unit yet
                QCOMPARE(env.msgs().lastText(), QStringLiteral("单位名称为空，故不能保存!!!"));

                typeInto(child<QLineEdit>(f, "dw_mc"), QStringLiteral("客户甲"));
                // Enter resolves the typed name to partner 1 in the header's DWID.
                QTest::keyClick(child<QLineEdit>(f, "dw_mc"), Qt::Key_Return);
                QCOMPARE(h->asInt(QStringLiteral("DWID")), kUnitA);

                f->dt_wpjlsub()->append();
                clickCellButton(f, "wp_mc");
                QCOMPARE(f->dt_wpjlsub()->asInt(QStringLiteral("sub_wpid")), kGauge);
                setCell(f, "sub_wpsl", 4);
                setCell(f, "sub_wpdj", 2.5);
                // 4 × 2.5 = 10; after the price changes to 3 the amount becomes 4 × 3 = 12, so it
                // follows every change, not just the first.
                QCOMPARE(f->dt_wpjlsub()->asDouble(QStringLiteral("sub_wpje")), 10.0);
                setCell(f, "sub_wpdj", 3);
                QCOMPARE(f->dt_wpjlsub()->asDouble(QStringLiteral("sub_wpje")), 12.0);
                setCell(f, "sub_scph", QStringLiteral("PH-7"));
                f->dt_wpjlsub()->append();   // a line without an item is left out
                // Quantity 1 on a line with no item. The single dbjlsub row counted after saving
                // shows this line is dropped, not stored or refused.
                setCell(f, "sub_wpsl", 1);

                // btn_dy writes the one PDF read at the end, and act_dysj opens the designer. Both
                // run on the still unsaved note.
                click(f, "btn_dy");
                trigger(f, "act_dysj");
                click(f, "btn_bc");
            }();
            result = d->result();
            return d->result();
        });
        // Runs the screen modally; every handler has finished when it returns, so the checks below
        // see the final database.
        QVERIFY(ExecuteCommand(QStringLiteral("act_rkd")));
        // The batch is typed, not picked, so only the catalogue and the designer appear after the
        // note screen.
        QCOMPARE(w.shown, (QStringList{QStringLiteral("Tfrm_qtrkdgl"), QStringLiteral("Tfrm_wpfl"), QStringLiteral("TemplateDesigner")}));
        // The designer fills the note's own template with the lines as the print does.
        for (const QString& s : {QStringLiteral("客户甲"), QStringLiteral("物品4"), QStringLiteral("PH-7")})
            QVERIFY2(designed.contains(s), qPrintable(designed));
        QCOMPARE(result, int(QDialog::Accepted));
        // Caption and text are joined, so both must match: "提示" and "保存成功!!!".
        QCOMPARE(env.msgs().last()->caption + env.msgs().lastText(), QStringLiteral("提示保存成功!!!"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjl where DJLX=13 and DWID=1 and ckid=1 and djmc='其他入库单'")), 1);
        // sub_fg=1 marks the receipt line (the issue in the next slot is checked with -1), and
        // sub_cbj holds the last price typed, 3, not 2.5.
        QCOMPARE(num(db, QStringLiteral("select sub_cbj from dbjlsub where sub_wpid=? and sub_scph='PH-7' and sub_fg=1 and sub_wpsl=4"),
                     {kGauge}),
                 3.0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub")), 1);
        // The print is only read back where a PDF-to-text tool exists; otherwise it goes
        // unchecked.
        if (havePdfToText()) {
            QCOMPARE(pdf.files.size(), 1);
            const QString text = pdfText(pdf.files[0]);
            for (const QString& s : {QStringLiteral("原材料及工量具入库单"), QStringLiteral("客户甲"), QStringLiteral("主仓"),
                                     QStringLiteral("物品4"), QStringLiteral("PH-7"), QStringLiteral("12.00")})
                QVERIFY2(text.contains(s), qPrintable(s));
        }
    }

    // Typed work is never dropped silently: "关闭" and Escape ask, 取消 stays, 否 drops, 是
    // stores, and a refused store keeps the window open.
    void closeAsksBeforeLosingWork()
    {
        ScreenEnv env({QStringLiteral("qtrkd")});
        Db& db = env.db();
        addStore(db);
        const QString ask = QStringLiteral("数据已修改，是否保存？");
        ModalScript w;
        int round = 0;
        // Serves both runs of act_rkd, with round choosing the script. show() is needed so the
        // isVisible checks mean something.
        w.on(QStringLiteral("Tfrm_qtrkdgl"), [&](QDialog* d) {
            auto* f = static_cast<StockNoteScreen*>(d);
            f->show();
            typeInto(child<QLineEdit>(f, "dw_mc"), QStringLiteral("客户甲"));
            QTest::keyClick(child<QLineEdit>(f, "dw_mc"), Qt::Key_Return);
            if (round == 0) {
                // A choice is set before the action that asks. Cancel keeps the window and its
                // typed partner.
                env.msgs().choose(DialogService::Choice::Cancel);
                click(f, "btn_gb");
                [&] { QVERIFY(f->isVisible()); }();
                // No on the Escape prompt drops the note and ends the first run without storing
                // anything.
                env.msgs().choose(DialogService::Choice::No);
                QTest::keyClick(f, Qt::Key_Escape);
            } else {
                // 是 with a note that cannot be stored (no lines): refused, the window stays.
                env.msgs().choose(DialogService::Choice::Yes);
                click(f, "btn_gb");
                [&] { QVERIFY(f->isVisible()); }();
                // After the refused save the window still has unsaved work, so a second close asks
                // again; No then ends the run.
                env.msgs().choose(DialogService::Choice::No);
                click(f, "btn_gb");
            }
            return d->result();
        });
        QVERIFY(ExecuteCommand(QStringLiteral("act_rkd")));
        // Exactly two prompts: one for the close button and one for Escape.
        QCOMPARE(env.msgs().texts(), (QStringList{ask, ask}));
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjl")), 0);

        env.msgs().clear();
        round = 1;
        QVERIFY(ExecuteCommand(QStringLiteral("act_rkd")));
        // Prompt, refusal, prompt. The refusal in the middle shows that Yes tried to store and
        // that the failure did not close the screen.
        QCOMPARE(env.msgs().texts().size(), 3);
        QCOMPARE(env.msgs().texts().at(0), ask);
        QVERIFY(env.msgs().texts().at(1).contains(QStringLiteral("没有明细不能保存")));
        QCOMPARE(env.msgs().texts().at(2), ask);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjl")), 0);
    }

    // "出库单": the item search on Enter, the batch from the batch picker counting the note's
    // warehouse, the stock of the line; an issue beyond the balance is refused and the screen
    // stays open with its lines.
    void newStockOutNote()
    {
        ScreenEnv env({QStringLiteral("qtckd")});
        Db& db = env.db();
        addStore(db);
        // Bolts: 10 in batch P1 at the main warehouse and 5 in P2 at the spare, 15 in all, which
        // is the kcs expected on the line.
        stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 10, QStringLiteral("P1"), 2}});
        stockIn(db, kSpare, QStringLiteral("R2"), {{kBolt, 5, QStringLiteral("P2"), 2}});
        QList<int> asked;
        // Every pick is recorded and always answered with "P1". It is reset after the command so
        // other code gets the default picker back.
        SetBatchPicker([&](QWidget*, int item, int warehouse) -> std::optional<QString> {
            asked << item << warehouse;
            return QStringLiteral("P1");
        });
        ModalScript w;
        // Opened by Enter in the wp_mc column. choose() closes the search itself, so its own
        // result is returned.
        w.on(QStringLiteral("Tfrm_wpsel"), [](QDialog* d) {
            auto* p = static_cast<Tfrm_wpsel*>(d);
            p->dt_wpsel->locate(QStringLiteral("ID"), kBolt);
            p->choose();
            return d->result();
        });
        QStringList seen;
        QString designed;
        w.on(QStringLiteral("TemplateDesigner"), [&](QDialog* d) {
            // The template's file name is put in front so the check can tell which note's template
            // the designer was given.
            designed = QFileInfo(static_cast<TemplateDesigner*>(d)->path()).fileName() + static_cast<TemplateDesigner*>(d)->previewHtml();
            return int(QDialog::Rejected);
        });
        w.on(QStringLiteral("Tfrm_qtckdgl"), [&](QDialog* d) {
            [&] {
                auto* f = static_cast<StockNoteScreen*>(d);
                // Sets the partner id directly, skipping the name look-up covered in the stock-in
                // slot.
                f->dt_wpjl()->setValue(QStringLiteral("DWID"), kUnitB);
                f->dt_wpjlsub()->append();
                f->grid()->setCurrentColumn(f->grid()->columnOf(QStringLiteral("wp_mc")));
                QTest::keyClick(f->grid(), Qt::Key_Return);
                QCOMPARE(f->dt_wpjlsub()->asInt(QStringLiteral("sub_wpid")), kBolt);
                clickCellButton(f, "sub_scph");
                // The picker is asked for the line's item and the note's default warehouse, main.
                QCOMPARE(asked, (QList<int>{kBolt, kMain}));
                QCOMPARE(f->dt_wpjlsub()->asString(QStringLiteral("sub_scph")), QStringLiteral("P1"));
                QCOMPARE(f->dt_wpjlsub()->asDouble(QStringLiteral("kcs")), 15.0);   // every warehouse and batch
                // 11 exceeds the 10 in P1 at main: refused with kNegative. The dialog keeps
                // running, so its result is still Rejected and no type-23 note exists.
                setCell(f, "sub_wpsl", 11);
                click(f, "btn_bc");
                seen << env.msgs().lastText() << QString::number(d->result());
                QCOMPARE(count(db, QStringLiteral("select count(*) from dbjl where DJLX=23")), 0);
                // 10 leaves P1 at exactly 0, which is allowed.
                setCell(f, "sub_wpsl", 10);
                trigger(f, "act_dysj");
                click(f, "btn_bc");
            }();
            return d->result();
        });
        QVERIFY(ExecuteCommand(QStringLiteral("act_qtckd")));
        SetBatchPicker({});
        QCOMPARE(seen, (QStringList{kNegative, QString::number(QDialog::Rejected)}));
        QCOMPARE(w.shown, (QStringList{QStringLiteral("Tfrm_qtckdgl"), QStringLiteral("Tfrm_wpsel"), QStringLiteral("TemplateDesigner")}));
        QVERIFY2(designed.startsWith(QStringLiteral("其他出库单.html")) && designed.contains(QStringLiteral("物品2"))
                     && designed.contains(QStringLiteral("P1")),
                 qPrintable(designed));
        QCOMPARE(env.msgs().lastText(), QStringLiteral("保存成功!!!"));
        QCOMPARE(StockOfItem(db, kMain, kBolt, QStringLiteral("P1")), 0.0);
        // With no price typed, the issue line's cost comes from the receipt into P1 at 2.
        QCOMPARE(num(db, QStringLiteral("select sub_cbj from dbjlsub where sub_fg=-1")), 2.0);

        // What the batch picker offers: batches with stock in the note's warehouse, or anywhere.
        const auto batches = [&](int warehouse) {
            const Query q = BatchesOnHand(kBolt, warehouse);
            QStringList out;
            QSqlQuery r = db.exec(q.sql, q.binds);
            while (r.next())
                out << r.value(QStringLiteral("sub_scph")).toString() + QLatin1Char('=') + QString::number(toNumber(r.value(QStringLiteral("sl"))));
            return out;
        };
        stockIn(db, kMain, QStringLiteral("R3"), {{kBolt, 3, QStringLiteral("P3"), 2}});
        // P1 is at 0 after the issue and is not offered. Warehouse 0 lists batches with stock in
        // any warehouse.
        QCOMPARE(batches(kMain), QStringList{QStringLiteral("P3=3")});
        QCOMPARE(batches(kSpare), QStringList{QStringLiteral("P2=5")});
        QCOMPARE(batches(0), (QStringList{QStringLiteral("P2=5"), QStringLiteral("P3=3")}));
    }

    // A stored note opened by look-up: navigation over the notes of its type, "删行" and a
    // re-save that replaces the lines; the look-up of a stock-out opens the stock-out screen.
    void storedNotes()
    {
        ScreenEnv env;
        Db& db = env.db();
        addStore(db);
        // Nuts: 3 + 1 received and 2 issued, so R1's 3 are what keep the balance from going
        // negative.
        const int first = stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 10, {}, 2}, {kNut, 3, {}, 1}});
        const int second = stockIn(db, kMain, QStringLiteral("R2"), {{kNut, 1, {}, 1}});
        const int out = stockOut(db, kMain, QStringLiteral("C1"), {{kNut, 2}});
        ModalScript w;
        QStringList seen;
        w.on(QStringLiteral("Tfrm_qtrkdgl"), [&](QDialog* d) {
            auto* f = static_cast<StockNoteScreen*>(d);
            // Records the note number shown after each navigation step.
            const auto number = [&] { seen << f->dt_wpjl()->asString(QStringLiteral("djbh")); };
            number();
            trigger(f, "act_next");   // the list stands on its last note: nothing
            number();
            trigger(f, "act_prior");
            number();
            // Already on R1, the first note of its type, so a second prior stays there.
            trigger(f, "act_prior");
            number();
            // Without R1's 3 nuts the 2 issued would leave -1: refused, nothing changes.
            f->dt_wpjlsub()->locate(QStringLiteral("sub_wpid"), kNut);
            click(f, "btn_sh");
            click(f, "btn_bc");
            seen << env.msgs().lastText();
            // Still two lines under R1 after the refusal: the deleted line was not stored.
            seen << QString::number(count(db, QStringLiteral("select count(*) from dbjlsub where sub_id=?"), {first}));
            // One nut kept is enough.
            f->dt_wpjlsub()->append();
            // Stock becomes 1 + 1 − 2 = 0. The save replaces R1's lines with bolt and the new nut,
            // so the count is 2 again.
            setCell(f, "sub_wpid", kNut);
            setCell(f, "sub_wpsl", 1);
            click(f, "btn_bc");
            return d->result();
        });
        // Opens the note by its id with the screen's class name; R2 is shown first.
        QVERIFY(ViewDocument(QStringLiteral("Tfrm_qtrkdgl"), second));
        QCOMPARE(seen, (QStringList{QStringLiteral("R2"), QStringLiteral("R2"), QStringLiteral("R1"), QStringLiteral("R1"), kNegative,
                                    QStringLiteral("2")}));
        QCOMPARE(env.msgs().lastText(), QStringLiteral("保存成功!!!"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub where sub_id=?"), {first}), 2);
        QCOMPARE(StockOfItem(db, kMain, kNut, {}), 0.0);
        QCOMPARE(StockOfItem(db, kMain, kBolt, {}), 10.0);

        // Registered on the same script after the first look-up. It only records the number and
        // rejects.
        w.on(QStringLiteral("Tfrm_qtckdgl"), [&](QDialog* d) {
            seen << static_cast<StockNoteScreen*>(d)->dt_wpjl()->asString(QStringLiteral("djbh"));
            return int(QDialog::Rejected);
        });
        QVERIFY(ViewDocument(QStringLiteral("Tfrm_qtckdgl"), out));
        QCOMPARE(seen.last(), QStringLiteral("C1"));
    }
};

QTEST_MAIN(TstStockNoteScreens)
#include "tst_stock_note_screens.moc"
