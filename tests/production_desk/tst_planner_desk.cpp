// Task sheet management, the progress search, the batch lookup and the pickers, driven as the
// planner drives them: the command, the filter, the buttons; the database and the messages
// checked afterwards; prints read back from PDF.
#include "app/shell/commands.h"
#include "app/shell/screens.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/templateprint.h"
#include "production/frm_gxcxwin.h"
#include "production/frm_scphcx.h"
#include "production/frm_scrwd.h"
#include "production/frm_scrwdgx.h"
#include "production/register_production.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/printcapture.h"
#include "support/screenenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace pm;
using namespace pm::test;

// Each test gets a fresh demo ScreenEnv with four permissions and four seeded sheets from init,
// and cleanup drops it, so database changes never carry over from one test to the next.
class TstPlannerDesk : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenEnv> env_;
    // Server date taken in init; every seeded date and searched range is relative to it, so
    // results don't depend on the client clock.
    QDate today_;

    Db& db() { return env_->db(); }
    ScriptedDialogs& msgs() { return env_->msgs(); }

    // A sheet of item 7 or 6 ordered today unless told; lines 1..n of route 3 / 2.
    void sheet(int id, const QString& no, int item, const QVariant& batch, int done = 0, int lines = 0,
               const QDate& ordered = {})
    {
        // An invalid default means today; sheet 4 passes two months back so it falls before the
        // default search range.
        const QDate day = ordered.isValid() ? ordered : today_;
        // Every sheet plans 100, ends five days after ordering and has sjtlsl 44; done sets ZT to
        // 2 and wgzt to 1, otherwise both are 0; item 7 takes route 3, any other item route 2; a
        // null batch is stored as null.
        db().execCount(QStringLiteral("insert into SC_RWD(ID, RWDH, XDRQ, WPID, GYLXID, JLSL, JLKSRQ, JLJSRQ, ZT, wgzt, scph, "
                                      "SJWGSL, sjtlsl) values(?,?,?,?,?,100,?,?,?,?,?,0,44)"),
                       {id, no, day, item, item == 7 ? 3 : 2, day, day.addDays(5), done ? 2 : 0, done, batch});
        for (int i = 1; i <= lines; ++i)
            db().execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH, SUB_ZT, SUB_RWDH, sub_wpid, sub_xdrq, "
                                          "sub_endgx, sub_jgxh, sub_jqbl) values(?,?,?,0,?,?,?,?,?,1)"),
                           {id * 10 + i, id, QStringLiteral("0%1").arg(i), no, item, day, i == lines ? 1 : 0, i});
    }

    // The dialog wraps the report screen; screenOf unwraps it so the tests can reach the screen's
    // data sets and buttons.
    static Tfrm_scrwd* desk(QDialog* d) { return static_cast<Tfrm_scrwd*>(ReportDialog::screenOf(d)); }

    // Reads one field across every row in dataset order, so comparisons against it check order as
    // well as membership.
    static QStringList column(DataSet* ds, const char* field)
    {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->value(r, QString::fromLatin1(field)).toString();
        return out;
    }

    // Opens task sheet management through its command and runs body on it.
    void onDesk(const std::function<void(Tfrm_scrwd&)>& body)
    {
        // The script answers each modal by window name; body runs inside that answer, and
        // returning Rejected closes the desk afterwards.
        ModalScript w;
        w.on(QStringLiteral("Tfrm_scrwd"), [&](QDialog* d) {
            body(*desk(d));
            return int(QDialog::Rejected);
        });
        QVERIFY(ExecuteCommand(QStringLiteral("act_scrwd")));
        // Confirms the desk was the first modal shown, so a body that never ran can't pass
        // unnoticed.
        QCOMPARE(w.shown.value(0), QStringLiteral("Tfrm_scrwd"));
    }

private slots:
    void initTestCase()
    {
        RegisterProductionScreens();
        TemplatePrinter::setTemplateDir(QStringLiteral(PM_PRI_DIR));
    }

    void init()
    {
        ScreenEnvOptions o;
        // Rights for sheet management, progress, batch lookup and audit; deleteAndAudit later
        // revokes them to check the refusal.
        o.permissions = {QStringLiteral("scrwdgl"), QStringLiteral("scjlqkb"), QStringLiteral("phcx"), QStringLiteral("rwdsh")};
        o.demo = true;
        env_ = std::make_unique<ScreenEnv>(o);
        today_ = db().serverDate();
        sheet(1, QStringLiteral("RW001"), 6, QVariant());                       // no batch number
        sheet(2, QStringLiteral("RW002"), 6, QStringLiteral("P-7"), 1, 2);      // finished
        sheet(3, QStringLiteral("RW003"), 7, QStringLiteral("P-8"), 0, 3);
        sheet(4, QStringLiteral("RW004"), 6, QStringLiteral("P-7"), 0, 0, today_.addMonths(-2));   // before the range
    }

    void cleanup() { env_.reset(); }

    // Each "状态：" choice and batch text; an empty text lists the sheet without a batch number.
    void filter()
    {
        onDesk([&](Tfrm_scrwd& f) {
            // Each case sets the state index, name and batch text, then expects these sheets in
            // this order. RW004 never appears, being ordered before the range. Index 1 drops
            // finished RW002, index 2 keeps only it. "P-" matches both batches but not the null
            // one, "7" only P-7, and the item number CB-B10-03 only item 7's sheet.
            const struct {
                int state;
                const char* name;
                const char* batch;
                QStringList sheets;
            } cases[] = {
                {0, "", "", {"RW001", "RW002", "RW003"}},
                {1, "", "", {"RW001", "RW003"}},
                {2, "", "", {"RW002"}},
                {0, "", "P-", {"RW002", "RW003"}},
                {0, "", "7", {"RW002"}},
                {0, "CB-B10-03", "", {"RW003"}},
                {1, "传动", "", {"RW001"}},
            };
            // Return in the batch field runs the search, so each case applies without pressing a
            // button.
            for (const auto& c : cases) {
                f.setComboIndex(QStringLiteral("cmb_zt"), c.state);
                f.setText(QStringLiteral("edt_mc"), QString::fromUtf8(c.name));
                typeInto(child<QLineEdit>(&f, "edt_ph"), QString::fromUtf8(c.batch));
                QTest::keyClick(child<QLineEdit>(&f, "edt_ph"), Qt::Key_Return);
                QCOMPARE(column(f.dataSet(), "RWDH"), c.sheets);
            }
            // The lines follow the current sheet; the audit caption follows its state.
            f.setComboIndex(QStringLiteral("cmb_zt"), 0);
            f.setText(QStringLiteral("edt_mc"), {});
            f.setText(QStringLiteral("edt_ph"), {});
            click(&f, "btn_qd");
            // Unfinished sheets in light green with red text, finished ones as usual.
            const auto colours = [&](int id) {
                // Column 4 of the row holding the given ID; find maps the ID to the row index used
                // by the grid model.
                const QModelIndex cell = f.grid()->model()->index(f.dataSet()->find(QStringLiteral("ID"), id), 4);
                return QStringList{cell.data(Qt::BackgroundRole).value<QColor>().name(),
                                   cell.data(Qt::ForegroundRole).value<QColor>().name()};
            };
            // Sheet 3 is unfinished (wgzt 0) and sheet 2 finished, so only the first gets the
            // light green and red pair.
            QCOMPARE(colours(3), (QStringList{"#ccffcc", "#ff0000"}));
            QVERIFY(colours(2) != colours(3));
            // Moving the current row reloads the lines: three for sheet 3, two for sheet 2, as
            // seeded.
            QVERIFY(f.dataSet()->locate(QStringLiteral("ID"), 3));
            QCOMPARE(f.detailSet()->recordCount(), 3);
            QCOMPARE(child<QPushButton>(&f, "act_sh")->text(), QStringLiteral("审核"));
            QVERIFY(f.dataSet()->locate(QStringLiteral("ID"), 2));
            QCOMPARE(f.detailSet()->recordCount(), 2);
            QCOMPARE(child<QPushButton>(&f, "act_sh")->text(), QStringLiteral("反审"));
        });
    }

    // "删除" without a question; "审核" / "反审" with and without the key.
    void deleteAndAudit()
    {
        onDesk([&](Tfrm_scrwd& f) {
            QVERIFY(f.dataSet()->locate(QStringLiteral("ID"), 3));
            // Sheet 3 has lines, so deleting it is refused and the list keeps its three rows;
            // sheet 1 has none and goes.
            click(&f, "del");
            QCOMPARE(msgs().lastText(), QStringLiteral("错误:已经有发生过的记录，故不能删除!!!"));
            QCOMPARE(f.dataSet()->recordCount(), 3);
            QVERIFY(f.dataSet()->locate(QStringLiteral("ID"), 1));
            click(&f, "del");
            QCOMPARE(msgs().last()->caption + msgs().lastText(), QStringLiteral("提示删除成功!!"));
            // No unanswered question was raised, so the delete asked for no confirmation.
            QVERIFY(msgs().unexpected().isEmpty());
            QCOMPARE(column(f.dataSet(), "RWDH"), (QStringList{"RW002", "RW003"}));
            QCOMPARE(count(db(), QStringLiteral("select count(*) from SC_RWD where ID=1")), 0);

            QVERIFY(f.dataSet()->locate(QStringLiteral("ID"), 3));
            click(&f, "act_sh");
            // Refused while any line of sheet 3 has SUB_ZT 0; setting all three to 1 lets the next
            // click through.
            QCOMPARE(msgs().lastText(), QStringLiteral("错误:包括没有审核的单据!!!"));
            db().execCount(QStringLiteral("update SC_RWDSUB set SUB_ZT=1 where SUB_FID=3"));
            click(&f, "act_sh");
            QCOMPARE(msgs().lastText(), QStringLiteral("设置完成成功!!!"));
            // count returns the single selected value here, so wgzt reads 1 after the audit and 0
            // after the reverse.
            QCOMPARE(count(db(), QStringLiteral("select wgzt from SC_RWD where ID=3")), 1);
            // The current row stays on sheet 3 after the refresh, so the caption check below reads
            // that sheet's state.
            QCOMPARE(f.current(QStringLiteral("ID")).toInt(), 3);
            QCOMPARE(child<QPushButton>(&f, "act_sh")->text(), QStringLiteral("反审"));
            click(&f, "act_sh");
            QCOMPARE(msgs().lastText(), QStringLiteral("取消设置完成"));
            QCOMPARE(count(db(), QStringLiteral("select wgzt from SC_RWD where ID=3")), 0);

            // Revoking every right and logging in again makes the change take effect; the audit is
            // then refused and wgzt stays 0.
            env_->revokeAll(CurrentOperator->autoid());
            env_->loginAs(CurrentOperator->autoid());
            click(&f, "act_sh");
            QCOMPARE(msgs().last()->caption + msgs().lastText(), QStringLiteral("提示无生产任务单权限"));
            QCOMPARE(count(db(), QStringLiteral("select wgzt from SC_RWD where ID=3")), 0);
        });
    }

    // "新增.&A", "编辑.&E" and the line menu open their screens; "批号" the batch lookup, already searched;
    // the picker answers the current row and the ticks.
    void openers()
    {
        QStringList batchRows;
        double feed = -1;
        QList<int> seqs;
        {
            ModalScript w;
            w.on(QStringLiteral("Tfrm_scrwdgx"), [&](QDialog* d) {
                DataSet* line = static_cast<Tfrm_scrwdgx*>(d)->dt_rwdsub();
                seqs << line->asInt(QStringLiteral("sub_jgxh"));
                // Keeps only the first screen's value: the new line's feed matches the sheet's
                // seeded sjtlsl of 44.
                if (feed < 0)
                    feed = line->asDouble(QStringLiteral("sub_jltlsl"));
                return int(QDialog::Rejected);
            });
            w.on(QStringLiteral("Tfrm_scphcx"), [&](QDialog* d) {
                auto* f = static_cast<Tfrm_scphcx*>(ReportDialog::screenOf(d));
                batchRows = column(f->dt_scrwd(), "RWDH");
                return int(QDialog::Rejected);
            });
            w.on(QStringLiteral("Tfrm_scrwd"), [&](QDialog* d) {
                Tfrm_scrwd& f = *desk(d);
                f.dataSet()->locate(QStringLiteral("ID"), 3);
                click(&f, "add");
                click(&f, "edt");
                trigger(f.detailGrid(), "N1");
                trigger(f.detailGrid(), "N2");
                // Opens the batch lookup for current sheet 3; only RW003 carries P-8, so a single
                // row shows it arrived already searched.
                click(&f, "act_ph");
                return int(QDialog::Rejected);
            });
            QVERIFY(ExecuteCommand(QStringLiteral("act_scrwd")));
            // Two sheet document screens (new, edit), two line screens (N1, N2), then the batch
            // lookup, in click order.
            QCOMPARE(w.shown, (QStringList{"Tfrm_scrwd", "Tfrm_scrwddj", "Tfrm_scrwddj", "Tfrm_scrwdgx", "Tfrm_scrwdgx",
                                            "Tfrm_scphcx"}));
        }
        QCOMPARE(seqs, (QList<int>{4, 1}));   // a new line after the last; the current line
        QCOMPARE(feed, 44.0);
        QCOMPARE(batchRows, QStringList{"RW003"});

        ModalScript w;
        w.on(QStringLiteral("Tfrm_scrwd"), [&](QDialog* d) {
            Tfrm_scrwd& f = *desk(d);
            DataSet* ds = f.dataSet();
            ds->locate(QStringLiteral("ID"), 1);
            // Sheet 1 is ticked but sheet 3 is current, so Pick returns the current row and,
            // separately, the ticked rows.
            ds->setValue(QStringLiteral("chk"), 1);
            ds->locate(QStringLiteral("ID"), 3);
            click(&f, "xz");
            // Returning the dialog's own result passes on whatever btn xz set.
            return d->result();
        });
        QList<QVariantMap> ticked;
        const auto row = Tfrm_scrwd::Pick(nullptr, &ticked);
        QVERIFY(row);
        QCOMPARE(row->value(QStringLiteral("rwdh")).toString(), QStringLiteral("RW003"));
        QCOMPARE(ticked.size(), 1);
        QCOMPARE(ticked[0].value(QStringLiteral("rwdh")).toString(), QStringLiteral("RW001"));
    }

    // The shortfall 100 - 80 - 5 - 3 = 12 with footer sums; finished sheets only when asked;
    // the print on its template read back.
    void progressSearch()
    {
        // Shortfall for sheet 3: 100 planned - 80 done - 5 - 3 = 12.
        db().execCount(QStringLiteral("update SC_RWD set SJWGSL=80, hypsl=5, pfsl=3 where ID=3"));
        // A null wgzt still lists sheet 1 among the unfinished ones in the default search.
        db().execCount(QStringLiteral("update SC_RWD set wgzt=null where ID=1"));
        QTemporaryDir dir;
        PdfCapture pdf(dir.path());
        // This screen is not modal, so it is looked up among the top-level widgets afterwards; the
        // last match wins.
        QVERIFY(ExecuteCommand(QStringLiteral("act_gxklsz")));
        Tfrm_gxcxwin* f = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* g = qobject_cast<Tfrm_gxcxwin*>(w))
                f = g;
        QVERIFY(f);
        QCOMPARE(column(f->dataSet(), "RWDH"), (QStringList{"RW001", "RW003"}));
        QVERIFY(f->dataSet()->locate(QStringLiteral("ID"), 3));
        QCOMPARE(f->dataSet()->asDouble(QStringLiteral("cl")), 12.0);
        // Footer sum: sheet 1's full 100 plus sheet 3's 12 gives 112.
        QCOMPARE(f->grid()->footerText(f->grid()->columnOf(QStringLiteral("cl"))), QStringLiteral("112"));
        {
            ModalScript w;
            click(f, "btn_dydj");
            QCOMPARE(w.shown, QStringList{"Tfrm_scrwddj"});
        }
        // Ticking chk_wc adds finished sheets, so RW002 joins the list.
        child<QCheckBox>(f, "chk_wc")->setChecked(true);
        click(f, "btn_cx");
        QCOMPARE(column(f->dataSet(), "RWDH"), (QStringList{"RW001", "RW002", "RW003"}));
        // By planned end: only sheets ending from today + 5 on.
        f->setComboIndex(QStringLiteral("cmb_rq"), 2);
        // All three sheets end exactly on today + 5, so a range of that single day keeps them, and
        // 6..9 days finds none.
        f->setRange(today_.addDays(5), today_.addDays(5));
        click(f, "btn_cx");
        QCOMPARE(column(f->dataSet(), "RWDH"), (QStringList{"RW001", "RW002", "RW003"}));
        f->setRange(today_.addDays(6), today_.addDays(9));
        click(f, "btn_cx");
        QVERIFY(f->dataSet()->isEmpty());
        // Restores the month-to-date range, the first date mode and unfinished only before
        // printing, so the print holds RW003 and the 112 total.
        f->setRange(QDate(today_.year(), today_.month(), 1), today_);
        f->setComboIndex(QStringLiteral("cmb_rq"), 0);
        child<QCheckBox>(f, "chk_wc")->setChecked(false);
        click(f, "btn_cx");
        trigger(f, "act_dy");
        // Without the PDF text tool the print still runs but isn't read back.
        if (havePdfToText()) {
            QCOMPARE(pdf.files.size(), 1);
            const QString text = pdfText(pdf.files[0]);
            QVERIFY(text.contains(QStringLiteral("生产计划情况表")));
            QVERIFY(text.contains(QStringLiteral("RW003")));
            QVERIFY(text.contains(QStringLiteral("112")));
        }
        // Not owned by a dialog, so the test frees the window itself.
        delete f;
    }

    // Movements and sheets found by batch text, also those without one; the documents behind.
    void batchLookupAndPicker()
    {
        db().execCount(QStringLiteral("insert into dbjl(ID, DJLX, DJRQ, djbh, ckid, djmc) values(1, 13, ?, 'QR1', 1, '其他入库单')"),
                       {today_});
        const struct {
            const char* batch;
            double qty;
            int sign;
        } moves[] = {{"A", 10, 1}, {"A", 10, -1}, {"B", 5, 1}, {"B", 8, -1}, {"C", 7, 1}, {"", 3, 1}};
        for (const auto& m : moves)
            db().execCount(QStringLiteral("insert into dbjlsub(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_scph) values(1, 9, ?, ?, ?)"),
                           {m.qty, m.sign, *m.batch ? QVariant(QString::fromUtf8(m.batch)) : QVariant()});
        ModalScript w;
        w.on(QStringLiteral("Tfrm_scphcx"), [&](QDialog* d) {
            auto* f = static_cast<Tfrm_scphcx*>(ReportDialog::screenOf(d));
            click(f, "btn_cx");
            // QCOMPARE returns from the enclosing function, so the checks sit in a void lambda and
            // the handler still reaches its return of Rejected.
            [&] {
                QCOMPARE(f->dataSet()->recordCount(), 6);
                QCOMPARE(f->grid()->footerText(f->grid()->columnOf(QStringLiteral("wpsl"))), QStringLiteral("7"));
                // An empty batch text lists every sheet, including RW001 without a batch and RW004
                // from two months back.
                QCOMPARE(column(f->dt_scrwd(), "RWDH"), (QStringList{"RW001", "RW002", "RW003", "RW004"}));
                click(f, "btn_dydj");   // a stock note: nothing until its screen exists
                f->tabs()->setCurrentIndex(1);
                f->dt_scrwd()->locate(QStringLiteral("ID"), 2);
                click(f, "btn_dydj");
                // Lowercase "b" still finds both B movements.
                typeInto(child<QLineEdit>(f, "edt_ph"), QStringLiteral("b"));
                click(f, "btn_cx");
                QCOMPARE(column(f->dataSet(), "sub_scph"), (QStringList{"B", "B"}));
            }();
            return int(QDialog::Rejected);
        });
        QVERIFY(ExecuteCommand(QStringLiteral("act_phcx")));
        // Only the second btn_dydj, on sheet 2 in the sheets tab, opened a document screen.
        QCOMPARE(w.shown, (QStringList{"Tfrm_scphcx", "Tfrm_scrwddj"}));

        // The batch picker offers C only; "选中" on an empty one stays open.
        int rows = -1;
        w.on(QStringLiteral("Tfrm_phsel"), [&](QDialog* d) {
            auto* f = ReportDialog::screenOf(d);
            rows = f->dataSet()->recordCount();
            click(f, "btn_xz");
            return d->result();
        });
        // Of item 9's batches only C nets above zero (A 10 - 10 = 0, B 5 - 8 = -3, C 7), matching
        // the single row offered.
        QCOMPARE(Tfrm_phsel::Pick(nullptr, 9), std::optional<QString>(QStringLiteral("C")));
        QCOMPARE(rows, 1);
        // Item 6 has no movements: no rows, and "选中" doesn't accept, so Pick yields no value.
        QCOMPARE(Tfrm_phsel::Pick(nullptr, 6), std::optional<QString>());
        QCOMPARE(rows, 0);
    }

    // Unfinished lines of one process, filtered by drawing number in memory; "全选", "反选", "选中".
    void linePicker()
    {
        db().execCount(QStringLiteral("update SC_RWDSUB set SUB_ZT=1 where ID=22"));   // finished: not offered
        ModalScript w;
        w.on(QStringLiteral("Tfrm_scrwdsel"), [&](QDialog* d) {
            auto* f = static_cast<Tfrm_scrwdsel*>(ReportDialog::screenOf(d));
            [&] {
                QCOMPARE(column(f->dataSet(), "rwdh"), QStringList{"RW003"});
                // With one row, N1 marks it and N2 inverts back to none.
                trigger(f->grid(), "N1");
                QCOMPARE(f->markedRows().size(), 1);
                trigger(f->grid(), "N2");
                QCOMPARE(f->markedRows().size(), 0);
                f->setText(QStringLiteral("edt_th"), QStringLiteral("nothing"));
                click(f, "btn_cx");
                QVERIFY(f->dataSet()->isEmpty());
                // A lowercase part of item 7's number finds the row again after "nothing" emptied
                // the list.
                f->setText(QStringLiteral("edt_th"), QStringLiteral("b10-03"));
                click(f, "btn_cx");
                // Ticks the row so "选中" returns it; its id is 32.
                f->dataSet()->setValue(QStringLiteral("sub_chk"), 1);
            }();
            click(f, "btn_xz");
            return d->result();
        });
        const QList<QVariantMap> rows = Tfrm_scrwdsel::Pick(nullptr, QStringLiteral("02"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("id")).toInt(), 32);
    }
};

QTEST_MAIN(TstPlannerDesk)
#include "tst_planner_desk.moc"
