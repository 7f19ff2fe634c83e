// Storing one part production line on a database holding years of production.
//
//   bench_production [--week] [--pg "host=.. port=.. user=.."]
//
// Builds a synthetic database (first a week, then 3 years: 20 000 task sheets, 60 000 lines,
// 300 000 issues and intakes with their ledger rows, 200 000 stock lines), then times the
// commands the screens run against it: a new sheet with its lines from the route, one line
// stored with 300 issues and 300 intakes (ledger, roll-ups, provisional wages, allocation) and
// stored again, and a stock note with 20 lines stored and stored again. Storing the line again
// is set against the bare statements that replace the same rows (the old ones deleted, one
// insert per issue, intake and ledger row), and their ratio printed. SQLite always (--week: without the three years); with
// --pg also a scratch database on that PostgreSQL server (one week of history), dropped at the
// end.
#include "data/objects/issues.h"
#include "data/objects/partline.h"
#include "data/objects/stockdocs.h"
#include "data/objects/tasksheet.h"
#include "data/schema/installer.h"
#include "platform/core/db.h"
#include "platform/core/error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <functional>

using namespace pm;

namespace {

// Fixed counts of the master data. Items map onto routes cyclically, and every route has three
// steps.
constexpr int kItems = 2000, kRoutes = 200, kWorkers = 100, kUnits = 20, kWarehouses = 5;
constexpr int kLinesPerSheet = 3, kStockLinesPerDoc = 10;

// How much history the database holds.
struct Size {
    int sheets, issues, intakes, stockDocs;
};
// Three years of history: 20 000 sheets, 150 000 issues, 150 000 intakes and 20 000 stock
// documents. kWeek is one two-hundredth of each.
const Size kYears{20000, 150000, 150000, 20000};
const Size kWeek{100, 750, 750, 100};
// Sheets and stock documents are spread over the 1095 days that follow this start.
const QDate kStart(2021, 1, 1);

// Bound multi-row inserts: rows are collected and written a few hundred at a time.
class Bulk {
public:
    // By default 200 rows go into each insert statement; the callers below pass smaller counts for
    // wider tables.
    Bulk(Db& db, QString table, QStringList columns, int rowsPerStatement = 200)
        : db_(db), table_(std::move(table)), columns_(std::move(columns)), per_(rowsPerStatement) {}
    // The destructor writes any remainder. That is why each generation step sits in its own block:
    // the tails are flushed, in reverse order of construction, before tx.commit().
    ~Bulk() { flush(); }

    void add(const QVariantList& row)
    {
        // Values are appended flat, so each row must supply exactly one value per column, in
        // column order.
        binds_ += row;
        if (++rows_ == per_)
            flush();
    }
    void flush()
    {
        // Skips the statement when nothing is pending, which would otherwise have an empty values
        // list.
        if (rows_ == 0)
            return;
        QStringList marks;
        for (int k = 0; k < columns_.size(); ++k)
            marks << QStringLiteral("?");
        // With three columns, one row's placeholder group is "(?,?,?)"; two pending rows give
        // "values (?,?,?),(?,?,?)" with six binds.
        const QString one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        QStringList all;
        for (int r = 0; r < rows_; ++r)
            all << one;
        // Each statement binds rows × columns values; for example, SC_RWDSUB at 50 rows × 18
        // columns binds 900.
        db_.execCount(QStringLiteral("insert into %1(%2) values %3").arg(table_, columns_.join(QLatin1Char(',')), all.join(QLatin1Char(','))),
                      binds_);
        // Clears the batch so the next add() starts a new statement.
        binds_.clear();
        rows_ = 0;
    }

private:
    Db& db_;
    QString table_;
    QStringList columns_;
    int per_;
    int rows_ = 0;
    QVariantList binds_;
};

QString worker(int k) { return QStringLiteral("工人%1").arg(k); }
QString unit(int k) { return QStringLiteral("外协%1").arg(k); }
// Two-digit process codes: process(5) is "P05".
QString process(int k) { return QStringLiteral("P%1").arg(k, 2, 10, QLatin1Char('0')); }

void generate(Db& db, const Size& size)
{
    const int kSheets = size.sheets, kIssues = size.issues, kIntakes = size.intakes, kStockDocs = size.stockDocs;
    // A fixed seed makes every run build the same items, workers and warehouses.
    QRandomGenerator rng(20240301);
    // All generated rows go into one transaction.
    Transaction tx(db);
    {
        Bulk p(db, QStringLiteral("JC_GXINFO"), {QStringLiteral("GXBH"), QStringLiteral("GXMC"), QStringLiteral("xsgz"), QStringLiteral("whf")});
        for (int k = 1; k <= 20; ++k)
            p.add({process(k), QStringLiteral("工序%1").arg(k), 20, k == 20 ? 1 : 0});
        Bulk r(db, QStringLiteral("JC_GYINFO"), {QStringLiteral("ID"), QStringLiteral("GY_GYMC")});
        Bulk s(db, QStringLiteral("JC_GXGY"), {QStringLiteral("ID"), QStringLiteral("GY_fID"), QStringLiteral("GY_GXBH"),
                                                QStringLiteral("gy_xh"), QStringLiteral("gy_de"), QStringLiteral("gy_sj")});
        for (int route = 1; route <= kRoutes; ++route) {
            r.add({route, QStringLiteral("路线%1").arg(route)});
            for (int step = 1; step <= 3; ++step)
                s.add({(route - 1) * 3 + step, route, process((route + step) % 19 + 1), step, 1.5 + step, 0});
        }
        Bulk w(db, QStringLiteral("JC_WPINFO"), {QStringLiteral("ID"), QStringLiteral("WP_MC"), QStringLiteral("WP_CCBM"),
                                                  QStringLiteral("WP_SJBM"), QStringLiteral("WP_CS"), QStringLiteral("wp_gyid")});
        Bulk q(db, QStringLiteral("JC_GXDEINFO"), {QStringLiteral("GXBH"), QStringLiteral("WPID"), QStringLiteral("DJJE"), QStringLiteral("BFJE")});
        for (int item = 1; item <= kItems; ++item) {
            // Items cycle through the routes: item 1 and item 201 both use route 1.
            const int route = (item - 1) % kRoutes + 1;
            w.add({item, QStringLiteral("零件%1").arg(item), QStringLiteral("%1").arg(item, 5, 10, QLatin1Char('0')),
                   QStringLiteral("00000"), 1, route});
            for (int step = 1; step <= 3; ++step)
                q.add({process((route + step) % 19 + 1), item, 1.5 + step, 0});
        }
        Bulk ry(db, QStringLiteral("JC_RYINFO"), {QStringLiteral("rybh"), QStringLiteral("ryxm"), QStringLiteral("iswxdwf")});
        // Workers W001 to W100 have iswxdwf 0; the outside units U001 to U020 that follow have 1.
        for (int k = 1; k <= kWorkers; ++k)
            ry.add({QStringLiteral("W%1").arg(k, 3, 10, QLatin1Char('0')), worker(k), 0});
        for (int k = 1; k <= kUnits; ++k)
            ry.add({QStringLiteral("U%1").arg(k, 3, 10, QLatin1Char('0')), unit(k), 1});
        Bulk ck(db, QStringLiteral("JC_CKINFO"), {QStringLiteral("ID"), QStringLiteral("CK_MC")});
        for (int k = 1; k <= kWarehouses; ++k)
            ck.add({k, QStringLiteral("仓库%1").arg(k)});
    }

    // Sheets, lines, issues, intakes and the ledger.
    const QStringList sheetCols{QStringLiteral("ID"), QStringLiteral("RWDH"), QStringLiteral("XDRQ"), QStringLiteral("WPID"),
                                QStringLiteral("GYLXID"), QStringLiteral("JLSL"), QStringLiteral("JLKSRQ"), QStringLiteral("JLJSRQ"),
                                QStringLiteral("ZT"), QStringLiteral("wgzt"), QStringLiteral("SJWGSL"), QStringLiteral("sjtlsl"),
                                QStringLiteral("gxbh")};
    const QStringList lineCols{QStringLiteral("ID"), QStringLiteral("SUB_FID"), QStringLiteral("SUB_GXBH"), QStringLiteral("SUB_JLSL"),
                               QStringLiteral("SUB_TLSL"), QStringLiteral("SUB_ZPSL"), QStringLiteral("SUB_HYPSL"), QStringLiteral("SUB_PFSL"),
                               QStringLiteral("sub_cztksl"), QStringLiteral("SUB_ZT"), QStringLiteral("SUB_WHF"), QStringLiteral("SUB_JSFS"),
                               QStringLiteral("SUB_RWDH"), QStringLiteral("sub_wpid"), QStringLiteral("sub_xdrq"), QStringLiteral("sub_endgx"),
                               QStringLiteral("sub_jgxh"), QStringLiteral("sub_jqbl")};
    const QStringList issueCols{QStringLiteral("ID"), QStringLiteral("SUB_FID"), QStringLiteral("SUB_ZID"), QStringLiteral("SUB_CZY"),
                                QStringLiteral("SUB_FLRQ"), QStringLiteral("SUB_LLSL"), QStringLiteral("SUB_WPID"), QStringLiteral("SUB_GXBH"),
                                QStringLiteral("SUB_RWDH"), QStringLiteral("wh_fid"), QStringLiteral("sub_rksl")};
    const QStringList intakeCols{QStringLiteral("ID"), QStringLiteral("SUB_FID"), QStringLiteral("SUB_ZID"), QStringLiteral("SUB_CZY"),
                                 QStringLiteral("SUB_RKRQ"), QStringLiteral("SUB_ZPSL"), QStringLiteral("SUB_HYPSL"), QStringLiteral("SUB_PFSL"),
                                 QStringLiteral("SUB_WPID"), QStringLiteral("SUB_GXBH"), QStringLiteral("SUB_RWDH"), QStringLiteral("sub_jqgz"),
                                 QStringLiteral("sub_jqdj"), QStringLiteral("sub_gzsh"), QStringLiteral("sub_cztksl")};
    const QStringList ledgerCols{QStringLiteral("DZ_ZID"), QStringLiteral("dz_fid"), QStringLiteral("dz_lx"), QStringLiteral("dz_rq"),
                                 QStringLiteral("dz_rwdh"), QStringLiteral("dz_czy"), QStringLiteral("dz_wpid"), QStringLiteral("dz_gxbh"),
                                 QStringLiteral("dz_llsl"), QStringLiteral("dz_zpsl")};
    {
        Bulk sheets(db, QStringLiteral("SC_RWD"), sheetCols, 100);
        Bulk lines(db, QStringLiteral("SC_RWDSUB"), lineCols, 50);
        Bulk issues(db, QStringLiteral("SC_LLD"), issueCols, 100);
        Bulk intakes(db, QStringLiteral("SC_RKD"), intakeCols, 60);
        Bulk ledger(db, QStringLiteral("SC_DZ"), ledgerCols, 100);
        int issueId = 0, intakeId = 0;
        const int lineCount = kSheets * kLinesPerSheet;
        for (int sheet = 1; sheet <= kSheets; ++sheet) {
            // Spreads the sheets evenly over 1095 days: with 20 000 sheets, sheet 1 falls on
            // kStart and sheet 10 001 on day 547.
            const QDate day = kStart.addDays((sheet - 1) * 1095 / kSheets);
            // A random item from 1 to kItems; its route follows from the item, as in the master
            // data.
            const int item = int(rng.bounded(kItems)) + 1;
            const int route = (item - 1) % kRoutes + 1;
            // The sheet number is "RW", then the day as yyyyMMdd, then the sheet number padded to
            // five digits.
            const QString number = QStringLiteral("RW%1%2").arg(day.toString(QStringLiteral("yyyyMMdd"))).arg(sheet, 5, 10, QLatin1Char('0'));
            // The sheet's gxbh is the process of step 3, which is also the process of its last
            // line.
            sheets.add({sheet, number, day, item, route, 100, day, day.addDays(10), 2, 1, 100, 100, process((route + 3) % 19 + 1)});
            for (int k = 1; k <= kLinesPerSheet; ++k) {
                const int line = (sheet - 1) * kLinesPerSheet + k;
                const QString proc = process((route + k) % 19 + 1);
                // 2 or 3 issues and intakes per line, 150 000 of each over all lines.
                const int issuesHere = int((qint64(line) * kIssues) / lineCount - (qint64(line - 1) * kIssues) / lineCount);
                const int intakesHere = int((qint64(line) * kIntakes) / lineCount - (qint64(line - 1) * kIntakes) / lineCount);
                // Per-row quantities that make a line's issues, and its intakes, each total 100.
                // With both sizes above, every line gets 2 or 3 rows, so the divisor is never
                // zero.
                const double each = 100.0 / issuesHere, back = 100.0 / intakesHere;
                // Only the third line of a sheet has sub_endgx 1.
                lines.add({line, sheet, proc, 100, 100, 100, 0, 0, 0, 1, 0, 0, number, item, day, k == kLinesPerSheet ? 1 : 0, k, 1});
                for (int n = 0; n < issuesHere; ++n) {
                    const QString who = worker(int(rng.bounded(kWorkers)) + 1);
                    // Issue ids run across all lines. SUB_FID is the line and SUB_ZID the sheet.
                    issues.add({++issueId, line, sheet, who, day, each, item, proc, number, 0, each});
                    // One ledger row per issue: DZ_ZID holds the line, dz_fid the issue id, and
                    // dz_llsl the issued quantity.
                    ledger.add({line, issueId, QStringLiteral("领料"), day, number, who, item, proc, each, 0});
                }
                for (int n = 0; n < intakesHere; ++n) {
                    const QString who = worker(int(rng.bounded(kWorkers)) + 1);
                    // Intakes come two days after the sheet's day; sub_jqgz is the quantity times
                    // the rate 2.5, so back 50 gives 125.
                    intakes.add({++intakeId, line, sheet, who, day.addDays(2), back, 0, 0, item, proc, number, back * 2.5, 2.5, 1, 0});
                    // The intake's ledger row carries its quantity in dz_zpsl and 0 in dz_llsl.
                    ledger.add({line, intakeId, QStringLiteral("入库"), day.addDays(2), number, who, item, proc, 0, back});
                }
            }
        }
    }

    // Stock: receipts first, issues of smaller quantities later, over five warehouses.
    {
        Bulk docs(db, QStringLiteral("dbjl"), {QStringLiteral("ID"), QStringLiteral("DJLX"), QStringLiteral("DJRQ"), QStringLiteral("djbh"),
                                               QStringLiteral("ckid"), QStringLiteral("djmc"), QStringLiteral("sfje")}, 100);
        Bulk lines(db, QStringLiteral("dbjlsub"), {QStringLiteral("sub_id"), QStringLiteral("sub_wpid"), QStringLiteral("sub_wpsl"),
                                                   QStringLiteral("sub_fg"), QStringLiteral("sub_cbj"), QStringLiteral("sub_scph")}, 200);
        for (int doc = 1; doc <= kStockDocs; ++doc) {
            // Two of every three documents are receipts, type 13; every third is an issue, type
            // 23. Receipt lines add 20 with sub_fg 1, and issue lines take 5 with sub_fg −1.
            const bool in = doc % 3 != 0;
            const QDate day = kStart.addDays((doc - 1) * 1095 / kStockDocs);
            docs.add({doc, in ? 13 : 23, day, QStringLiteral("D%1").arg(doc, 8, 10, QLatin1Char('0')), int(rng.bounded(kWarehouses)) + 1,
                      in ? QStringLiteral("其他入库单") : QStringLiteral("其他出库单"), 0});
            for (int k = 0; k < kStockLinesPerDoc; ++k)
                lines.add({doc, int(rng.bounded(kItems)) + 1, in ? 20 : 5, in ? 1 : -1, 3.5,
                           QStringLiteral("B%1").arg(rng.bounded(4))});
        }
    }
    // Committed only after every Bulk block has closed, so all flushed tails are inside the
    // transaction.
    tx.commit();
}

double timed(const char* what, const std::function<void()>& body)
{
    QElapsedTimer t;
    t.start();
    body();
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("%-58s %10.1f ms\n", what, ms);
    // The elapsed milliseconds are returned so that callers can compare two timings.
    return ms;
}

// One settings value shared by every sheet and line object below.
const ProductionSettings kSettings{0, 1, QStringLiteral("王主管")};

// The part production sheet's store of one line: the line, its issues and intakes replaced,
// the ledger, the roll-ups, the wages, the allocation and possible approval.
void storeLine(Db& db, int lineId, int issues, int intakes)
{
    TSC_RWDSUB stored(db, kSettings);
    // The stored line is loaded first and the input is built from it; the issues and intakes below
    // are then added to that input.
    stored.LoadById(lineId);
    PartLine in = PartLine::Of(stored);
    for (int k = 0; k < issues; ++k)
        in.issues.push_back({worker(k % kWorkers + 1), QDate(2024, 1, 2), 2});
    for (int k = 0; k < intakes; ++k) {
        PartIntake r;
        r.worker = worker(k % kWorkers + 1);
        r.date = QDate(2024, 1, 3);
        r.good = 1.5;
        in.intakes.push_back(r);
    }
    StorePartLine(db, kSettings, in);
}

// The same rows written again by bare statements: the line's issues, intakes and ledger rows
// deleted, then one insert per issue, intake and ledger row; in one transaction that is rolled
// back afterwards. The time of the statements alone.
double bareStatements(Db& db, int lineId, int issues, int intakes)
{
    // The transaction is rolled back at the end, so the line keeps the rows storeLine wrote. The
    // timer starts after the transaction is opened and is read before the rollback, so neither
    // step is measured.
    Transaction tx(db);
    QElapsedTimer t;
    t.start();
    db.execCount(QStringLiteral("delete from SC_DZ where DZ_ZID=?"), {lineId});
    db.execCount(QStringLiteral("delete from SC_LLD where SUB_FID=?"), {lineId});
    db.execCount(QStringLiteral("delete from SC_RKD where SUB_FID=?"), {lineId});
    // The sheet id comes from the line row, which the deletes above leave in place.
    const int sheet = db.scalar(QStringLiteral("select SUB_FID from SC_RWDSUB where ID=?"), {lineId}).toInt();
    // New ids continue after the current maximum so they cannot collide with existing rows;
    // coalesce gives 0 on an empty table.
    int issueId = db.scalar(QStringLiteral("select coalesce(max(ID),0) from SC_LLD")).toInt();
    int intakeId = db.scalar(QStringLiteral("select coalesce(max(ID),0) from SC_RKD")).toInt();
    const QString ledger = QStringLiteral("insert into SC_DZ(DZ_ZID, dz_fid, dz_lx, dz_rq, dz_rwdh, dz_czy, dz_wpid, dz_gxbh, "
                                          "dz_llsl, dz_zpsl, dz_hypsl, dz_pfsl, dz_cztksl) values(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int k = 0; k < issues; ++k) {
        const QString who = worker(k % kWorkers + 1);
        db.execCount(QStringLiteral("insert into SC_LLD(ID, SUB_FID, SUB_ZID, SUB_CZY, SUB_FLRQ, SUB_LLSL, SUB_BZ, SUB_WPID, "
                                    "SUB_GXBH, SUB_RWDH, sub_zl, wh_fid, sub_rksl, sub_flrq1) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                     {++issueId, lineId, sheet, who, QDate(2024, 1, 2), 2, QString(), 7, process(1), QStringLiteral("RW-BENCH"), 0, 0,
                      0, QVariant()});
        db.execCount(ledger, {lineId, issueId, TSC_DZ::IssueKind, QDate(2024, 1, 2), QStringLiteral("RW-BENCH"), who, 7, process(1),
                              2, 0, 0, 0, 0});
    }
    for (int k = 0; k < intakes; ++k) {
        const QString who = worker(k % kWorkers + 1);
        db.execCount(QStringLiteral("insert into SC_RKD(ID, SUB_FID, SUB_ZID, SUB_CZY, SUB_RKRQ, SUB_ZPSL, SUB_HYPSL, SUB_PFSL, "
                                    "SUB_BZ, SUB_WPID, SUB_GXBH, SUB_RWDH, sub_jqgz, sub_ljsj, sub_jsfs, sub_zl, sub_jqdj, "
                                    "sub_cztksl, sub_gzsh, sub_lrgz, sub_pfkk, sub_jqbl, sub_rkrq1) "
                                    "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                     {++intakeId, lineId, sheet, who, QDate(2024, 1, 3), 1.5, 0, 0, QString(), 7, process(1), QStringLiteral("RW-BENCH"),
                      3.75, 0, 0, 0, 2.5, 0, 0, 0, 0, 1, QVariant()});
        db.execCount(ledger, {lineId, intakeId, TSC_DZ::IntakeKind, QDate(2024, 1, 3), QStringLiteral("RW-BENCH"), who, 7, process(1),
                              0, 1.5, 0, 0, 0});
    }
    // Read before the rollback, so only the statements themselves are timed.
    const double ms = t.nsecsElapsed() / 1e6;
    tx.rollback();
    return ms;
}

// id is in and out: 0 creates a new note, and afterwards it holds the stored id, so the next call
// loads that note and stores it again.
void storeNote(Db& db, int& id, int lines)
{
    tdbjl h(db);
    if (id)
        h.LoadById(id);
    h.setDJLX(13);
    h.setDJRQ(QDate(2024, 1, 4));
    h.setdjbh(QStringLiteral("QR-BENCH"));
    h.setckid(1);
    std::vector<std::unique_ptr<tdbjlsub>> rows;
    // Lines for items 1 to lines, each 10 at a cost of 4 in batch B1.
    for (int k = 0; k < lines; ++k) {
        auto s = std::make_unique<tdbjlsub>(db);
        s->setsub_wpid(k + 1);
        s->setsub_wpsl(10);
        s->setsub_fg(1);
        s->setsub_cbj(4);
        s->setsub_scph(QStringLiteral("B1"));
        rows.push_back(std::move(s));
    }
    h.StoreWithLines(rows);
    id = h.ID();
}

// Builds a database of the given size and times the commands on it.
void run(const ConnectionSettings& where, const Size& size, const char* title)
{
    // Backend::SQLite prints as SQLite; any other backend prints as PostgreSQL.
    std::printf("== %s, %s\n", title, where.backend == Backend::SQLite ? "SQLite" : "PostgreSQL");
    Db db(where, QStringLiteral("bench"));
    QString why;
    if (!db.open(&why))
        throw Error(QStringLiteral("cannot open %1: %2").arg(where.describe(), why));
    SchemaInstaller(db).create(false);
    timed("generate production and stock", [&] { generate(db, size); });
    // For kWeek the expected counts are 100 sheets, 300 lines, 750 issues, 750 intakes, 1 500
    // ledger rows and 1 000 stock lines.
    std::printf("database: %d sheets, %d lines, %d issues, %d intakes, %d ledger rows, %d stock lines\n",
                db.scalar(QStringLiteral("select count(*) from SC_RWD")).toInt(),
                db.scalar(QStringLiteral("select count(*) from SC_RWDSUB")).toInt(),
                db.scalar(QStringLiteral("select count(*) from SC_LLD")).toInt(),
                db.scalar(QStringLiteral("select count(*) from SC_RKD")).toInt(),
                db.scalar(QStringLiteral("select count(*) from SC_DZ")).toInt(),
                db.scalar(QStringLiteral("select count(*) from dbjlsub")).toInt());

    int sheetId = 0;
    // Item 7 uses route 7, since (7 − 1) % 200 + 1 = 7, so the sheet's route matches its item.
    timed("new sheet with 3 lines from its route", [&] {
        Transaction tx(db);
        TSC_RWD s(db, kSettings);
        s.setRWDH(QStringLiteral("RW-BENCH"));
        s.setXDRQ(QDate(2024, 1, 2));
        s.setWPID(7);
        s.setGYLXID(7);
        s.setJLSL(450);
        s.setJLKSRQ(QDate(2024, 1, 2));
        s.setJLJSRQ(QDate(2024, 1, 20));
        s.Save();
        s.GenerateLinesFromRoute();
        sheetId = s.ID();
        tx.commit();
    });
    // The new sheet's line with sub_jgxh 1; it is stored twice and then replayed by bare
    // statements.
    const int first = db.scalar(QStringLiteral("select ID from SC_RWDSUB where SUB_FID=? and sub_jgxh=1"), {sheetId}).toInt();
    timed("store a line with 300 issues and 300 intakes", [&] { storeLine(db, first, 300, 300); });
    // This second store replaces the rows of the first one; its time is the one compared below.
    const double store = timed("store it again (rows replaced)", [&] { storeLine(db, first, 300, 300); });
    // Runs after both stores, so the rows it deletes exist; its rollback leaves them as stored.
    const double bare = bareStatements(db, first, 300, 300);
    // 1 200 rows = 300 issues + 300 intakes + their 600 ledger rows.
    std::printf("%-58s %10.1f ms\n", "bare statements replacing the same 1 200 rows", bare);
    // For example, a store of 90 ms against 30 ms of bare statements gives 3.00, exactly at the
    // goal.
    std::printf("%-58s %10.2f (goal <= 3)\n", "ratio store / bare statements", store / bare);
    // The sheet's line with sub_jgxh 3.
    const int last = db.scalar(QStringLiteral("select ID from SC_RWDSUB where SUB_FID=? and sub_jgxh=3"), {sheetId}).toInt();
    timed("store the last line, 300 + 400 rows (approves itself)", [&] { storeLine(db, last, 300, 400); });
    // 0, so the first storeNote call creates the note and the second stores it again.
    int note = 0;
    timed("stock note with 20 lines", [&] { storeNote(db, note, 20); });
    timed("stock note stored again", [&] { storeNote(db, note, 20); });
    // Reads back SUB_TLSL and SUB_ZPSL of the first line and the SUB_ZT of the last line after all
    // the stores.
    std::printf("line 1: issued %.1f, returned %.1f; last line approved: %d\n",
                toNumber(db.scalar(QStringLiteral("select SUB_TLSL from SC_RWDSUB where ID=?"), {first})),
                toNumber(db.scalar(QStringLiteral("select SUB_ZPSL from SC_RWDSUB where ID=?"), {first})),
                db.scalar(QStringLiteral("select SUB_ZT from SC_RWDSUB where ID=?"), {last}).toInt());
}

} // namespace

// A scratch database on the server named by a libpq-style text; dropped again by the destructor.
struct ScratchPg {
    // server is the admin connection; settings is the same connection pointed at the scratch
    // database.
    ConnectionSettings server, settings;
    explicit ScratchPg(const QString& text) : server(ConnectionSettings::fromPgText(text))
    {
        // A server text without a database connects to "postgres" for CREATE and DROP DATABASE.
        if (server.database.isEmpty())
            server.database = QStringLiteral("postgres");
        settings = server;
        // "pmbench_" plus the first 12 of the 32 hex digits of a fresh UUID, a plain identifier
        // that is new on each run.
        settings.database = QStringLiteral("pmbench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        Db admin(server, QStringLiteral("bench_admin"));
        QString why;
        if (!admin.open(&why))
            throw Error(QStringLiteral("cannot reach %1: %2").arg(server.describe(), why));
        admin.execCount(QStringLiteral("CREATE DATABASE ") + settings.database);
    }
    ~ScratchPg()
    {
        // Opens its own admin connection. If that connection cannot be opened, the drop is
        // skipped.
        Db admin(server, QStringLiteral("bench_admin"));
        if (admin.open())
            admin.execCount(QStringLiteral("DROP DATABASE IF EXISTS ") + settings.database + QStringLiteral(" WITH (FORCE)"));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList args = app.arguments();
    // Index 0 is the program name, so any --pg the user gives is at 1 or later, and -1 means
    // absent.
    const int pg = args.indexOf(QStringLiteral("--pg"));
    try {
        // The same commands on a week of history first: the times should not grow with the years.
        run(ConnectionSettings::sqliteFile(dir.filePath(QStringLiteral("week.db"))), kWeek, "one week of history");
        if (!args.contains(QStringLiteral("--week")))
            run(ConnectionSettings::sqliteFile(dir.filePath(QStringLiteral("bench.db"))), kYears, "three years of history");
        // Only acts when a value follows --pg.
        if (pg > 0 && pg + 1 < args.size()) {
            // server is destroyed at the end of this block, after run() has closed its connection,
            // which drops the scratch database.
            ScratchPg server(args.at(pg + 1));
            run(server.settings, kWeek, "one week of history");
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
