// Rows per second through the client-side data set and the grid, on a 100 000-row SQLite table.
#include "scratchdb.h"
#include "platform/core/db.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace pm;

namespace {

// Also the multiplier for SetItemsProcessed, so the reports show rows per second.
constexpr int kRows = 100000;

// Builds the bench_rows table in the ScratchDb database when the fixture is constructed.
struct Fixture : ScratchDb {
    Fixture()
    {
        db->exec(QStringLiteral("create table bench_rows (id integer primary key, wp_no varchar(20), wp_mc varchar(40), "
                                "qty numeric(18,4), price numeric(18,4), djrq text)"));
        // The ? is bound to kRows, giving ids 1 to 100 000. For i = 42: wp_no is 'W000042', since
        // the last six characters of '0000042' are taken; qty is 10.5; price is 46.2; djrq is 42
        // days after the fixed start.
        db->exec(QStringLiteral(
                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                     "insert into bench_rows select i, 'W' || substr('00000' || i, -6), '物品名称' || (i % 997), "
                     "(i % 1000) * 0.25, (i % 89) * 1.1, date('2024-01-01', '+' || (i % 365) || ' days') from n"),
                 {kRows});
    }
};

Fixture& fixture()
{
    // Function-local static: the 100 000-row table is built once, on the first benchmark that asks
    // for it, and all benchmarks share it.
    static Fixture f;
    return f;
}

const QString kSelect = QStringLiteral("select * from bench_rows");

void BM_OpenDataSet(benchmark::State& state)
{
    Db& db = *fixture().db;
    for (auto _ : state) {
        DataSet ds;
        // DoNotOptimize keeps the open() result from being discarded.
        benchmark::DoNotOptimize(ds.open(db, kSelect));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Re-reading a data set already shown in a grid: the model resets, the grid lays out and paints.
void BM_ReopenIntoGrid(benchmark::State& state)
{
    DataSet ds;
    ds.open(*fixture().db, kSelect);
    DataGrid grid;
    QList<DataGrid::ColumnSpec> cols;
    // One column per field; only qty gets a footer sum and a number format.
    for (const QString& f : ds.fieldNames()) {
        DataGrid::ColumnSpec c;
        c.field = f;
        c.title = f;
        c.footerSum = f == QLatin1String("qty");
        c.format = f == QLatin1String("qty") ? QStringLiteral("#,##0.00") : QString();
        cols << c;
    }
    grid.setColumns(cols);
    grid.setDataSet(&ds);
    grid.setTotalMarker(QStringLiteral("wp_no"));
    grid.resize(1000, 600);
    grid.show();
    // Lets the first layout and paint finish before the loop, so they are not part of the measured
    // time.
    QApplication::processEvents();
    for (auto _ : state) {
        ds.reopen();
        // The events queued by reopen() are processed here, so their cost is inside the measured
        // iteration.
        QApplication::processEvents();   // footer sum and layout
        grid.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Sort(benchmark::State& state)
{
    DataSet ds;
    ds.open(*fixture().db, kSelect);
    const QString keys[] = {QStringLiteral("qty DESC"), QStringLiteral("wp_mc ASC"), QStringLiteral("djrq DESC")};
    // DenseRange(0, 2) runs this benchmark once for each of the three keys.
    const QString key = keys[state.range(0)];
    for (auto _ : state) {
        // Clearing the sort first makes every iteration apply the key anew instead of setting the
        // key already in place.
        ds.setSort(QString());
        ds.setSort(key);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetLabel(key.toStdString());
}

void BM_FilterContains(benchmark::State& state)
{
    DataSet ds;
    ds.open(*fixture().db, kSelect);
    for (auto _ : state) {
        // Filtering and clearing in each iteration leaves the full set for the next one.
        ds.setFilterContains(QStringList{QStringLiteral("wp_no"), QStringLiteral("wp_mc")}, QStringLiteral("99"));
        ds.clearFilter();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_FooterSum(benchmark::State& state)
{
    DataSet ds;
    ds.open(*fixture().db, kSelect);
    for (auto _ : state)
        benchmark::DoNotOptimize(ds.sum(QStringLiteral("qty")));
    state.SetItemsProcessed(state.iterations() * kRows);
}

// One keystroke in a cell of a 100 000-row grid: the edit, the repaint, the footer sum.
void BM_EditCellInGrid(benchmark::State& state)
{
    DataSet ds;
    ds.open(*fixture().db, kSelect);
    DataGrid grid;
    DataGrid::ColumnSpec qty;
    qty.field = QStringLiteral("qty");
    qty.footerSum = true;
    DataGrid::ColumnSpec name;
    name.field = QStringLiteral("wp_mc");
    grid.setColumns({name, qty});
    grid.setDataSet(&ds);
    grid.resize(600, 400);
    grid.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // ++i stores a different value on every iteration, so each one is a real change. No item
        // count is set because one edit is the unit timed.
        ds.setValue(QStringLiteral("qty"), ++i);
        QApplication::processEvents();
        grid.viewport()->repaint();
    }
}

} // namespace

BENCHMARK(BM_OpenDataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenIntoGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterContains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FooterSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditCellInGrid)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the grid can be shown without a display; an explicit
    // setting is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
