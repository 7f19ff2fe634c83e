// The stock reports and the stock note save on a database with a long stock history.
//
//   bench_stock [stock lines]      (default 1 000 000)
//
// Builds a synthetic SQLite database with set-based statements, then prints ratios measured
// in this one run:
//  - each report statement against a bare aggregate scan of the same rows (target: at most 2);
//  - the ledger of an item with 10 000 lines: the correlated running sum against the window
//    sum the ledger runs (target: at least 10);
//  - storing a 20-line note on the large database against a database of 1 000 lines
//    (target: at most 1.5).
#include "data/objects/stocknote.h"
#include "data/schema/installer.h"
#include "inventory/stockqueries.h"
#include "platform/core/db.h"
#include "scratchdb.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace pm;

namespace {

constexpr int kItems = 2000, kGroups = 20, kWarehouses = 5, kUnits = 20, kLinesPerNote = 10;
constexpr int kHotItem = 21, kHotLines = 10000;
const QDate kStart(2020, 1, 1);

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The median of a few runs, in milliseconds of this process's CPU time: SQLite works in the
// process, and on a shared machine the wall clock measures the neighbours too.
double timeMs(const std::function<void()>& f, int runs = 5)
{
    std::vector<double> t;
    for (int k = 0; k < runs; ++k) {
        const double start = cpuMs();
        f();
        t.push_back(cpuMs() - start);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void readAll(Db& db, const Query& q)
{
    QSqlQuery r = db.exec(q.sql, q.binds);
    while (r.next()) {
    }
}

void ratio(const char* name, double ms, double baseMs, const char* target)
{
    std::printf("%-34s %10.2f ms  vs %10.2f ms  ratio %6.2f  (%s)\n", name, ms, baseMs, ms / baseMs, target);
}

// Master rows: item groups and items, warehouses, units.
void masters(Db& db)
{
    SchemaInstaller(db).create(false);
    Transaction tx(db);
    db.execCount(QStringLiteral("with recursive n(k) as (select 1 union all select k+1 from n where k < ?) "
                                "insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_CCBM, WP_SJBM, WP_SFXJ) select k, 'G'||k, '类'||k, "
                                "substr('0000'||k, -5), '00000', '*' from n"),
                 {kGroups});
    db.execCount(QStringLiteral("with recursive n(k) as (select ? union all select k+1 from n where k < ?) "
                                "insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_CCBM, WP_SJBM, WP_SFXJ) select k, 'W'||k, '物品'||k, "
                                "substr('0000'||(k % ? + 1), -5)||substr('0000'||k, -5), substr('0000'||(k % ? + 1), -5), '' from n"),
                 {kGroups + 1, kItems, kGroups, kGroups});
    db.execCount(QStringLiteral("with recursive n(k) as (select 1 union all select k+1 from n where k < ?) "
                                "insert into JC_CKINFO(ID, CK_NO, CK_MC) select k, 'C'||k, '仓库'||k from n"),
                 {kWarehouses});
    db.execCount(QStringLiteral("with recursive n(k) as (select 1 union all select k+1 from n where k < ?) "
                                "insert into JC_DWINFO(ID, dw_no, dw_mc, dw_sfxj) select k, 'D'||k, '单位'||k, '' from n"),
                 {kUnits});
    tx.commit();
}

// Stock history: notes of ten lines, seven receipts to three issues, spread over the days;
// the hot item gets its 10 000 lines among them.
void history(Db& db, int lines)
{
    const int notes = lines / kLinesPerNote;
    const int first = db.scalar(QStringLiteral("select coalesce(max(ID),0) from dbjl")).toInt();
    Transaction tx(db);
    db.execCount(QStringLiteral("with recursive n(k) as (select 1 union all select k+1 from n where k < ?) "
                                "insert into dbjl(ID, DJLX, DWID, DJRQ, djbh, ckid, djmc, sh) select ?+k, "
                                "case when k % 10 < 7 then 13 else 23 end, k % ? + 1, date(?, '+'||(k % 1800)||' days'), "
                                "'H'||(?+k), k % ? + 1, case when k % 10 < 7 then '其他入库单' else '其他出库单' end, 1 from n"),
                 {notes, first, kUnits, kStart.toString(Qt::ISODate), first, kWarehouses});
    db.execCount(QStringLiteral("with recursive n(k) as (select 0 union all select k+1 from n where k < ?) "
                                "insert into dbjlsub(sub_id, sub_wpid, sub_wpsl, sub_wpdj, sub_wpje, sub_cbj, sub_fg, sub_scph) "
                                "select ?+1+k/?, case when k % ? = 0 then ? else kgroups + (k*7919) % ? end, 1+k%5, 2, 2*(1+k%5), 2, "
                                "case when (k/?) % 10 < 7 then 1 else -1 end, 'P'||(k % 50) "
                                "from (select k, ? as kgroups from n)"),
                 {notes * kLinesPerNote - 1, first, kLinesPerNote, std::max(1, lines / kHotLines), kHotItem, kItems - kGroups,
                  kLinesPerNote, kGroups + 1});
    tx.commit();
    db.execCount(QStringLiteral("analyze"));
}

// A 20-line stock-in note stored as the note screen stores it; the median of a few.
double storeNoteMs(Db& db, int& serial)
{
    return timeMs([&] {
        StockNote n;
        n.type = 13;
        n.unit = 1;
        n.date = QDate(2024, 6, 1);
        n.number = QStringLiteral("BENCH%1").arg(++serial);
        n.warehouse = 1;
        for (int k = 0; k < 20; ++k)
            n.lines.push_back({kGroups + 1 + k * 37, 3, 2, 6, 0, QStringLiteral("P%1").arg(k), QString(), QString()});
        StoreStockNote(db, n);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    ScratchDb s;
    Db& db = *s.db;
    masters(db);
    int serial = 0;

    history(db, 1000);
    const double smallSave = storeNoteMs(db, serial);
    history(db, lines);
    const double largeSave = storeNoteMs(db, serial);
    std::printf("stock lines: %d\n", db.scalar(QStringLiteral("select count(*) from dbjlsub")).toInt());

    const QDate from(2022, 1, 1), to(2022, 12, 31);
    const QVariant all;
    const QVariant one(1);
    const auto scan = [&](const QString& where, const QVariantList& binds) {
        return timeMs([&] { readAll(db, {QStringLiteral("select count(*), sum(sub_wpsl*sub_fg), sum(sub_wpsl*sub_cbj) from view_crjl where ") + where, binds}); });
    };
    const QString range = QStringLiteral("djrq >= ? and djrq < ?");
    const QVariantList rangeBinds{from, to.addDays(1)};
    const QString level = QStringLiteral("00003");

    ratio("库存状况 (one level, all)", timeMs([&] { readAll(db, StockStatusQuery(db, level, all, false)); }),
          scan(QStringLiteral("sub_wpid in (select ID from JC_WPINFO where WP_SJBM=?)"), {level}), "<= 2");
    ratio("库存状况 (one level, by batch)", timeMs([&] { readAll(db, StockStatusQuery(db, level, one, true)); }),
          scan(QStringLiteral("ckid=1 and sub_wpid in (select ID from JC_WPINFO where WP_SJBM=?)"), {level}), "<= 2");
    ratio("库存收发存报表 (one year, all)", timeMs([&] { readAll(db, ReceiptsIssuesQuery(db, from, to, all)); }, 3),
          timeMs([&] { readAll(db, {QStringLiteral("select ckid, sub_wpid, sum(sub_wpsl*sub_fg) from view_crjl where djrq < ? group by ckid, sub_wpid"), {to.addDays(1)}}); }, 3),
          "<= 2");
    ratio("经营历程 (one year)", timeMs([&] { readAll(db, JournalQuery(db, from, to)); }),
          timeMs([&] { readAll(db, {QStringLiteral("select count(*) from dbjl where ") + range, rangeBinds}); }), "<= 2");
    ratio("仓库单位资料汇总表 (one year)", timeMs([&] { readAll(db, UnitRequisitionQuery(db, from, to, all)); }),
          scan(range + QStringLiteral(" and sub_fg=-1"), rangeBinds), "<= 2");
    ratio("单位领料明细表 (one unit, year)",
          timeMs([&] { readAll(db, UnitRequisitionLinesQuery(db, from, to, all, QStringLiteral("单位3"), true)); }),
          scan(range + QStringLiteral(" and sub_fg=-1 and dwid=3"), rangeBinds), "<= 2");
    ratio("领料汇总表 (one year)", timeMs([&] { readAll(db, RequisitionSummaryQuery(db, from, to, all)); }),
          scan(range + QStringLiteral(" and sub_fg=-1"), rangeBinds), "<= 2");

    const double window = timeMs([&] { readAll(db, StockLedgerQuery(db, kHotItem, all, QVariant())); });
    const double correlated = timeMs(
        [&] {
            readAll(db, {QStringLiteral("select a.*, (select sum(sub_wpsl*sub_fg) from view_crjl where autoid<=a.autoid and sub_wpid=?) as ysl, "
                                        "(select sum(sub_wpsl*sub_fg*sub_cbj) from view_crjl where autoid<=a.autoid and sub_wpid=?) as yye "
                                        "from view_crjl a where sub_wpid=? order by autoid"),
                         {kHotItem, kHotItem, kHotItem}});
        },
        1);
    std::printf("hot item lines: %d\n", db.scalar(QStringLiteral("select count(*) from dbjlsub where sub_wpid=?"), {kHotItem}).toInt());
    ratio("明细账: correlated vs window", correlated, window, ">= 10");
    ratio("20-line note: large vs 1000 lines", largeSave, smallSave, "<= 1.5");
    return 0;
}
