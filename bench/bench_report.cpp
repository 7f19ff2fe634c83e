// A report of 100 000 lines through the report screen: open (statement, grid, footer), footer
// sums, title-click sort and scrolling, in rows per second.
#include "scratchdb.h"
#include "platform/core/db.h"
#include "platform/widgets/reportscreen.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace pm;

namespace {

// Row count of bench_lines. Each line's date is 2024-01-01 plus (i % 360) days, so every line
// falls between 2024-01-01 and 2024-12-25, inside the range set at 69.
constexpr int kLines = 100000;
// Line i refers to item 1 + (i % kItems), so each of the 1000 items gets exactly 100 of the 100
// 000 lines. Each item also gets one total row in the report.
constexpr int kItems = 1000;

struct Fixture : ScratchDb {
    Fixture()
    {
        db->exec(QStringLiteral("create table bench_items (id integer primary key, wp_no varchar(20), wp_mc varchar(40), "
                                "wp_gg varchar(30))"));
        db->exec(QStringLiteral("create table bench_lines (id integer primary key, djbh varchar(20), rq text, "
                                "wpid integer, czy varchar(20), sl numeric(18,4), dj numeric(18,4))"));
        db->exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                                "insert into bench_items select i, 'W' || substr('00000' || i, -5), '零件名称' || i, "
                                "'Φ' || (i % 50) || 'x' || (i % 7) from n"),
                 {kItems});
        // The first bind caps the row count and the second is the item modulus. sl runs from 1 to
        // 50.5 and dj from 0 to 45, in steps of 1.25. For example, i = 360 gives sl 1, dj 9.25 and
        // the date '2024-01-01 10:30:00'.
        db->exec(QStringLiteral(
                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                     "insert into bench_lines select i, 'RK' || substr('0000000' || i, -7), "
                     "date('2024-01-01', '+' || (i % 360) || ' days') || ' 10:30:00', 1 + (i % ?), "
                     "'操作工' || (i % 40), (i % 100) * 0.5 + 1, (i % 37) * 1.25 from n"),
                 {kLines, kItems});
    }
};

// The function-local static builds the 100 000 rows once, on the first call. Every benchmark then
// shares the same database.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The lines of the year, and after the lines of each item its total row.
class LinesReport : public ReportScreen {
public:
    // The query is a lambda, so it is built from the current date range and operator text each
    // time it runs, not once in the constructor.
    explicit LinesReport(Db& db) : ReportScreen(db)
    {
        setWindowTitle(QStringLiteral("入库明细"));
        addDateRange(QStringLiteral("入库日期："));
        addText(QStringLiteral("edt_czy"), QStringLiteral("操作工："));
        addStandardButtons();
        // Only sl and je are summed in the footer. je is not stored; the statement computes it as
        // sl * dj.
        setColumns({Col(QStringLiteral("djbh"), QStringLiteral("单据编号"), 100),
                    Col(QStringLiteral("rq"), QStringLiteral("日期"), 90).format(QStringLiteral("yyyy-MM-dd")),
                    Col(QStringLiteral("czy"), QStringLiteral("操作工")),
                    Col(QStringLiteral("wp_no"), QStringLiteral("物品编号")),
                    Col(QStringLiteral("wp_mc"), QStringLiteral("物品名称"), 120),
                    Col(QStringLiteral("wp_gg"), QStringLiteral("规格")),
                    Col(QStringLiteral("sl"), QStringLiteral("数量")).format(QStringLiteral("0.00")).sum(),
                    Col(QStringLiteral("dj"), QStringLiteral("单价")).format(QStringLiteral("0.00")),
                    Col(QStringLiteral("je"), QStringLiteral("金额")).format(QStringLiteral("#,##0.00")).sum()});
        // The total rows built at 76 carry '合计' in djbh, the column named here.
        setTotalMarker(QStringLiteral("djbh"));
        // The whole of 2024, which covers every generated date.
        setRange(QDate(2024, 1, 1), QDate(2024, 12, 31));
        setQuery([this] {
            // The first branch yields one row per line with xh 0. The second yields one row per
            // item with xh 1. The final order by wpid, xh, djbh therefore places each item's total
            // row after its 100 lines.
            QueryBuilder q = builder(QStringLiteral(
                "select a.djbh, a.rq, a.czy, b.wp_no, b.wp_mc, b.wp_gg, a.sl, a.dj, a.sl * a.dj as je, a.wpid, 0 as xh "
                "from bench_lines a left join bench_items b on a.wpid = b.id where 1=1"));
            q.addDateRange(QStringLiteral("a.rq"), from(), to());
            q.addContains(QStringLiteral("a.czy"), text(QStringLiteral("edt_czy")));
            q.add(QStringLiteral(" union all select '合计', null, '', b.wp_no, b.wp_mc, b.wp_gg, sum(a.sl), null, "
                                 "sum(a.sl * a.dj), a.wpid, 1 from bench_lines a left join bench_items b on a.wpid = b.id "
                                 "where 1=1"));
            // Each branch of the union has its own where clause, so both filters are added again
            // here. Otherwise the totals would ignore them.
            q.addDateRange(QStringLiteral("a.rq"), from(), to());
            q.addContains(QStringLiteral("a.czy"), text(QStringLiteral("edt_czy")));
            q.add(QStringLiteral(" group by a.wpid, b.wp_no, b.wp_mc, b.wp_gg order by wpid, xh, djbh"));
            return q;
        });
        // A fixed window size keeps the pages painted, and the rows per page, comparable between
        // runs.
        resize(1200, 800);
    }
};

// Rows of the last search, total rows included. Items processed are scaled by this count, so the
// rate reads as rows per second.
int shownRows(const LinesReport& r) { return r.dataSet()->recordCount(); }

// "查找" until the window has painted its first page with the footer summed.
void BM_OpenReport(benchmark::State& state)
{
    LinesReport r(*fixture().db);
    r.show();
    // Showing the window and handling its events before the loop keeps the first layout out of the
    // timed part.
    QApplication::processEvents();
    for (auto _ : state) {
        r.search();
        QApplication::processEvents();   // footer sum and layout
        // repaint paints now instead of queueing an update, so the painting of the first page
        // lands inside the timing.
        r.grid()->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * shownRows(r));
    state.counters["rows"] = shownRows(r);
}

// The statement alone, every value read, for comparison: what the database takes of the opening.
void BM_StatementOnly(benchmark::State& state)
{
    // One search yields the exact statement and binds the screen would run. The loop then runs
    // these through Db alone, without the grid.
    LinesReport r(*fixture().db);
    r.search();
    const QString sql = r.dataSet()->statement();
    const QVariantList binds = r.dataSet()->params();
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery q = fixture().db->exec(sql, binds);
        // The statement has 11 columns, djbh through xh.
        const int n = q.record().count();
        // Reset on each pass, so the count left after the loop is that of one full read.
        rows = 0;
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++rows;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// The footer's sums (lines only, total rows left out) over every row.
void BM_FooterSums(benchmark::State& state)
{
    LinesReport r(*fixture().db);
    r.search();
    const int sl = r.grid()->columnOf(QStringLiteral("sl"));
    for (auto _ : state) {
        // Without this, later iterations could be served the sum computed in the first.
        r.setTotalMarker(QStringLiteral("djbh"));   // marks the footer stale
        benchmark::DoNotOptimize(r.grid()->footerText(sl));
    }
    state.SetItemsProcessed(state.iterations() * shownRows(r));
}

// A click on a column title: the rows sorted in memory and the first page painted again.
void BM_TitleSort(benchmark::State& state)
{
    LinesReport r(*fixture().db);
    r.show();
    r.search();
    QApplication::processEvents();
    const QString fields[] = {QStringLiteral("je"), QStringLiteral("wp_mc"), QStringLiteral("rq")};
    // DenseRange(0, 2) at 193 picks a numeric, a text and a date column, one per run.
    const int column = r.grid()->columnOf(fields[state.range(0)]);
    for (auto _ : state) {
        emit r.grid()->horizontalHeader()->sectionClicked(column);
        QApplication::processEvents();
        r.grid()->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * shownRows(r));
    state.SetLabel(fields[state.range(0)].toStdString());
}

// Page Down through the report: one page painted per step; items are rows brought into view.
void BM_ScrollPages(benchmark::State& state)
{
    LinesReport r(*fixture().db);
    r.show();
    r.search();
    QApplication::processEvents();
    QScrollBar* bar = r.grid()->verticalScrollBar();
    const int page = bar->pageStep();
    // The max(1, ...) guard keeps the count at least one. For example, a 600-pixel viewport with
    // 20-pixel rows gives 30.
    const int rowsPerPage = std::max(1, r.grid()->viewport()->height() / r.grid()->rowHeight(0));
    for (auto _ : state) {
        const int next = bar->value() + page;
        // Wrapping to the top once past the maximum lets the loop run any number of iterations.
        bar->setValue(next > bar->maximum() ? 0 : next);
        r.grid()->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * rowsPerPage);
    state.counters["rows_per_page"] = rowsPerPage;
}

// The in-memory "合计" box: only the total rows, then all rows again.
void BM_TotalsFilter(benchmark::State& state)
{
    LinesReport r(*fixture().db);
    r.search();
    for (auto _ : state) {
        r.filterTotals(true);
        r.filterTotals(false);
    }
    // Each iteration filters twice, once to the totals and once back to all rows, hence the factor
    // 2.
    state.SetItemsProcessed(state.iterations() * 2 * shownRows(r));
}

} // namespace

BENCHMARK(BM_OpenReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FooterSums)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSort)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotalsFilter)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // offscreen is used only when no platform is set, so a chosen platform still wins.
    // QApplication must exist before any widget is built in the benchmarks.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
