// Task sheet management and the progress search opened on years of task sheets.
//
//   bench_planner_desk [sheets]
//
// Builds a throwaway SQLite database with three years of task sheets (20 000 by default, three
// lines each, written set-based), then opens the screens as the planner does and times what
// the planner waits for: management opening on this month, each "状态：" choice, a batch text,
// stepping through 50 sheets (the lines follow the current sheet by parameter), and the
// progress search on each of its five date fields. Every case should stay well under a second.
//
// Self-contained: the shared benchmark program can take the cases of runCases() as they are.
#include "app/datamodule.h"
#include "data/schema/installer.h"
#include "production/frm_gxcxwin.h"
#include "production/frm_scrwd.h"
#include "scratchdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

using namespace pm;

namespace {

void timed(const char* what, const std::function<int()>& fn)
{
    QElapsedTimer t;
    t.start();
    const int rows = fn();
    std::printf("%-48s %8.1f ms  (%d rows)\n", what, t.nsecsElapsed() / 1e6, rows);
}

// Items, one route of three steps, and the sheets spread over three years up to today, each
// with three lines; one in twenty unfinished, one in three with a batch number.
void generate(Db& db, int sheets)
{
    const QDate today = db.serverDate();
    db.begin();
    db.execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, xsgz, whf) values('01','下料',10,0),('02','车',10,0),('03','铣',10,0)"));
    db.execCount(QStringLiteral("insert into JC_GYINFO(ID, GY_GYMC) values(1, '三道工序')"));
    db.execCount(QStringLiteral("insert into JC_GXGY(ID, GY_fID, GY_GXBH, gy_xh, gy_de) values(1,1,'01',1,1),(2,1,'02',2,1),(3,1,'03',3,1)"));
    db.execCount(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<2000) "
                                "insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_CCBM, WP_SJBM, wp_gyid) "
                                "select i, 'LJ-' || i, '零件' || i, 'TH-' || i, 'GG', '00001' || substr('0000' || i, -5), '00001', 1 from n"));
    db.execCount(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
                                "insert into SC_RWD(ID, RWDH, XDRQ, WPID, GYLXID, JLSL, JLKSRQ, JLJSRQ, SJWGSL, hypsl, pfsl, ZT, wgzt, "
                                "scph, gxbh, sjksrq, sjwgrq) "
                                "select i, 'RW' || i, date(?, (0 - i % 1095) || ' days'), 1 + i % 2000, 1, 100, "
                                "date(?, (0 - i % 1095) || ' days'), date(?, (10 - i % 1095) || ' days'), 80, 5, 3, "
                                "case when i % 20 = 0 then 0 else 2 end, case when i % 20 = 0 then 0 else 1 end, "
                                "case when i % 3 = 0 then 'P' || i else null end, '03', "
                                "date(?, (0 - i % 1095) || ' days'), date(?, (12 - i % 1095) || ' days') from n"),
                 {sheets, today, today, today, today, today});
    db.execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH, SUB_ZT, SUB_RWDH, sub_wpid, sub_xdrq, sub_endgx, sub_jgxh, "
                                "SUB_JLSL, sub_jqbl) select w.ID * 3 + s.gy_xh, w.ID, s.GY_GXBH, w.wgzt, w.RWDH, w.WPID, w.XDRQ, "
                                "case when s.gy_xh = 3 then 1 else 0 end, s.gy_xh, 100, 1 from SC_RWD w cross join JC_GXGY s"));
    db.commit();
}

// The cases, on a database already holding the sheets.
void runCases()
{
    auto* desk = new Tfrm_scrwd;
    timed("management: open on this month", [&] { return desk->search() ? desk->dataSet()->recordCount() : -1; });
    const QDate today = DM->adoc.serverDate();
    desk->setRange(today.addYears(-3), today);
    for (int state : {0, 1, 2}) {
        desk->setComboIndex(QStringLiteral("cmb_zt"), state);
        const QByteArray what = "management: three years, state " + QByteArray::number(state);
        timed(what.constData(), [&] { return desk->search() ? desk->dataSet()->recordCount() : -1; });
    }
    desk->setComboIndex(QStringLiteral("cmb_zt"), 0);
    desk->setText(QStringLiteral("edt_ph"), QStringLiteral("P99"));
    timed("management: batch text over three years", [&] { return desk->search() ? desk->dataSet()->recordCount() : -1; });
    desk->setText(QStringLiteral("edt_ph"), {});
    desk->setRange(today.addMonths(-2), today);
    desk->search();
    timed("management: 50 moves, lines by parameter", [&] {
        int lines = 0;
        for (int i = 0; i < 50 && i < desk->dataSet()->recordCount(); ++i) {
            desk->dataSet()->moveTo(i);
            lines += desk->detailSet()->recordCount();
        }
        return lines;
    });
    delete desk;

    auto* progress = new Tfrm_gxcxwin;
    timed("progress search: open on this month", [&] { return progress->search() ? progress->dataSet()->recordCount() : -1; });
    progress->setChecked(QStringLiteral("chk_wc"), true);
    for (int field = 0; field < 5; ++field) {
        progress->setComboIndex(QStringLiteral("cmb_rq"), field);
        const QByteArray what = "progress search: one month, date field " + QByteArray::number(field);
        timed(what.constData(), [&] { return progress->search() ? progress->dataSet()->recordCount() : -1; });
    }
    delete progress;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int sheets = argc > 1 ? std::atoi(argv[1]) : 20000;
    ScratchDb scratch;
    SchemaInstaller(*scratch.db).create(false);
    timed("generate task sheets and lines", [&] {
        generate(*scratch.db, sheets);
        return sheets;
    });
    scratch.db->close();
    TDM dm(scratch.db->settings());
    dm.adoc.open();
    dm.connected = true;
    DM = &dm;
    runCases();
    DM = nullptr;
    return 0;
}
