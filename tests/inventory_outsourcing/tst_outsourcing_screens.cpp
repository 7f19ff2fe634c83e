#include "app/reportwindow.h"
#include "app/shell/commands.h"
#include "data/objects/issues.h"
#include "data/objects/operators.h"
#include "data/objects/outsourcing.h"
#include "inventory/frm_whckd.h"
#include "masterdata/frm_ryinfo.h"
#include "production/frm_scrwdgx.h"
#include "inventory/ww_register.h"
#include "masterdata/frm_gxinfo.h"
#include "registerscreens.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/templatedesigner.h"
#include "support/controls.h"
#include "support/gridinput.h"
#include "support/modalscript.h"
#include "support/printcapture.h"
#include "support/screenenv.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace pm;
using namespace pm::test;

namespace {

const QDate kDay(2024, 3, 1);

// 热处理 W01 outsourced; unit 外协厂, and 外协二厂 that only returns. Sheet 1 (batch P-1) plans 10
// on its W01 line 12, 4 issued already; sheet 2 (batch P-2) has only 车 C01, 8 good pieces.
void workshop(Db& db)
{
    db.execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, whf) values('C01','车',0),('W01','热处理',1)"));
    db.execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_MC, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_SFXJ, wp_no, wp_jldw) "
                                "values(1,'齿轮轴','00001','00000',1,0,'','LJ-1','件')"));
    db.execCount(QStringLiteral("insert into JC_RYINFO(rybh, ryxm, iswxdwf) values('U01','外协厂',1),('U02','外协二厂',1)"));
    for (int s : {1, 2})
        db.execCount(QStringLiteral("insert into SC_RWD(ID, RWDH, XDRQ, WPID, JLSL, JLKSRQ, JLJSRQ, ZT, wgzt, scph) "
                                    "values(?,?,?,1,10,?,?,0,0,?)"),
                     {s, QStringLiteral("RW00%1").arg(s), kDay, kDay, kDay, QStringLiteral("P-%1").arg(s)});
    db.execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH, SUB_ZT, SUB_WHF, SUB_JSFS, SUB_RWDH, sub_wpid, "
                                "sub_jgxh, SUB_JLSL, SUB_TLSL, SUB_ZPSL) values(12,1,'W01',0,1,0,'RW001',1,2,10,4,0),"
                                "(21,2,'C01',0,0,0,'RW002',1,1,10,0,8)"));
}

} // namespace

class TstOutsourcingScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenEnv> env_;
    Db& db() { return env_->db(); }
    QString lastInfo()
    {
        const auto* e = env_->msgs().last();
        return e ? e->caption + QLatin1Char('|') + e->text : QString();
    }
    // A note for sheets 1 (4 pieces) and 2 (3 pieces) due on kDay+5, stored directly.
    int storedNote(const QString& number)
    {
        db().execCount(QStringLiteral("insert into WH_LL(ID, DJBH, DJRQ, GXBH, DWMC, jhrq, djzt) "
                                      "values((select coalesce(max(ID),0)+1 from WH_LL),?,?,'W01','外协厂',?,0)"),
                       {number, db().serverDate(), kDay.addDays(5)});
        return db().scalar(QStringLiteral("select ID from WH_LL where DJBH=?"), {number}).toInt();
    }
    // A note of `pieces` from sheet 1 to 外协厂, stored as the note screen stores it.
    int savedNote(const QString& number, double pieces)
    {
        OutsourcedNote n;
        n.djbh = number;
        n.djrq = db().serverDate();
        n.gxbh = QStringLiteral("W01");
        n.dwmc = QStringLiteral("外协厂");
        n.jhrq = kDay.addDays(5);
        return StoreOutsourcedNote(db(), {}, n, {{1, QStringLiteral("RW001"), 1, db().serverDate(), pieces, 0, {}}});
    }
    // The values of one field down a data set.
    static QStringList column(DataSet* ds, const char* field)
    {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->value(r, QString::fromLatin1(field)).toString();
        return out;
    }

private slots:
    void init()
    {
        env_ = std::make_unique<ScreenEnv>(QStringList{QStringLiteral("whgl"), QStringLiteral("whck")});
        workshop(db());
        RegisterOutsourcingScreens();
        Tfrm_whckd::SetSheetPicker([](QWidget*, const QString&) { return std::optional<QList<int>>(QList<int>{2}); });
        Tfrm_whckd::SetLinePicker([](QWidget*, const QString&) { return std::optional<QList<int>>(QList<int>{12}); });
    }
    void cleanup()
    {
        Tfrm_whckd::SetSheetPicker({});
        Tfrm_whckd::SetLinePicker({});
        env_.reset();
    }

    // "委外出库单": numbered and dated, "选择" needs a process, "快选" proposes planned − issued,
    // "选择" the good pieces of the sheet's last line, each with its batch; "保存" stores it and a
    // new outsourced line on sheet 2; printing waits for the audit.
    void newNoteFromTheCommand()
    {
        const QString day = db().serverDate().toString(QStringLiteral("yyyyMMdd"));
        int stored = 0;
        ModalScript w;
        w.on(QStringLiteral("Tfrm_whckd"), [&](QDialog* d) {
            auto& f = *static_cast<Tfrm_whckd*>(d);
            DataSet& h = *f.dt_lld();
            [&] {
                QCOMPARE(f.windowTitle(), QStringLiteral("委外出库单"));
                QCOMPARE(h.asString(QStringLiteral("DJBH")), QStringLiteral("WW") + day + QStringLiteral("001"));
                QCOMPARE(h.asDate(QStringLiteral("DJRQ")), db().serverDate());
                click(&f, "btn_xz");
                QCOMPARE(lastInfo(), QStringLiteral("提示|请选择工序名称"));
                QCOMPARE(f.dt_lldsub()->recordCount(), 0);

                h.edit();
                h.setValue(QStringLiteral("GXBH"), QStringLiteral("W01"));
                h.post();
                typeInto(child<QLineEdit>(&f, "DWMC"), QStringLiteral("外协厂"));
                child<QDateEdit>(&f, "jhrq")->setDate(kDay.addDays(5));
                click(&f, "btn_kx");
                click(&f, "btn_xz");
                DataSet& l = *f.dt_lldsub();
                QCOMPARE(l.recordCount(), 2);
                QCOMPARE(l.value(0, QStringLiteral("SUB_RWDH")).toString(), QStringLiteral("RW001"));
                QCOMPARE(toNumber(l.value(0, QStringLiteral("SUB_LLSL"))), 6.0);
                QCOMPARE(l.value(0, QStringLiteral("scph_c")).toString(), QStringLiteral("P-1"));
                QCOMPARE(toNumber(l.value(1, QStringLiteral("SUB_LLSL"))), 8.0);
                QCOMPARE(l.value(1, QStringLiteral("scph_c")).toString(), QStringLiteral("P-2"));
                QCOMPARE(l.value(1, QStringLiteral("wp_jldw")).toString(), QStringLiteral("件"));

                trigger(&f, "act_dy");
                QCOMPARE(lastInfo(), QStringLiteral("提示|要审核好后，才能打印"));
                click(&f, "btn_bc");
                QCOMPARE(lastInfo(), QStringLiteral("提示|保存成功!!!"));
                stored = f.noteId();
            }();
            return d->result();
        });
        QVERIFY(ExecuteCommand(QStringLiteral("act_whck")));
        QCOMPARE(w.shown, QStringList{QStringLiteral("Tfrm_whckd")});
        QVERIFY(stored > 0);
        QCOMPARE(count(db(), QStringLiteral("select count(*) from SC_LLD where wh_fid=?"), {stored}), 2);
        QCOMPARE(count(db(), QStringLiteral("select SUB_WHF from SC_RWDSUB where SUB_FID=2 and SUB_GXBH='W01'")), 1);
        QCOMPARE(toNumber(db().scalar(QStringLiteral("select SUB_TLSL from SC_RWDSUB where ID=12"))), 6.0);
    }

    // The pickers as the program wires them: the unit and the process from their screens,
    // "选择" in task sheet management listing only sheets with an unfinished outsourced line of
    // the process (whatever their order date), "快选" in the line search; "打印设计" on the lines.
    void notePickersThroughTheirScreens()
    {
        RegisterAllScreens();
        // Sheet 3 has the process outsourced but finished; sheet 2 only in-house work.
        db().execCount(QStringLiteral("insert into SC_RWD(ID, RWDH, XDRQ, WPID, JLSL, JLKSRQ, JLJSRQ, ZT, wgzt, scph) "
                                      "values(3,'RW003',?,1,10,?,?,0,0,'P-3')"),
                       {kDay, kDay, kDay});
        db().execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH, SUB_ZT, SUB_WHF, SUB_JSFS, SUB_RWDH, sub_wpid, "
                                      "sub_jgxh, SUB_JLSL, SUB_TLSL, SUB_ZPSL) values(31,3,'W01',1,1,0,'RW003',1,1,10,10,10)"));
        db().execCount(QStringLiteral("update SC_RWDSUB set SUB_ZPSL=3 where ID=12"));
        QString designed;
        ModalScript w;
        w.on(QStringLiteral("frm_ryinfo"), [&](QDialog* d) {
            auto& f = *static_cast<Tfrm_ryinfo*>(d);
            [&] {
                QCOMPARE(column(f.list(), "ryxm"), (QStringList{QStringLiteral("外协厂"), QStringLiteral("外协二厂")}));
                f.list()->locate(QStringLiteral("ryxm"), QStringLiteral("外协厂"));
            }();
            click(d, "btn_select");
            return d->result();
        });
        w.on(QStringLiteral("Tfrm_gxinfo"), [&](QDialog* d) {
            auto& f = *static_cast<Tfrm_gxinfo*>(d);
            f.dt_gx()->locate(QStringLiteral("GXBH"), QStringLiteral("W01"));
            click(d, "btn_xz");
            return d->result();
        });
        w.on(QStringLiteral("Tfrm_scrwd"), [&](QDialog* d) {
            ReportScreen& r = *ReportDialog::screenOf(d);
            [&] { QCOMPARE(column(r.dataSet(), "RWDH"), QStringList{QStringLiteral("RW001")}); }();
            click(&r, "xz");
            return d->result();
        });
        w.on(QStringLiteral("Tfrm_scrwdsel"), [&](QDialog* d) {
            ReportScreen& r = *ReportDialog::screenOf(d);
            [&] {
                QCOMPARE(column(r.dataSet(), "ID"), QStringList{QStringLiteral("12")});
                r.dataSet()->setValue(QStringLiteral("sub_chk"), 1);
            }();
            click(&r, "btn_xz");
            return d->result();
        });
        w.on(QStringLiteral("TemplateDesigner"), [&](QDialog* d) {
            designed = static_cast<TemplateDesigner*>(d)->previewHtml();
            return int(QDialog::Rejected);
        });
        w.on(QStringLiteral("Tfrm_whckd"), [&](QDialog* d) {
            auto& f = *static_cast<Tfrm_whckd*>(d);
            [&] {
                child<QToolButton>(&f, "btn_dw")->click();
                QCOMPARE(child<QLineEdit>(&f, "DWMC")->text(), QStringLiteral("外协厂"));
                child<QToolButton>(&f, "btn_gx")->click();
                QCOMPARE(child<QLineEdit>(&f, "gxmc")->text(), QStringLiteral("热处理"));
                QCOMPARE(f.dt_lld()->asString(QStringLiteral("GXBH")), QStringLiteral("W01"));
                child<QDateEdit>(&f, "jhrq")->setDate(kDay.addDays(5));
                click(&f, "btn_xz");
                click(&f, "btn_kx");
                DataSet& l = *f.dt_lldsub();
                QCOMPARE(column(&l, "SUB_RWDH"), (QStringList{QStringLiteral("RW001"), QStringLiteral("RW001")}));
                QCOMPARE(toNumber(l.value(0, QStringLiteral("SUB_LLSL"))), 3.0);   // the sheet's last line's good pieces
                QCOMPARE(toNumber(l.value(1, QStringLiteral("SUB_LLSL"))), 6.0);   // planned 10 − issued 4
                trigger(&f, "act_sj");
                click(&f, "btn_bc");
            }();
            return d->result();
        });
        QVERIFY(ExecuteCommand(QStringLiteral("act_whck")));
        QCOMPARE(w.shown, (QStringList{QStringLiteral("Tfrm_whckd"), QStringLiteral("frm_ryinfo"), QStringLiteral("Tfrm_gxinfo"),
                                       QStringLiteral("Tfrm_scrwd"), QStringLiteral("Tfrm_scrwdsel"), QStringLiteral("TemplateDesigner")}));
        QVERIFY2(designed.contains(QStringLiteral("外协厂")) && designed.contains(QStringLiteral("RW001"))
                     && designed.contains(QStringLiteral("P-1")),
                 qPrintable(designed));
        QCOMPARE(lastInfo(), QStringLiteral("提示|保存成功!!!"));
        // Two requisitions on the one process line, each with its ledger row.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from SC_LLD where SUB_FID=12 and wh_fid>0")), 2);
        QCOMPARE(count(db(), QStringLiteral("select count(*) from SC_DZ d join SC_LLD l on l.ID=d.dz_fid and d.dz_lx='领料' "
                                            "where l.SUB_FID=12")),
                 2);
        QCOMPARE(toNumber(db().scalar(QStringLiteral("select SUB_TLSL from SC_RWDSUB where ID=12"))), 9.0);
    }

    // "入库处理" opens the part production sheet of the current line's process line; what comes
    // back there shows in the query. "删除" takes the note, its issues and their ledger rows.
    void queryStockInAndDelete()
    {
        const int kept = savedNote(QStringLiteral("WW1"), 4);
        const int gone = savedNote(QStringLiteral("WW2"), 2);
        const auto ledgerOf = [&](int note) {
            return count(db(), QStringLiteral("select count(*) from SC_DZ d join SC_LLD l on l.ID=d.dz_fid and d.dz_lx='领料' "
                                              "where l.wh_fid=?"),
                         {note});
        };
        QCOMPARE(ledgerOf(gone), 1);
        int opened = 0;
        ModalScript w;
        w.on(QStringLiteral("Tfrm_scrwdgx"), [&](QDialog* d) {
            auto& f = *static_cast<Tfrm_scrwdgx*>(d);
            opened = f.dt_rwdsub()->asInt(QStringLiteral("ID"));
            enterRow(f.grd_rkd(), {{"SUB_CZY", QStringLiteral("外协厂")},
                                   {"SUB_RKRQ", db().serverDate().toString(Qt::ISODate)},
                                   {"SUB_ZPSL", QStringLiteral("4")}});
            click(d, "BitBtn2");
            return d->result();
        });
        w.on(QStringLiteral("Tfrm_whdcx"), [&](QDialog* d) {
            ReportScreen& r = *ReportDialog::screenOf(d);
            [&] {
                DataSet& h = *r.dataSet();
                QCOMPARE(column(&h, "DJBH"), (QStringList{QStringLiteral("WW1"), QStringLiteral("WW2")}));
                h.locate(QStringLiteral("ID"), gone);
                click(&r, "btn_sc");
                QCOMPARE(lastInfo(), QStringLiteral("提示|删除成功!!!"));
                QCOMPARE(column(&h, "DJBH"), QStringList{QStringLiteral("WW1")});

                QAbstractItemModel* m = r.grid()->model();
                QCOMPARE(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
                click(&r, "btn_rk");
                QCOMPARE(h.asInt(QStringLiteral("ID")), kept);
                QCOMPARE(toNumber(r.detailSet()->value(0, QStringLiteral("sub_rksl"))), 4.0);
                QVERIFY(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>() != QColor(Qt::red));
            }();
            return int(QDialog::Rejected);
        });
        QVERIFY(ExecuteCommand(QStringLiteral("act_whckgl")));
        QCOMPARE(w.shown, (QStringList{QStringLiteral("Tfrm_whdcx"), QStringLiteral("Tfrm_scrwdgx")}));
        QCOMPARE(opened, 12);
        QCOMPARE(count(db(), QStringLiteral("select count(*) from WH_LL where ID=?"), {gone}), 0);
        QCOMPARE(count(db(), QStringLiteral("select count(*) from SC_LLD where wh_fid=?"), {gone}), 0);
        QCOMPARE(ledgerOf(gone), 0);
        QCOMPARE(ledgerOf(kept), 1);
        QCOMPARE(toNumber(db().scalar(QStringLiteral("select SUB_TLSL from SC_RWDSUB where ID=12"))), 4.0);
    }

    // "委外出库管理": a note partly returned is green with red text and shows what came back;
    // a note without lines is plain; "审核状态" flips the state and the audited note prints;
    // "删除" is refused on a finished line. Then the reminder and the summary.
    void queryReminderAndSummary()
    {
        const int note = storedNote(QStringLiteral("WW1"));
        storedNote(QStringLiteral("WW2"));   // no lines
        // The issue and the returns written by the objects the part production sheet uses.
        {
            TSC_LLD i(db());
            i.setSUB_FID(12);
            i.setSUB_ZID(1);
            i.setSUB_CZY(QStringLiteral("外协厂"));
            i.setSUB_FLRQ(db().serverDate());
            i.setSUB_LLSL(4);
            i.setSUB_WPID(1);
            i.setSUB_GXBH(QStringLiteral("W01"));
            i.setSUB_RWDH(QStringLiteral("RW001"));
            i.setwh_fid(note);
            i.Save();
        }
        // 外协厂 returned 1; 外协二厂 returned 1 without being issued anything.
        for (const QString& who : {QStringLiteral("外协厂"), QStringLiteral("外协二厂")}) {
            TSC_RKD r(db());
            r.setSUB_FID(12);
            r.setSUB_ZID(1);
            r.setSUB_CZY(who);
            r.setSUB_RKRQ(db().serverDate());
            r.setSUB_ZPSL(1);
            r.setSUB_WPID(1);
            r.setSUB_GXBH(QStringLiteral("W01"));
            r.Save();
        }
        TSC_RWDSUB::RollUp(db(), 12);
        TSC_RWDSUB line(db(), {});
        line.LoadById(12);
        line.AllocateIntake();   // 2 of the 4 issued came back
        QTemporaryDir dir;
        PdfCapture pdf(dir.path());
        ModalScript w;
        // "编辑" opens the stored note; 3 sent instead of 4 and saved again.
        w.on(QStringLiteral("Tfrm_whckd"), [&](QDialog* d) {
            auto& f = *static_cast<Tfrm_whckd*>(d);
            [&] {
                QCOMPARE(child<QLabel>(&f, "lbl_zt")->text(), QStringLiteral("未审"));
                QCOMPARE(child<QLineEdit>(&f, "DWMC")->text(), QStringLiteral("外协厂"));
                QCOMPARE(f.dt_lldsub()->recordCount(), 1);
                f.dt_lldsub()->edit();
                f.dt_lldsub()->setValue(QStringLiteral("SUB_LLSL"), 3);
                f.dt_lldsub()->post();
                click(&f, "btn_bc");
            }();
            return d->result();
        });
        w.on(QStringLiteral("Tfrm_whdcx"), [&](QDialog* d) {
            ReportScreen& r = *ReportDialog::screenOf(d);
            [&] {
                QCOMPARE(r.windowTitle(), QStringLiteral("委外出库查询"));
                DataSet& h = *r.dataSet();
                QCOMPARE(h.recordCount(), 2);
                QAbstractItemModel* m = r.grid()->model();
                QCOMPARE(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
                QVERIFY(m->data(m->index(1, 0), Qt::ForegroundRole).value<QColor>() != QColor(Qt::red));
                QCOMPARE(r.detailSet()->recordCount(), 1);
                QCOMPARE(toNumber(r.detailSet()->value(0, QStringLiteral("sub_rksl"))), 2.0);
                QCOMPARE(r.detailSet()->value(0, QStringLiteral("sub_phc")).toString(), QStringLiteral("P-1"));

                click(&r, "btn_bj");
                QCOMPARE(h.asInt(QStringLiteral("ID")), note);
                QCOMPARE(toNumber(r.detailSet()->value(0, QStringLiteral("SUB_LLSL"))), 3.0);
                QCOMPARE(toNumber(r.detailSet()->value(0, QStringLiteral("sub_rksl"))), 2.0);
                QCOMPARE(toNumber(db().scalar(QStringLiteral("select SUB_TLSL from SC_RWDSUB where ID=12"))), 3.0);

                click(&r, "btn_sh");
                QCOMPARE(h.asInt(QStringLiteral("djzt")), 1);
                QCOMPARE(count(db(), QStringLiteral("select djzt from WH_LL where ID=?"), {note}), 1);
                r.setChecked(QStringLiteral("chk_wfh"), true);   // only notes not audited
                click(&r, "btn_cx");
                QCOMPARE(h.recordCount(), 1);
                QCOMPARE(h.asString(QStringLiteral("DJBH")), QStringLiteral("WW2"));
                r.setChecked(QStringLiteral("chk_wfh"), false);
                click(&r, "btn_cx");
                h.locate(QStringLiteral("ID"), note);

                db().execCount(QStringLiteral("update SC_RWDSUB set SUB_ZT=1 where ID=12"));
                click(&r, "btn_sc");
                QCOMPARE(env_->msgs().lastText(), QStringLiteral("错误:已经审核了，故不能删除!!!"));
                QCOMPARE(h.recordCount(), 2);
            }();
            return int(QDialog::Rejected);
        });
        QVERIFY(ExecuteCommand(QStringLiteral("act_whckgl")));
        QCOMPARE(w.shown, (QStringList{QStringLiteral("Tfrm_whdcx"), QStringLiteral("Tfrm_whckd")}));
        QCOMPARE(count(db(), QStringLiteral("select count(*) from WH_LL")), 2);

        // The audited note prints.
        ModalScript p;
        p.on(QStringLiteral("Tfrm_whckd"), [&](QDialog* d) {
            trigger(d, "act_dy");
            return int(QDialog::Rejected);
        });
        QVERIFY(!Tfrm_whckd::OpenStored(nullptr, note, true));
        QCOMPARE(pdf.files.size(), 1);
        if (havePdfToText()) {
            const QString text = pdfText(pdf.files.first());
            QVERIFY2(text.contains(QStringLiteral("委外领料单")) && text.contains(QStringLiteral("P-1")), qPrintable(text));
        }

        auto report = [&](const char* command, const std::function<void(ReportScreen&)>& check) {
            ModalScript s;
            s.on(QString::fromLatin1(command), [&](QDialog* d) {
                check(*ReportDialog::screenOf(d));
                return int(QDialog::Rejected);
            });
            QVERIFY(ExecuteCommand(QString::fromLatin1(command)));
        };
        report("Tfrm_whtxb", [&](ReportScreen& r) {
            r.setDate(QStringLiteral("dtp_jhrq"), kDay.addDays(4));
            click(&r, "btn_cx");
            QCOMPARE(r.dataSet()->recordCount(), 0);
            r.setDate(QStringLiteral("dtp_jhrq"), kDay.addDays(5));
            click(&r, "btn_cx");
            QCOMPARE(r.dataSet()->recordCount(), 1);
            QCOMPARE(toNumber(r.dataSet()->value(0, QStringLiteral("ql"))), 1.0);
            QCOMPARE(r.dataSet()->value(0, QStringLiteral("djbh")).toString(), QStringLiteral("WW1"));
        });
        report("Tfrm_wxllhzb", [&](ReportScreen& r) {
            click(&r, "btn_cx");
            QCOMPARE(r.dataSet()->recordCount(), 1);
            QCOMPARE(r.dataSet()->value(0, QStringLiteral("sub_czy")).toString(), QStringLiteral("外协厂"));
            QCOMPARE(toNumber(r.dataSet()->value(0, QStringLiteral("sub_llsl"))), 3.0);
            QCOMPARE(toNumber(r.dataSet()->value(0, QStringLiteral("sub_rksl"))), 1.0);
            QCOMPARE(toNumber(r.dataSet()->value(0, QStringLiteral("ye"))), 2.0);
        });
    }
};

QTEST_MAIN(TstOutsourcingScreens)
#include "tst_outsourcing_screens.moc"
