// Where production stands, driven through the main window's commands on a small workshop whose
// figures are worked out by hand below: the progress list with its priority dialog, the work
// in process, the unfinished summary and the finished parts list.
#include "app/reportwindow.h"
#include "app/shell/commands.h"
#include "objects_master/fixture.h"
#include "platform/widgets/datagrid.h"
#include "reports/register_reports.h"
#include "support/children.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/printcapture.h"
#include "support/screenenv.h"
#include "support/xlsxread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace pm;
using namespace pm::test;

namespace {

const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31), kDay(2024, 3, 15);
QDate mar(int d) { return QDate(2024, 3, d); }

// Sheets (item, ordered, planned start and end, priority, state, finished) and their lines
// (sheet, process, sequence, approved, last). On 15 March the list holds RW003 (ends 10th,
// priority 1), RW002 (ends 10th, 2) and RW001 (ends 20th, 2); RW004 is finished, RW005 starts
// on the 16th. RW003's lines are all approved, so it is in no process any more.
void progressWorkshop(Db& db)
{
    addItem(db, 1, QStringLiteral("00001"), QStringLiteral("00000"));
    addItem(db, 2, QStringLiteral("00002"), QStringLiteral("00000"));
    db.execCount(QStringLiteral("update JC_WPINFO set WP_NO='W' || ID"));
    addProcess(db, QStringLiteral("P1"), q("车"));
    addProcess(db, QStringLiteral("P2"), q("磨"));
    const struct {
        int id, item;
        QDate ordered, start, end;
        int priority, state, done;
        double planned, delivered;
    } sheets[] = {
        {1, 1, mar(1), mar(1), mar(20), 2, 0, 0, 10, 4}, {2, 1, mar(2), mar(2), mar(10), 2, 1, 0, 5, 0},
        {3, 2, mar(3), mar(5), mar(10), 1, 0, 0, 7, 7},  {4, 2, mar(4), mar(1), mar(5), 3, 2, 1, 8, 8},
        {5, 1, mar(5), mar(16), mar(30), 0, 0, 0, 3, 0},
    };
    for (const auto& s : sheets)
        db.execCount(QStringLiteral("insert into SC_RWD(ID, RWDH, XDRQ, WPID, JLSL, SJWGSL, JLKSRQ, JLJSRQ, scxh, ZT, wgzt) "
                                    "values(?,?,?,?,?,?,?,?,?,?,?)"),
                     {s.id, QStringLiteral("RW00%1").arg(s.id), s.ordered, s.item, s.planned, s.delivered, s.start, s.end,
                      s.priority, s.state, s.done});
    const struct {
        int id, sheet;
        const char* process;
        int seq, approved, last;
    } lines[] = {{11, 1, "P1", 1, 1, 0}, {12, 1, "P2", 2, 0, 1}, {21, 2, "P1", 1, 0, 0}, {22, 2, "P2", 2, 0, 1},
                 {31, 3, "P1", 1, 1, 0}, {32, 3, "P2", 2, 1, 1}, {41, 4, "P1", 1, 1, 0}, {42, 4, "P2", 2, 1, 1},
                 {51, 5, "P1", 1, 0, 1}};
    for (const auto& l : lines)
        db.execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH, SUB_ZT, sub_endgx, sub_jgxh, SUB_RWDH, sub_wpid) "
                                    "select ?, ID, ?, ?, ?, ?, RWDH, WPID from SC_RWD where ID=?"),
                     {l.id, QString::fromLatin1(l.process), l.approved, l.last, l.seq, l.sheet});
    // Good pieces: RW001's last process twice in March and once in April, RW003 and RW004
    // once each; RW001's first process (not a last one) once.
    const struct {
        int id, line;
        QDateTime at;
        double good;
    } deliveries[] = {{1, 12, QDateTime(mar(8), QTime(9, 0)), 1}, {2, 12, QDateTime(mar(5), QTime(16, 0)), 3},
                      {3, 12, QDateTime(QDate(2024, 4, 2), QTime(8, 0)), 2}, {4, 42, QDateTime(mar(4), QTime(8, 0)), 8},
                      {5, 32, QDateTime(mar(31), QTime(17, 0)), 7}, {6, 11, QDateTime(mar(2), QTime(8, 0)), 10}};
    for (const auto& d : deliveries)
        db.execCount(QStringLiteral("insert into SC_RKD(ID, SUB_FID, SUB_ZID, SUB_CZY, SUB_RKRQ, SUB_ZPSL, SUB_WPID, SUB_RWDH) "
                                    "select ?, ID, SUB_FID, ?, ?, ?, sub_wpid, SUB_RWDH from SC_RWDSUB where ID=?"),
                     {d.id, q("张三"), d.at, d.good, d.line});
}

QString cell(ReportScreen* r, int row, const char* field, DataGrid* grid = nullptr)
{
    DataGrid* g = grid ? grid : r->grid();
    return g->model()->index(row, g->columnOf(QString::fromLatin1(field))).data().toString();
}

// The shown rows, one "a/b/.." per row from the given columns as the grid shows them.
QStringList shownRows(ReportScreen* r, const QList<const char*>& fields, DataGrid* grid = nullptr)
{
    DataGrid* g = grid ? grid : r->grid();
    QStringList out;
    for (int row = 0; row < g->model()->rowCount(); ++row) {
        QStringList parts;
        for (const char* f : fields)
            parts << cell(r, row, f, g);
        out << parts.join(QLatin1Char('/'));
    }
    return out;
}

QString sheetState(Db& db, const QString& number)
{
    return db.scalar(QStringLiteral("select ZT || '/' || wgzt || '/' || scxh from SC_RWD where RWDH=?"), {number}).toString();
}

} // namespace

class TstProgressReports : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenEnv> env_;
    QVariantList viewed_;

    // A modal report the command opens, checked by the body while it is shown.
    QStringList openModal(const QString& command, const std::function<void(ReportScreen*, QDialog*)>& body)
    {
        ModalScript modal;
        modal.on(command, Inspect([&](QDialog* d) { body(ReportDialog::screenOf(d), d); }));
        if (!ExecuteCommand(command))
            return {};
        return modal.shown;
    }

private slots:
    void initTestCase()
    {
        RegisterReportScreens();
        RegisterDocumentViewer(QStringLiteral("Tfrm_scrwddj"), [this](const QVariant& id) { viewed_ << id.toInt(); });
    }
    void init()
    {
        env_ = std::make_unique<ScreenEnv>(QStringList{});
        progressWorkshop(env_->db());
        viewed_.clear();
    }
    void cleanup() { env_.reset(); }

    // The key, today's list on opening, then 15 March: equal priorities in planned-end order,
    // a repeated priority shown once, the current sheet's lines below, "调阅单据" and "关闭".
    void progressList()
    {
        Children children;
        QVERIFY(!ExecuteCommand(QStringLiteral("act_scjzb")));
        QCOMPARE(env_->msgs().lastText(), q("无权限"));
        env_->allow(QStringLiteral("scjzqkb"));
        QVERIFY(ExecuteCommand(QStringLiteral("act_scjzb")));
        ReportScreen* r = children.last();
        QCOMPARE(r->windowTitle(), q("生产进展查询"));
        QVERIFY(r->windowState() & Qt::WindowMaximized);
        QCOMPARE(r->date(QStringLiteral("dtp_scrq")), env_->db().serverDate());
        QCOMPARE(r->dataSet()->recordCount(), 4);   // every unfinished sheet has started by today

        r->setDate(QStringLiteral("dtp_scrq"), kDay);
        click(r, "btn_cx");
        QCOMPARE(shownRows(r, {"RWDH", "scxh", "ZT"}),
                 (QStringList{q("RW003/1/执行中"), q("RW002/2/暂停"), q("RW001//执行中")}));
        QCOMPARE(shownRows(r, {"sub_jgxh", "GXMC", "SUB_ZT"}, r->detailGrid()), (QStringList{q("1/车/已完成"), q("2/磨/已完成")}));
        r->dataSet()->locate(QStringLiteral("RWDH"), QStringLiteral("RW001"));
        QCOMPARE(shownRows(r, {"sub_jgxh", "GXMC", "SUB_ZT"}, r->detailGrid()), (QStringList{q("1/车/已完成"), q("2/磨/未完成")}));
        click(r, "btn_dydj");
        QCOMPARE(viewed_, QVariantList{1});

        QPointer<ReportScreen> alive(r);
        click(r, "btn_gb");
        QTRY_VERIFY(alive.isNull() || !alive->isVisible());
    }

    // "设置优先级" through the dialog, case by case on the same list: the priority alone needs no
    // key; "完成" needs the audit key and is refused while a line is unfinished, changing
    // nothing; once finished the sheet leaves the list. The list is read again every time.
    void priorityDialog()
    {
        Children children;
        env_->allow(QStringLiteral("scjzqkb"));
        QVERIFY(ExecuteCommand(QStringLiteral("act_scjzb")));
        ReportScreen* r = children.last();
        r->setDate(QStringLiteral("dtp_scrq"), kDay);
        click(r, "btn_cx");
        const struct {
            const char* sheet;
            bool auditKey, confirm;
            const char* typed;   // into "优先级序号：", as the user types it
            int state;
            const char *shows, *message, *stored;
            bool listed;
        } cases[] = {
            {"RW002", false, false, "9", 0, "2/1", "", "1/0/2", true},   // cancelled: nothing
            {"RW002", false, true, "(1,204)", 1, "2/1", "设置成功", "1/0/-1204", true},
            {"RW003", false, true, "4", 2, "1/0", "无生产任务单权限", "0/0/1", true},
            {"RW001", true, true, "5", 2, "2/0", "错误:包括没有审核的单据!!!", "0/0/2", true},
            {"RW003", true, true, "4", 2, "1/0", "设置成功", "2/1/4", false},
        };
        for (const auto& c : cases) {
            const QString sheet = QString::fromLatin1(c.sheet);
            if (c.auditKey && !CurrentOperator->HasPermission(QStringLiteral("rwdsh")))
                env_->allow(QStringLiteral("rwdsh"));
            env_->msgs().clear();
            QVERIFY(r->dataSet()->locate(QStringLiteral("RWDH"), sheet));
            ModalScript modal;
            QString shown;
            modal.on(QStringLiteral("Tfrm_yxjsz"), [&](QDialog* d) {
                auto* priority = child<QSpinBox>(d, "edt_scxh");
                auto* state = child<QComboBox>(d, "cmb_zt");
                shown = QStringLiteral("%1/%2").arg(priority->value()).arg(state->currentIndex());
                if (!c.confirm)
                    return int(QDialog::Rejected);
                priority->selectAll();
                QTest::keyClicks(priority, QString::fromLatin1(c.typed));
                state->setCurrentIndex(c.state);
                click(d, "btn_ok");
                return d->result();
            });
            click(r, "btn_yxj");
            QCOMPARE(shown, QString::fromLatin1(c.shows));
            QCOMPARE(env_->msgs().lastText(), q(c.message));
            QCOMPARE(sheetState(env_->db(), sheet), QString::fromLatin1(c.stored));
            QCOMPARE(r->dataSet()->find(QStringLiteral("RWDH"), sheet) >= 0, c.listed);
            if (c.listed)
                QCOMPARE(r->current(QStringLiteral("RWDH")).toString(), sheet);
        }
        // A list read for another day is read for that day again, not for what the box holds now.
        r->setDate(QStringLiteral("dtp_scrq"), kDay.addDays(1));
        r->dataSet()->locate(QStringLiteral("RWDH"), QStringLiteral("RW002"));
        ModalScript modal;
        modal.on(QStringLiteral("Tfrm_yxjsz"), [](QDialog* d) {
            click(d, "btn_ok");
            return d->result();
        });
        click(r, "btn_yxj");
        QCOMPARE(r->dataSet()->find(QStringLiteral("RWDH"), QStringLiteral("RW005")), -1);
    }

    // Each sheet's lowest unfinished line, with RW003 (all approved) and RW004 absent; "查找"
    // narrows the loaded rows; "调阅单据" opens the line's sheet.
    void workInProcess()
    {
        const QStringList shown = openModal(QStringLiteral("Tfrm_zzgxhzb"), [&](ReportScreen* r, QDialog* d) {
            QVERIFY(d->windowState() & Qt::WindowMaximized);
            QCOMPARE(shownRows(r, {"sub_rwdh", "gxmc"}), (QStringList{q("RW001/磨"), q("RW002/车"), q("RW005/车")}));
            typeInto(child<QLineEdit>(r, "edt_gxmc"), q(" 磨 "));
            click(r, "btn_cx");
            QCOMPARE(shownRows(r, {"sub_rwdh", "gxmc"}), QStringList{q("RW001/磨")});
            click(r, "btn_dydj");
            QCOMPARE(viewed_, QVariantList{1});
        });
        QCOMPARE(shown, QStringList{QStringLiteral("Tfrm_zzgxhzb")});
    }

    // Per item over the sheets in progress ordered in March: the paused RW002 and the finished
    // RW004 are left out. It opens on the current month, searched.
    void unfinishedSummary()
    {
        const QStringList shown = openModal(QStringLiteral("Tfrm_wwchzb"), [&](ReportScreen* r, QDialog* d) {
            QVERIFY(d->windowState() & Qt::WindowMaximized);
            const QDate today = env_->db().serverDate();
            QCOMPARE(r->from(), QDate(today.year(), today.month(), 1));
            QCOMPARE(r->to(), today);
            QVERIFY(!r->hasRows());
            r->setRange(kFrom, kTo);
            click(r, "btn_cx");
            QCOMPARE(shownRows(r, {"wp_no", "jlsl", "sjwgsl"}), (QStringList{QStringLiteral("W1/13/4"), QStringLiteral("W2/7/7")}));
        });
        QCOMPARE(shown, QStringList{QStringLiteral("Tfrm_wwchzb")});
    }

    // The last processes' deliveries in March: RW001's two (a time of day on the last day
    // counts) and one "合  计" row with their sum, RW003's and RW004's with theirs; the first
    // process and April stay out. "不显示合计" (ticked) hides the totals; print and export.
    void finishedParts()
    {
        Children children;
        QVERIFY(ExecuteCommand(QStringLiteral("Tfrm_wgljqd")));
        ReportScreen* r = children.last();
        QCOMPARE(r->windowTitle(), q("完工零件清单"));
        r->setRange(kFrom, kTo);
        click(r, "btn_cx");
        const QList<const char*> fields{"wp_no", "sub_rwdh", "sub_rkrq", "sub_zpsl"};
        QCOMPARE(shownRows(r, fields), (QStringList{QStringLiteral("W1/RW001/2024-03-05/3"), QStringLiteral("W1/RW001/2024-03-08/1"),
                                                    QStringLiteral("W2/RW004/2024-03-04/8"), QStringLiteral("W2/RW003/2024-03-31/7")}));
        child<QCheckBox>(r, "chk_bxshj")->click();
        const QStringList all{QStringLiteral("W1/RW001/2024-03-05/3"), QStringLiteral("W1/RW001/2024-03-08/1"), q("W1/合  计//4"),
                              QStringLiteral("W2/RW004/2024-03-04/8"), QStringLiteral("W2/RW003/2024-03-31/7"), q("W2/合  计//15")};
        QCOMPARE(shownRows(r, fields), all);
        QVERIFY(r->grid()->isTotalRow(2) && !r->grid()->isTotalRow(1));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("parts.xlsx"));
        env_->msgs().choosePath(file);
        trigger(r, "act_dc");
        const XlsxSheet sheet = readXlsx(file);
        QVERIFY2(sheet.ok, qPrintable(sheet.error));
        QCOMPARE(sheet.maxRow, 7);
        QCOMPARE(sheet.text(QStringLiteral("A4")), q("合  计"));
        if (havePdfToText()) {
            PdfCapture pdf(dir.path());
            trigger(r, "act_dy");
            QCOMPARE(pdf.titles, QStringList{q("完工零件清单")});
            QVERIFY(pdfText(pdf.files.value(0)).contains(QStringLiteral("RW004")));
        }
    }
};

QTEST_MAIN(TstProgressReports)
#include "tst_progress_reports.moc"
