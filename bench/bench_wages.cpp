// Pay day on a workshop with three years of history: processing one month's wages
// against a bare update of the same month's intakes, and the wage and worker ledgers.
//
//   bench_wages [database file]     (a file given is generated once and kept)
//   bench_wages --pg "host=.. port=.. dbname=.. user=.."   (an empty PostgreSQL database)
//
// Prints each time and the ratio of processing to the bare update, which must stay at or
// below 2. Each write runs in a transaction that is rolled back, so every round starts alike.
#include "scratchdb.h"
#include "app/datamodule.h"
#include "data/objects/payperiod.h"
#include "data/objects/wages.h"
#include "data/schema/installer.h"
#include "platform/core/error.h"
#include "wages/frm_czygzhz.h"
#include "wages/frm_czygzmx.h"
#include "wages/frm_jqgzgl.h"
#include "wages/frm_jqgzpb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace pm;

namespace {

// The 450 000 intakes over 60 000 lines give 7.5 intakes per line. Intakes, lines and ledger rows
// are all spread over the 1095 days from 2021-01-01.
constexpr int kItems = 2000, kWorkers = 100, kUnits = 20, kLines = 60000, kIntakes = 450000, kLedger = 900000;
const QDate kMonth(2023, 6, 1);   // a month in the middle of 2021-01-01 .. 2023-12-31

// Set-based history: items on routes with three quotas each, outside units' fees on the
// outsourced process, lines (one in ten time work, one in ten outsourced), intakes and the
// worker ledger spread over three years.
void generate(Db& db)
{
    // A single transaction covers all the inserts, committed at 485.
    Transaction tx(db);
    // "{day:x}": the day x days after 2021-01-01, "{at:x}": 10:30 on it.
    const bool pg = db.backend() == Backend::PostgreSQL;
    // Placeholders are expanded into the backend's date syntax before execution. Any ? inside a
    // placeholder stays in place, so binds keep their order.
    const auto run = [&](const char* text, const QVariantList& binds = {}) {
        QString sql = QString::fromUtf8(text);
        static const QRegularExpression day(QStringLiteral("\\{(day|at):([^}]*)\\}"));
        // The search restarts from the start after each replacement because the replacement shifts
        // every later offset. The loop ends because the replacement text contains no '{'. On
        // PostgreSQL "{day:i * 1095 / ?}" becomes "(date '2021-01-01' + (i * 1095 / ?))". "{at:x}"
        // also adds 10:30.
        for (auto m = day.match(sql); m.hasMatch(); m = day.match(sql)) {
            const QString n = m.captured(2);
            const bool at = m.captured(1) == QLatin1String("at");
            sql.replace(m.capturedStart(), m.capturedLength(),
                        pg ? QStringLiteral("(date '2021-01-01' + (%1)%2)").arg(n, at ? QStringLiteral(" + time '10:30'") : QString())
                           : QStringLiteral("(date('2021-01-01', '+' || (%1) || ' days')%2)").arg(n, at ? QStringLiteral(" || ' 10:30:00'") : QString()));
        }
        db.exec(sql, binds);
    };
    // This creates processes P01 to P09 and P10 to P20. Only P20 has whf 1, making it the
    // outsourced process.
    run("with recursive n(i) as (select 1 union all select i+1 from n where i<20) insert into JC_GXINFO(GXBH, GXMC, xsgz, whf) "
        "select case when i<10 then 'P0' else 'P' end || i, '工序' || i, 20, case when i=20 then 1 else 0 end from n");
    run("with recursive n(i) as (select 1 union all select i+1 from n where i<200) insert into JC_GYINFO(ID, GY_GYMC) "
        "select i, '路线' || i from n");
    run("with recursive n(i) as (select 1 union all select i+1 from n where i<?) insert into JC_WPINFO(ID, WP_MC, WP_CCBM, WP_SJBM, "
        "WP_CS, wp_gyid) select i, '零件' || i, 'I' || i, '00000', 1, 1 + i % 200 from n", {kItems});
    // Each item gets three quotas. The first two use process 1 + (ID + i) % 19, within P01 to P19,
    // and the third is always P20. DJJE values are 1.5, 2.5 and 3.5. Item 5 gets P06, P07 and P20.
    run("with recursive n(i) as (select 0 union all select i+1 from n where i<2) insert into JC_GXDEINFO(GXBH, WPID, DJJE, BFJE) "
        "select case when n.i=2 then 'P20' when (1 + (w.ID + n.i) % 19) < 10 then 'P0' || (1 + (w.ID + n.i) % 19) "
        "else 'P' || (1 + (w.ID + n.i) % 19) end, w.ID, 1.5 + n.i, 0 "
        "from JC_WPINFO w, n");
    // This creates workers W1 to W100, named 工人1 to 工人100. It then creates outside units U101 to
    // U120, named 外协101 to 外协120, with iswxdwf 1.
    run("with recursive n(i) as (select 1 union all select i+1 from n where i<?) insert into JC_RYINFO(rybh, ryxm, iswxdwf) "
        "select case when i<=? then 'W' else 'U' end || i, case when i<=? then '工人' || i else '外协' || i end, "
        "case when i<=? then 0 else 1 end from n", {kWorkers + kUnits, kWorkers, kWorkers, kWorkers});
    // One fee row is created per P20 quota, spread over units U101 to U120 by WPID.
    run("insert into JC_WHDEINFO(sub_fid, sub_rybh, sub_jqgz, sub_zlf) select q.AUTOID, 'U' || (? + 1 + q.WPID % ?), 4, q.WPID % 2 "
        "from JC_GXDEINFO q where q.GXBH='P20'", {kWorkers, kUnits});
    // Three lines share each task (SUB_FID 1 + i / 3). i % 10 = 9 makes a line outsourced on P20
    // with SUB_WHF 1. i % 10 = 5 sets SUB_JSFS 1.
    run("with recursive n(i) as (select 1 union all select i+1 from n where i<?) insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH, "
        "SUB_JSFS, SUB_WHF, SUB_RWDH, sub_wpid, sub_xdrq, sub_jgxh, sub_jqbl, sub_xssh) "
        "select i, 1 + i / 3, case when i % 10 = 9 then 'P20' when (1 + (1 + i % ? + i % 3) % 19) < 10 then 'P0' || (1 + (1 + i % ? + i % 3) % 19) "
        "else 'P' || (1 + (1 + i % ? + i % 3) % 19) end, "
        "case when i % 10 = 5 then 1 else 0 end, case when i % 10 = 9 then 1 else 0 end, 'RW' || (1 + i / 3), 1 + i % ?, "
        "{day:i * 1095 / ?}, 1 + i % 3, 1, 0 from n",
        {kLines, kItems, kItems, kItems, kItems, kLines});
    run("with recursive n(i) as (select 1 union all select i+1 from n where i<?) insert into SC_RKD(ID, SUB_FID, SUB_ZID, SUB_CZY, "
        "SUB_RKRQ, SUB_ZPSL, SUB_HYPSL, SUB_PFSL, sub_cztksl, sub_ljsj, sub_zl, sub_lrgz, sub_jqdj, sub_jqgz, sub_gzsh, sub_pfkk, "
        "SUB_WPID, SUB_GXBH, SUB_RWDH, sub_jsfs) "
        "select i, l.ID, l.SUB_FID, case when l.SUB_WHF=1 then '外协' || (? + 1 + l.sub_wpid % ?) else '工人' || (1 + i % ?) end, "
        "{at:i * 1095 / ?}, 1 + i % 40, 0, i % 3, 0, 7.5, 12.5, "
        "case when i % 17 = 0 then 2 else 0 end, 0, 0, 1, 0, l.sub_wpid, l.SUB_GXBH, l.SUB_RWDH, l.SUB_JSFS "
        "from n join SC_RWDSUB l on l.ID = 1 + (i * 2 / 15) % ?",   // 7.5 intakes a line
        {kIntakes, kWorkers, kUnits, kWorkers, kIntakes, kLines});
    // Ledger rows alternate: even i are 领料 with dz_llsl 10, and odd i are 入库 with dz_zpsl 9.
    run("with recursive n(i) as (select 1 union all select i+1 from n where i<?) insert into SC_DZ(DZ_ZID, dz_fid, dz_lx, dz_rq, "
        "dz_rwdh, dz_czy, dz_wpid, dz_gxbh, dz_llsl, dz_zpsl, dz_hypsl, dz_pfsl, dz_cztksl) "
        "select 1 + i % 20000, i, case when i % 2 = 0 then '领料' else '入库' end, {day:i * 1095 / ?}, "
        "'RW' || (1 + i % 20000), '工人' || (1 + i % ?), 1 + i % 50, 'P01', case when i % 2 = 0 then 10 else 0 end, "
        "case when i % 2 = 1 then 9 else 0 end, 0, 0, 0 from n",
        {kLedger, kLedger, kWorkers});
    tx.commit();
}

// The median of five rounds, in milliseconds.
double median(const std::function<void()>& round)
{
    std::vector<double> ms;
    for (int k = 0; k < 5; ++k) {
        QElapsedTimer t;
        t.start();
        round();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // After sorting five values, index 2 is the median. This damps a single slow or fast round.
    return ms[2];
}

double report(const char* what, double ms)
{
    std::printf("%-60s %10.1f ms\n", what, ms);
    return ms;
}

// A write measured and undone.
std::function<void()> undone(Db& db, const std::function<void()>& write)
{
    // db is captured by reference, so it must outlive the returned function. The rollback undoes
    // each round's write, so all five rounds start from the same rows.
    return [&db, write] {
        db.begin();
        write();
        db.rollback();
    };
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScratchDb scratch;
    // The target is always the last argument. More than one argument, as with --pg and its text,
    // selects PostgreSQL; one argument is a SQLite file.
    if (argc > 1) {   // a database kept between runs, generated on the first
        const QString arg = QString::fromLocal8Bit(argv[argc - 1]);
        scratch.db = std::make_unique<Db>(argc > 2 ? ConnectionSettings::fromPgText(arg) : ConnectionSettings::sqliteFile(arg),
                                          QStringLiteral("kept"));
        QString why;
        if (!scratch.db->open(&why)) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 1;
        }
    }
    try {
        // Generation happens only on a database without tables. A kept file is therefore filled on
        // the first run and reused after that.
        if (scratch.db->tableNames().isEmpty()) {
            SchemaInstaller(*scratch.db).create(false);
            QElapsedTimer t;
            t.start();
            generate(*scratch.db);
            std::printf("generated %d intakes and %d ledger rows in %.1f s\n", kIntakes, kLedger, t.elapsed() / 1000.0);
        }
        // Every run starts with sys_yj empty, before a period is stored at 553.
        scratch.db->execCount(QStringLiteral("delete from sys_yj"));
        if (scratch.db->backend() == Backend::PostgreSQL)
            scratch.db->exec(QStringLiteral("analyze"));   // a working database has its statistics

        // The report windows run on the program's connection.
        TDM dm(scratch.db->settings());
        dm.adoc.open();
        DM = &dm;
        Db& db = dm.adoc;
        // For June 2023 this is 2023-06-30. The bounds below use the next day as an exclusive
        // upper limit, so intakes at 10:30 on the 30th are still counted.
        const QDate last(kMonth.year(), kMonth.month(), kMonth.daysInMonth());
        // The returned period id is loaded at 562.
        const int period = StorePayPeriod(db, 0, kMonth, last);
        std::printf("one month: %d intakes\n",
                    db.scalar(QStringLiteral("select count(*) from SC_RKD where SUB_RKRQ>=? and SUB_RKRQ<?"), {kMonth, last.addDays(1)}).toInt());

        const double bare = report("bare update of the month's intakes", median(undone(db, [&] {
            db.execCount(QStringLiteral("update SC_RKD set sub_jqgz=0, sub_gzsh=1 where SUB_RKRQ>=? and SUB_RKRQ<?"), {kMonth, last.addDays(1)});
        })));
        const double processed = report("wage processing of the month", median(undone(db, [&] {
            Tsys_yj p(db);
            p.LoadById(period);
            p.ProcessWages();
        })));
        // Both times are medians of rounds that were rolled back.
        std::printf("%-60s %10.2f (at most 2)\n", "ratio processing / bare update", processed / bare);

        // The unique_ptr takes the window and deletes it after its five timed searches.
        const auto search = [&](ReportWindow* r) {
            std::unique_ptr<ReportWindow> owned(r);
            return median([&] { r->search(); });
        };
        report("生产入库汇总表, one month", search([&] {
                   auto* r = new Tfrm_jqgzgl;
                   r->setRange(kMonth, last);
                   return r;
               }()));
        report("计件工资汇总表, one month, 全部", search([&] {
                   auto* r = new Tfrm_jqgzpb;
                   r->setRange(kMonth, last);
                   return r;
               }()));
        report("操作工台账汇总表, all time", search(new Tfrm_czygzhz));
        report("操作工台账明细, one worker, item and process, one month", search([&] {
                   // 工人7 and P01 both occur among the generated intakes, so the search has rows to
                   // return.
                   auto* r = Tfrm_czygzmx::For(QStringLiteral("工人7"), QString(), QStringLiteral("P01"), QString(), 7);
                   r->setRange(kMonth, last);
                   return r;
               }()));
        DM = nullptr;
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
