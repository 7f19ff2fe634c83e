/*
 * Runs and checks the concurrent load. Each worker process picks commands at random by weight,
 * such as new or deleted sheets, issues and intakes on the shared part lines, stock notes,
 * outsourced notes and pay period runs, and runs them on the shared database, counting each
 * outcome in a Tally. A command can write to an optional Journal before it stores anything: the
 * fingerprints of every record it touches, before and after, and then its outcome. VerifyJournal
 * later uses that record to compare the database with what the confirmed commands left, and to see
 * that an interrupted command landed whole or not at all. PrepareLoad must run before the workers
 * start, and CheckAfterLoad runs after them on the merged tally. Tally::lines and Tally::add carry
 * counts between processes as tab-separated text.
 */
#include "workload.h"

#include "app/shared/numbering.h"
#include "data/objects/outsourcing.h"
#include "data/objects/partline.h"
#include "data/objects/stocknote.h"
#include "data/objects/tasksheet.h"
#include "data/objects/wages.h"
#include "data/schema/installer.h"
#include "generator/invariants.h"
#include "platform/core/error.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <functional>
#include <random>

namespace pm::load {

namespace {

// Every command runs with these settings, and their operatorName is also written as the maker of
// each document.
const ProductionSettings kSettings{0, 0, QStringLiteral("admin")};
// The demo workshop's people: in-house workers, and the heat treatment shop outside.
const QStringList kWorkers{QStringLiteral("张建国"), QStringLiteral("李明"), QStringLiteral("王海涛"),
                           QStringLiteral("刘志强"), QStringLiteral("陈晓东")};
const QString kUnit = QStringLiteral("宏达热处理厂");
// Only lines with this process code take outsourced notes; newOutsourcedNote and outsideLine
// select lines by it.
const QString kOutsideProcess = QStringLiteral("06");
// A few items and batches in one warehouse, so stock-outs often find too little.
const QList<int> kScarceItems{9, 10, 11};
// PrepareLoad stocks each of the three items in each of these three batches, which makes 9 opening
// lines of 10 each.
const QStringList kBatches{QString(), QStringLiteral("A"), QStringLiteral("B")};
constexpr int kWarehouse = 1;
// Items with a route (its lines are made from it) and one without (a sheet without lines).
const QList<std::pair<int, int>> kRoutedItems{{6, 2}, {7, 3}};
constexpr int kItemWithoutRoute = 8;
// The open sheets every client works on.
constexpr int kSharedSheets = 4;
// A line holds at most this many issues or intakes; then the first ones go again.
constexpr int kRowsPerLine = 8;
constexpr int kNumberWidth = 4;

QString num(double v) { return QString::number(roundTo(v, 4), 'f', 4); }

// ---- what a command leaves behind, by key, as one comparable text ("-": nothing)

QString rowsFingerprint(Db& db, const QString& table, const QString& qty, const QString& where, const QVariant& id)
{
    // Gives "count/sum" for the rows whose key column equals id. coalesce makes an empty set read
    // "0/0.0000" and never null.
    QSqlQuery q = db.exec(QStringLiteral("select count(*), coalesce(sum(%2),0) from %1 where %3=?").arg(table, qty, where), {id});
    q.next();
    const QString out = QStringLiteral("%1/%2").arg(q.value(0).toInt()).arg(num(toNumber(q.value(1))));
    q.finish();
    return out;
}

QString lineFingerprint(int issues, double issued, int intakes, double good)
{
    return QStringLiteral("i=%1/%2,r=%3/%4").arg(issues).arg(num(issued)).arg(intakes).arg(num(good));
}

// The key is a two-character prefix followed by a name. N: is a stock note by number, S: a sheet
// by number with its line count, W: an outsourced note by number, L: a part line by ID with its
// issues and intakes, and P: a pay period by autoid with its state. A missing record gives "-".
// Each form must match what notePrint, partLinePrint or lineFingerprint predict; for example, 2
// issues totalling 3 and 1 intake with 2 good gives "i=2/3.0000,r=1/2.0000".
QString Fingerprint(Db& db, const QString& key)
{
    const QString kind = key.left(2);
    const QString name = key.mid(2);
    if (kind == QLatin1String("N:")) {
        const QVariant id = db.scalar(QStringLiteral("select ID from dbjl where djbh=?"), {name});
        return id.isValid() ? QStringLiteral("n=") + rowsFingerprint(db, QStringLiteral("dbjlsub"), QStringLiteral("sub_wpsl"),
                                                                     QStringLiteral("sub_id"), id)
                            : QStringLiteral("-");
    }
    if (kind == QLatin1String("S:")) {
        const QVariant id = db.scalar(QStringLiteral("select ID from SC_RWD where RWDH=?"), {name});
        return id.isValid() ? QStringLiteral("lines=%1").arg(
                                  db.scalar(QStringLiteral("select count(*) from SC_RWDSUB where SUB_FID=?"), {id}).toInt())
                            : QStringLiteral("-");
    }
    if (kind == QLatin1String("W:")) {
        const QVariant id = db.scalar(QStringLiteral("select ID from WH_LL where DJBH=?"), {name});
        return id.isValid() ? QStringLiteral("n=") + rowsFingerprint(db, QStringLiteral("SC_LLD"), QStringLiteral("SUB_LLSL"),
                                                                     QStringLiteral("wh_fid"), id)
                            : QStringLiteral("-");
    }
    if (kind == QLatin1String("L:")) {
        const int id = name.toInt();
        if (!db.scalar(QStringLiteral("select ID from SC_RWDSUB where ID=?"), {id}).isValid())
            return QStringLiteral("-");
        return QStringLiteral("i=") + rowsFingerprint(db, QStringLiteral("SC_LLD"), QStringLiteral("SUB_LLSL"), QStringLiteral("SUB_FID"), id)
               + QStringLiteral(",r=")
               + rowsFingerprint(db, QStringLiteral("SC_RKD"), QStringLiteral("SUB_ZPSL"), QStringLiteral("SUB_FID"), id);
    }
    if (kind == QLatin1String("P:")) {
        const QVariant state = db.scalar(QStringLiteral("select djzt from sys_yj where autoid=?"), {name.toInt()});
        return state.isValid() ? QStringLiteral("djzt=%1").arg(state.toInt()) : QStringLiteral("-");
    }
    throw Error(QStringLiteral("错误:journal key ") + key);
}

// Works out from a note in memory the same "n=count/sum" that the N: fingerprint reads after the
// note is stored.
QString notePrint(const StockNote& n)
{
    double q = 0;
    for (const StockNoteLine& l : n.lines)
        q += l.quantity;
    return QStringLiteral("n=%1/%2").arg(n.lines.size()).arg(num(q));
}

// The in-memory counterpart of the L: fingerprint, used to predict what storing the line should
// leave behind.
QString partLinePrint(const PartLine& l)
{
    double issued = 0, good = 0;
    for (const PartIssue& i : l.issues)
        issued += i.qty;
    for (const PartIntake& r : l.intakes)
        good += r.good;
    return lineFingerprint(int(l.issues.size()), issued, int(l.intakes.size()), good);
}

// One record a command touches: its Fingerprint key and its fingerprints before and after, where
// "-" means absent.
struct Change {
    QString key, before, after;
};

// Each command's intent is written before it commits and its outcome after, each line flushed
// to the file at once, so a client killed at any moment leaves what it confirmed behind.
class Journal {
public:
    // An empty path leaves the file closed, and every later call then does nothing. A path that
    // cannot be opened for appending throws and ends the worker. Appending means that reusing a
    // file adds to what it already holds.
    explicit Journal(const QString& path) : file_(path)
    {
        if (!path.isEmpty() && !file_.open(QIODevice::WriteOnly | QIODevice::Append))
            throw Error(QStringLiteral("错误:cannot write the journal ") + path);
    }
    bool on() const { return file_.isOpen(); }
    // Writes "begin", a sequence number counting up from 1, the kind, and then one
    // key/before/after triple for each change, all separated by tabs.
    void begin(const QString& kind, const QList<Change>& changes)
    {
        if (!on())
            return;
        QStringList f{QStringLiteral("begin"), QString::number(++seq_), kind};
        for (const Change& c : changes)
            f << c.key << c.before << c.after;
        write(f);
        pending_ = true;
    }
    // Writes an outcome only while a begin is waiting for one. attempt calls this after every
    // command, so a command that returns or fails before its begin leaves no outcome line.
    void end(bool done)
    {
        if (!on() || !pending_)
            return;
        pending_ = false;
        write({done ? QStringLiteral("done") : QStringLiteral("refused"), QString::number(seq_)});
    }

private:
    // Flushing after every line hands it on at once, so a process that is killed keeps everything
    // it wrote before the kill.
    void write(const QStringList& fields)
    {
        file_.write((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
        file_.flush();
    }
    QFile file_;
    int seq_ = 0;
    bool pending_ = false;
};

// ---- reading what the commands change

PartLine loadPartLine(Db& db, int lineId)
{
    // The line row is read through TSC_RWDSUB and converted by PartLine::Of. Then its issues come
    // from SC_LLD and its intakes from SC_RKD, both in ID order. If another client deleted the
    // line in the meantime, the not-found Error is thrown.
    TSC_RWDSUB stored(db, kSettings);
    stored.LoadById(lineId);
    if (!stored.Found)
        throw Error(QStringLiteral("错误:记录不存在或已被删除"));
    PartLine in = PartLine::Of(stored);
    QSqlQuery q = db.exec(QStringLiteral("select SUB_CZY, SUB_FLRQ, SUB_LLSL, SUB_BZ, sub_zl, wh_fid, sub_flrq1 from SC_LLD "
                                         "where SUB_FID=? order by ID"), {lineId});
    while (q.next())
        in.issues.push_back({q.value(0).toString(), toDate(q.value(1)), toNumber(q.value(2)), q.value(3).toString(),
                             toNumber(q.value(4)), q.value(5).toInt(), toDateTime(q.value(6))});
    q.finish();
    // A query object of its own: one given a new statement would drop the new rows on the PostgreSQL driver.
    QSqlQuery r0 = db.exec(QStringLiteral("select ID, SUB_CZY, SUB_RKRQ, SUB_ZPSL, SUB_HYPSL, SUB_PFSL, sub_cztksl, SUB_BZ, sub_rkrq1, "
                               "sub_ljsj, sub_zl, sub_jqdj, sub_pfkk from SC_RKD where SUB_FID=? order by ID"), {lineId});
    while (r0.next()) {
        // An alias so that this loop reads the same way as the issues loop above.
        const QSqlQuery& q = r0;
        PartIntake r;
        r.id = q.value(0).toInt();
        r.worker = q.value(1).toString();
        r.date = toDate(q.value(2));
        r.good = toNumber(q.value(3));
        r.reusable = toNumber(q.value(4));
        r.scrap = toNumber(q.value(5));
        r.materialReturn = toNumber(q.value(6));
        r.note = q.value(7).toString();
        r.secondDate = toDateTime(q.value(8));
        r.hours = toNumber(q.value(9));
        r.weight = toNumber(q.value(10));
        r.rate = toNumber(q.value(11));
        r.scrapDeduction = toNumber(q.value(12));
        in.intakes.push_back(r);
    }
    return in;
}

// The header comes from dbjl and the lines from dbjlsub in autoid order. A missing header throws
// the same not-found Error as a missing part line.
StockNote loadStockNote(Db& db, int id)
{
    StockNote n;
    QSqlQuery q = db.exec(QStringLiteral("select DJLX, DWID, DJRQ, djbh, bz, zdr, ckid from dbjl where ID=?"), {id});
    if (!q.next())
        throw Error(QStringLiteral("错误:记录不存在或已被删除"));
    n.id = id;
    n.type = q.value(0).toInt();
    n.unit = q.value(1).toInt();
    n.date = toDate(q.value(2));
    n.number = q.value(3).toString();
    n.remark = q.value(4).toString();
    n.maker = q.value(5).toString();
    n.warehouse = q.value(6).toInt();
    q.finish();
    QSqlQuery l = db.exec(QStringLiteral("select sub_wpid, sub_wpsl, sub_wpdj, sub_wpje, sub_fzsl, sub_scph, sub_a1, sub_bz from dbjlsub "
                                         "where sub_id=? order by autoid"), {id});
    while (l.next())
        n.lines.push_back({l.value(0).toInt(), toNumber(l.value(1)), toNumber(l.value(2)), toNumber(l.value(3)),
                           toNumber(l.value(4)), l.value(5).toString(), l.value(6).toString(), l.value(7).toString()});
    return n;
}

// Collects the first column of every result row as an int.
QList<int> ids(Db& db, const QString& sql, const QVariantList& binds = {})
{
    QList<int> out;
    QSqlQuery q = db.exec(sql, binds);
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

// The open sheets with lines every client shares: the oldest ones.
const QString kSharedSheetSql = QStringLiteral(
    "select ID from SC_RWD w where coalesce(wgzt,0)=0 and exists (select 1 from SC_RWDSUB s where s.SUB_FID=w.ID) "
    "order by ID limit %1").arg(kSharedSheets);

// ---- one client

class Worker {
public:
    // The seed fixes the sequence of random choices. The outcomes still depend on what the other
    // clients do at the same time.
    Worker(Db& db, const WorkerOptions& o) : db_(db), rng_(o.seed), journal_(o.journal) {}

    // today_ is read from the server once, so every command in a run uses the same date. The
    // weights add up to 82, so line.issue is picked 14 times in 82 and each wages command 2 times
    // in 82. Time is only checked between commands, so a run can go over by one command.
    Tally run(double seconds)
    {
        today_ = db_.serverDate();
        const QList<std::pair<QString, std::function<void()>>> mix{
            {QStringLiteral("sheet.new"), [this] { newSheet(); }},
            {QStringLiteral("sheet.delete"), [this] { deleteSheet(); }},
            {QStringLiteral("line.issue"), [this] { onLine(Edit::Issue); }},
            {QStringLiteral("line.intake"), [this] { onLine(Edit::Intake); }},
            {QStringLiteral("line.resave"), [this] { onLine(Edit::None); }},
            {QStringLiteral("stock.in"), [this] { newStockNote(13); }},
            {QStringLiteral("stock.out"), [this] { newStockNote(23); }},
            {QStringLiteral("stock.resave"), [this] { resaveStockNote(); }},
            {QStringLiteral("stock.delete"), [this] { deleteStockNote(); }},
            {QStringLiteral("outsourced.new"), [this] { newOutsourcedNote(); }},
            {QStringLiteral("outsourced.delete"), [this] { deleteOutsourcedNote(); }},
            {QStringLiteral("wages.process"), [this] { onPeriod(true); }},
            {QStringLiteral("wages.reverse"), [this] { onPeriod(false); }},
        };
        // The weights are listed in the same order as the entries of mix.
        const std::vector<int> weights{8, 3, 14, 12, 4, 10, 10, 5, 4, 5, 3, 2, 2};
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < qint64(seconds * 1000)) {
            const auto& [kind, body] = mix[pick(rng_)];
            attempt(kind, body);
        }
        return tally_;
    }

private:
    enum class Edit { None, Issue, Intake };

    // Returns 0 to n-1, which is why every caller checks that its list is not empty first.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    template <typename T> const T& any(const QList<T>& list) { return list[below(int(list.size()))]; }

    // A command that returns normally counts as done, including one that found nothing to do. An
    // Error with a refusal message is counted by kind and by its exact text. Any other Error is
    // listed as unexpected, with the time it took.
    void attempt(const QString& kind, const std::function<void()>& body)
    {
        QElapsedTimer took;
        took.start();
        try {
            body();
            journal_.end(true);
            ++tally_.done[kind];
        } catch (const Error& e) {
            journal_.end(false);
            if (IsRefusal(e.text())) {
                ++tally_.refused[kind];
                ++tally_.refusals[kind][e.text()];
            } else {
                tally_.unexpected << QStringLiteral("%1 (after %2 ms): %3").arg(kind).arg(took.elapsed()).arg(e.text());
            }
        }
    }

    // Drawn in its own transaction before the command, as the entry screens do when a new
    // document opens, so the journal names the document before the command runs.
    QString draw(const QString& key)
    {
        // The number is recorded even if the command later fails, so CheckAfterLoad sees every
        // number that was handed out.
        const QString number = NextDocumentNumber(db_, key, kNumberWidth);
        tally_.drawn << number;
        return number;
    }

    void newSheet()
    {
        // Seven new sheets in ten get a route.
        const bool routed = below(10) < 7;
        const auto [item, route] = routed ? any(kRoutedItems) : std::pair{kItemWithoutRoute, 0};
        const QString number = draw(QStringLiteral("RWDH"));
        // The journal expects one line for each row of the route counted here; a sheet without a
        // route expects "lines=0".
        const int steps = route ? db_.scalar(QStringLiteral("select count(*) from JC_GXGY where GY_fID=?"), {route}).toInt() : 0;
        journal_.begin(QStringLiteral("sheet.new"), {{QStringLiteral("S:") + number, QStringLiteral("-"),
                                                      QStringLiteral("lines=%1").arg(steps)}});
        // The sheet and its lines from the route commit together.
        Transaction tx(db_);
        TSC_RWD s(db_, kSettings);
        s.CreateNew();
        s.setRWDH(number);
        s.setXDRQ(today_);
        s.setWPID(item);
        s.setGYLXID(route);
        s.setJLSL(between(5, 50));
        s.setJLKSRQ(today_);
        s.setJLJSRQ(today_.addDays(10));
        s.setwgzt(0);
        s.setZT(0);
        s.setzdy(kSettings.operatorName);
        s.Save();
        s.GenerateLinesFromRoute();
        tx.commit();
    }

    void deleteSheet()
    {
        QList<int> empty = ids(db_, QStringLiteral("select ID from SC_RWD w where not exists "
                                                   "(select 1 from SC_RWDSUB s where s.SUB_FID=w.ID) order by ID desc limit 10"));
        // Now and then one with lines, which is refused.
        if (empty.isEmpty() || below(5) == 0)
            empty = ids(db_, kSharedSheetSql);
        if (empty.isEmpty())
            return;
        TSC_RWD s(db_, kSettings);
        s.LoadById(any(empty));
        // A sheet deleted by another client between the listing and this load ends up here.
        if (!s.Found)
            throw Error(QStringLiteral("错误:记录不存在或已被删除"));
        const QString key = QStringLiteral("S:") + s.RWDH();
        journal_.begin(QStringLiteral("sheet.delete"), {{key, Fingerprint(db_, key), QStringLiteral("-")}});
        s.Delete();
    }

    // Lines of the outside process are booked to the outside unit; other lines go to a random
    // in-house worker.
    QString workerFor(const PartLine& l) { return l.outsourced ? kUnit : any(kWorkers); }

    void onLine(Edit edit)
    {
        // Only the shared sheets are used, so the clients keep colliding on the same lines.
        const QList<int> sheets = ids(db_, kSharedSheetSql);
        if (sheets.isEmpty())
            return;
        const int sheet = any(sheets);
        // The sheet first, as every command on its lines, then what the line holds now: the
        // rows read are the rows replaced.
        Transaction tx(db_);
        db_.lockRow(QStringLiteral("SC_RWD"), QStringLiteral("ID"), sheet);
        const QList<int> lines = ids(db_, QStringLiteral("select ID from SC_RWDSUB where SUB_FID=? order by ID"), {sheet});
        if (lines.isEmpty())
            return;
        PartLine line = loadPartLine(db_, any(lines));
        const QString key = QStringLiteral("L:%1").arg(line.id);
        const QString before = partLinePrint(line);
        // When the line holds 8 or more issues and one of them has no outsourcing note, the first
        // such issue is removed. Otherwise an issue of 1 to 5 is added, so a full line made only
        // of note issues still grows. Edit::None stores the line unchanged, so its before and
        // after are equal.
        if (edit == Edit::Issue) {
            // The first issue of the line's own that is not a note's goes when the line is full.
            auto own = std::find_if(line.issues.begin(), line.issues.end(), [](const PartIssue& i) { return i.outsourcingNote == 0; });
            if (line.issues.size() >= size_t(kRowsPerLine) && own != line.issues.end())
                line.issues.erase(own);
            else
                line.issues.push_back({workerFor(line), today_, double(between(1, 5)), QString(), 0, 0, {}});
        } else if (edit == Edit::Intake) {
            // When the line holds 8 intakes, the oldest one is removed. Otherwise a new intake of
            // 0 to 3 good is added. Its scrap is 1 when good is 0, and otherwise 1 one time in
            // four and 0 the rest of the time.
            if (line.intakes.size() >= size_t(kRowsPerLine)) {
                line.intakes.erase(line.intakes.begin());
            } else {
                PartIntake r;
                r.worker = workerFor(line);
                r.date = today_;
                r.good = between(0, 3);
                r.scrap = r.good == 0 ? 1 : below(4) == 0;
                line.intakes.push_back(r);
            }
        }
        // All three edits are journalled under the kind "line", while the tally counts them as
        // line.issue, line.intake and line.resave.
        journal_.begin(QStringLiteral("line"), {{key, before, partLinePrint(line)}});
        StorePartLine(db_, kSettings, line);
        tx.commit();
    }

    // Type 13 is stock.in and takes 1 to 4; any other type takes up to 6, so stock-outs outrun
    // stock-ins. The price is always 5, so a quantity of 3 gives an amount of 15.
    StockNoteLine stockLine(int type)
    {
        StockNoteLine l;
        l.item = any(kScarceItems);
        l.batch = any(kBatches);
        l.quantity = between(1, type == 13 ? 4 : 6);
        l.price = 5;
        l.amount = l.quantity * l.price;
        return l;
    }

    void newStockNote(int type)
    {
        StockNote n;
        n.type = type;
        n.warehouse = kWarehouse;
        n.date = today_;
        n.maker = kSettings.operatorName;
        n.number = draw(type == 13 ? QStringLiteral("ck_qtrkd") : QStringLiteral("ck_qtckd"));
        for (int k = between(1, 3); k > 0; --k)
            n.lines.push_back(stockLine(type));
        journal_.begin(QStringLiteral("stock.new"), {{QStringLiteral("N:") + n.number, QStringLiteral("-"), notePrint(n)}});
        StoreStockNote(db_, n);
    }

    QList<int> recentNotes(const QString& table)
    {
        // Returns the 20 highest IDs in the given table.
        return ids(db_, QStringLiteral("select ID from %1 order by ID desc limit 20").arg(table));
    }

    void resaveStockNote()
    {
        const QList<int> notes = recentNotes(QStringLiteral("dbjl"));
        if (notes.isEmpty())
            return;
        // A note deleted since the listing throws the not-found Error.
        StockNote n = loadStockNote(db_, any(notes));
        if (n.lines.empty())
            return;
        StockNoteLine& l = n.lines[size_t(below(int(n.lines.size())))];
        // The quantity moves by -2 to +2 and never falls below 1: a line of 2 moved by -2 becomes
        // 1.
        l.quantity = std::max(1.0, l.quantity + between(-2, 2));
        l.amount = l.quantity * l.price;
        const QString key = QStringLiteral("N:") + n.number;
        journal_.begin(QStringLiteral("stock.resave"), {{key, Fingerprint(db_, key), notePrint(n)}});
        StoreStockNote(db_, n);
    }

    void deleteStockNote()
    {
        const QList<int> notes = recentNotes(QStringLiteral("dbjl"));
        if (notes.isEmpty())
            return;
        const int id = any(notes);
        const QString key = QStringLiteral("N:") + db_.scalar(QStringLiteral("select djbh from dbjl where ID=?"), {id}).toString();
        journal_.begin(QStringLiteral("stock.delete"), {{key, Fingerprint(db_, key), QStringLiteral("-")}});
        DeleteStockNote(db_, id);
    }

    // The outside process's line of a sheet, its fingerprint and the one a change makes.
    Change outsideLine(int sheet, int issuesMore, double qtyMore)
    {
        const int line = db_.scalar(QStringLiteral("select ID from SC_RWDSUB where SUB_FID=? and SUB_GXBH=? order by ID limit 1"),
                                    {sheet, kOutsideProcess}).toInt();
        PartLine l = loadPartLine(db_, line);
        const QString before = partLinePrint(l);
        double issued = 0, good = 0;
        for (const PartIssue& i : l.issues)
            issued += i.qty;
        for (const PartIntake& r : l.intakes)
            good += r.good;
        return {QStringLiteral("L:%1").arg(line), before,
                lineFingerprint(int(l.issues.size()) + issuesMore, issued + qtyMore, int(l.intakes.size()), good)};
    }

    // The sheets are the oldest open ones that have an outside line. takeAt gives 1 or 2 different
    // sheets, each issued 1 to 3, and the W: entry predicts the totals: lines of 1 and 3 give
    // "n=2/4.0000".
    void newOutsourcedNote()
    {
        QList<int> sheets = ids(db_, QStringLiteral("select w.ID from SC_RWD w where coalesce(w.wgzt,0)=0 and exists "
                                                    "(select 1 from SC_RWDSUB s where s.SUB_FID=w.ID and s.SUB_GXBH=?) "
                                                    "order by w.ID limit %1").arg(kSharedSheets), {kOutsideProcess});
        if (sheets.isEmpty())
            return;
        OutsourcedNote note;
        note.djbh = draw(QStringLiteral("wh_ckd"));
        note.djrq = today_;
        note.gxbh = kOutsideProcess;
        note.dwmc = kUnit;
        note.jhrq = today_.addDays(7);
        note.zdy = kSettings.operatorName;
        std::vector<OutsourcedNoteLine> lines;
        QList<Change> changes;
        double total = 0;
        for (int k = between(1, 2); k > 0 && !sheets.isEmpty(); --k) {
            const int sheet = sheets.takeAt(below(int(sheets.size())));
            OutsourcedNoteLine l;
            l.sheetId = sheet;
            QSqlQuery q = db_.exec(QStringLiteral("select RWDH, WPID from SC_RWD where ID=?"), {sheet});
            q.next();
            l.rwdh = q.value(0).toString();
            l.wpid = q.value(1).toInt();
            q.finish();
            l.flrq = today_;
            l.llsl = between(1, 3);
            total += l.llsl;
            lines.push_back(l);
            changes << outsideLine(sheet, 1, l.llsl);
        }
        changes.prepend({QStringLiteral("W:") + note.djbh, QStringLiteral("-"),
                         QStringLiteral("n=%1/%2").arg(lines.size()).arg(num(total))});
        journal_.begin(QStringLiteral("outsourced.new"), changes);
        StoreOutsourcedNote(db_, kSettings, note, lines);
    }

    void deleteOutsourcedNote()
    {
        const QList<int> notes = recentNotes(QStringLiteral("WH_LL"));
        if (notes.isEmpty())
            return;
        const int id = any(notes);
        const QString key = QStringLiteral("W:") + db_.scalar(QStringLiteral("select DJBH from WH_LL where ID=?"), {id}).toString();
        QList<Change> changes{{key, Fingerprint(db_, key), QStringLiteral("-")}};
        // The note's issue rows are grouped by SUB_ZID, which is passed to outsideLine as the
        // sheet, so each outside line is expected to lose that many rows and that much quantity.
        QSqlQuery q = db_.exec(QStringLiteral("select SUB_ZID, count(*), sum(SUB_LLSL) from SC_LLD where wh_fid=? group by SUB_ZID"), {id});
        QList<std::tuple<int, int, double>> perSheet;
        while (q.next())
            perSheet.append({q.value(0).toInt(), q.value(1).toInt(), toNumber(q.value(2))});
        q.finish();
        for (const auto& [sheet, n, qty] : perSheet)
            changes << outsideLine(sheet, -n, -qty);
        journal_.begin(QStringLiteral("outsourced.delete"), changes);
        DeleteOutsourcedNote(db_, kSettings, id);
    }

    void onPeriod(bool process)
    {
        // Uses the first pay period that covers today. Processing expects djzt=1 and reversing
        // expects djzt=0; if the period is already in that state, before equals after.
        const QVariant id = db_.scalar(QStringLiteral("select autoid from sys_yj where qsrq<=? and jsrq>=? order by autoid limit 1"),
                                       {today_, today_});
        if (!id.isValid())
            return;
        const QString key = QStringLiteral("P:%1").arg(id.toInt());
        journal_.begin(process ? QStringLiteral("wages.process") : QStringLiteral("wages.reverse"),
                       {{key, Fingerprint(db_, key), QStringLiteral("djzt=%1").arg(process ? 1 : 0)}});
        process ? ProcessPayPeriod(db_, id.toInt()) : ReversePayPeriod(db_, id.toInt());
    }

    Db& db_;
    std::mt19937 rng_;
    Journal journal_;
    Tally tally_;
    QDate today_;
};

} // namespace

// ---- tally

QStringList Tally::lines() const
{
    // Writes one tab-separated record per line. Refused totals are not written, because add
    // rebuilds them from the refusal lines, and newlines in messages become spaces so each record
    // stays on one line.
    QStringList out;
    for (auto it = done.begin(); it != done.end(); ++it)
        out << QStringLiteral("done\t%1\t%2").arg(it.key()).arg(it.value());
    for (auto it = refusals.begin(); it != refusals.end(); ++it)
        for (auto m = it->begin(); m != it->end(); ++m)
            out << QStringLiteral("refusal\t%1\t%2\t%3").arg(it.key()).arg(m.value()).arg(QString(m.key()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    for (const QString& u : unexpected)
        out << QStringLiteral("unexpected\t") + QString(u).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const QString& n : drawn)
        out << QStringLiteral("drawn\t") + n;
    return out;
}

// Adds into the counters. Lines with an unknown tag or the wrong number of fields are skipped. An
// unexpected message is joined back together with spaces, and drawn numbers are kept with their
// duplicates for CheckAfterLoad.
void Tally::add(const QStringList& lines)
{
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f[0] == QLatin1String("done") && f.size() == 3)
            done[f[1]] += f[2].toInt();
        else if (f[0] == QLatin1String("refusal") && f.size() == 4) {
            refused[f[1]] += f[2].toInt();
            refusals[f[1]][f[3]] += f[2].toInt();
        } else if (f[0] == QLatin1String("unexpected") && f.size() >= 2)
            unexpected << f.mid(1).join(QLatin1Char(' '));
        else if (f[0] == QLatin1String("drawn") && f.size() == 2)
            drawn << f[1];
    }
}

// Text counts as a refusal when it has at least one CJK ideograph and none of the database words,
// matched without case. A Chinese message that also contains "deadlock" is therefore unexpected.
bool IsRefusal(const QString& text)
{
    // The database's own words are English; a rule's message is the system's own Chinese.
    static const QRegularExpression dbWords(
        QStringLiteral("deadlock|locked|busy|duplicate|unique|constraint|violat|serializ|syntax|connection|no such|does not exist"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    return chinese.match(text).hasMatch() && !dbWords.match(text).hasMatch();
}

// ---- before and after a run

void PrepareLoad(Db& db)
{
    // With no tables the schema is created; with tables but no items the demo data is loaded;
    // otherwise nothing is installed.
    SchemaInstaller installer(db);
    if (db.tableNames().isEmpty())
        installer.create(true);
    else if (db.scalar(QStringLiteral("select count(*) from JC_WPINFO")).toInt() == 0)
        installer.loadDemo();
    const QDate today = db.serverDate();
    // When no period covers today, one is added from the first to the last day of this month. The
    // last day is the first of the month plus one month, minus one day.
    if (!db.scalar(QStringLiteral("select autoid from sys_yj where qsrq<=? and jsrq>=?"), {today, today}).isValid())
        StorePayPeriod(db, 0, QDate(today.year(), today.month(), 1),
                       QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1));
    Transaction tx(db);
    // Tops the shared sheets up to 4, taking the routed items in turn: with one sheet already
    // there, n starts at 1 and takes kRoutedItems[1].
    for (int n = ids(db, kSharedSheetSql).size(); n < kSharedSheets; ++n) {
        const auto [item, route] = kRoutedItems[n % kRoutedItems.size()];
        TSC_RWD s(db, kSettings);
        s.CreateNew();
        s.setRWDH(NextDocumentNumber(db, QStringLiteral("RWDH"), kNumberWidth));
        s.setXDRQ(today);
        s.setWPID(item);
        s.setGYLXID(route);
        s.setJLSL(100);
        s.setJLKSRQ(today);
        s.setJLJSRQ(today.addDays(30));
        s.setwgzt(0);
        s.setzdy(kSettings.operatorName);
        s.Save();
        s.GenerateLinesFromRoute();
    }
    // Opening stock is added only when dbjl is empty: 3 items times 3 batches, 10 of each at 5,
    // for an amount of 50.
    if (db.scalar(QStringLiteral("select count(*) from dbjl")).toInt() == 0) {
        StockNote n;
        n.warehouse = kWarehouse;
        n.date = today;
        n.maker = kSettings.operatorName;
        n.number = NextDocumentNumber(db, QStringLiteral("ck_qtrkd"), kNumberWidth);
        for (int item : kScarceItems)
            for (const QString& batch : kBatches)
                n.lines.push_back({item, 10, 5, 50, 0, batch, {}, {}});
        StoreStockNote(db, n);
    }
    // All the sheets and the opening note commit together.
    tx.commit();
}

Tally RunWorker(Db& db, const WorkerOptions& options)
{
    return Worker(db, options).run(options.seconds);
}

// Returns one message for each problem: failed invariants, negative quantities on lines, counters
// behind numbers already used, and numbers drawn twice.
QStringList CheckAfterLoad(Db& db, const QStringList& drawnNumbers)
{
    QStringList out;
    for (const InvariantFailure& f : CheckInvariants(db))
        out << QStringLiteral("%1: %2").arg(f.name).arg(f.count);
    const qint64 negative = db.scalar(QStringLiteral(
        "select count(*) from SC_RWDSUB where SUB_TLSL<0 or SUB_ZPSL<0 or SUB_HYPSL<0 or SUB_PFSL<0 or sub_cztksl<0")).toLongLong();
    if (negative)
        out << QStringLiteral("工序行的数量为负: %1").arg(negative);
    // A counter behind a number in use would hand that number out again.
    const struct { const char* key; const char* table; const char* column; } numbered[]{
        {"RWDH", "SC_RWD", "RWDH"}, {"ck_qtrkd", "dbjl", "djbh"}, {"ck_qtckd", "dbjl", "djbh"}, {"wh_ckd", "WH_LL", "DJBH"}};
    for (const auto& n : numbered) {
        // Counts the documents whose number has the counter's prefix and the first 8 characters of
        // its value, has the same length as prefix plus value, and sorts after it. Because the
        // lengths are equal, this text comparison orders the numbers as values.
        const qint64 ahead = db.scalar(QStringLiteral("select count(*) from %1 d join xt_js c on c.js_tb=? "
                                                      "where d.%2 like c.js_zy || substr(c.js_hm,1,8) || '%' "
                                                      "and length(d.%2)=length(c.js_zy || c.js_hm) and d.%2 > c.js_zy || c.js_hm")
                                           .arg(QLatin1String(n.table), QLatin1String(n.column)),
                                       {QLatin1String(n.key)}).toLongLong();
        if (ahead)
            out << QStringLiteral("编号计数器落后于已用的编号 %1: %2").arg(QLatin1String(n.key)).arg(ahead);
    }
    QHash<QString, int> seen;
    // A report is made only when the count reaches 2, so a number drawn three times is reported
    // once.
    for (const QString& number : drawnNumbers)
        if (++seen[number] == 2)
            out << QStringLiteral("单据编号发出了两次: ") + number;
    return out;
}

// Replays the journal and compares it with the database.
QStringList VerifyJournal(Db& db, const QString& journalFile)
{
    QFile f(journalFile);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("no journal: ") + journalFile};
    QHash<QString, QString> expected;       // key -> what the confirmed commands left
    QList<Change> pending;                  // at the end: the command the client died in
    QString pendingKind;
    // The empty piece after the final newline has no known tag and is ignored.
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(raw).split(QLatin1Char('\t'));
        if (fields[0] == QLatin1String("begin") && fields.size() >= 3) {
            pending.clear();
            pendingKind = fields[2];
            // Only complete triples are read.
            for (int k = 3; k + 2 < fields.size(); k += 3)
                pending.append({fields[k], fields[k + 1], fields[k + 2]});
            // Only the first before of a key is kept as its starting state; after that, confirmed
            // afters replace it.
            for (const Change& c : pending)
                if (!expected.contains(c.key))
                    expected.insert(c.key, c.before);
        } else if (fields[0] == QLatin1String("done")) {
            for (const Change& c : pending)
                expected.insert(c.key, c.after);
            pending.clear();
        } else if (fields[0] == QLatin1String("refused")) {
            pending.clear();
        }
        // A line cut off by the kill is no record.
    }
    QStringList out;
    QHash<QString, bool> inOpen;
    // Keys of the interrupted command are left out of the first pass and checked as a group below.
    for (const Change& c : pending)
        inOpen.insert(c.key, true);
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (inOpen.contains(it.key()))
            continue;
        const QString now = Fingerprint(db, it.key());
        if (now != it.value())
            out << QStringLiteral("%1 is %2, the journal says %3").arg(it.key(), now, it.value());
    }
    // The interrupted command: all of it or nothing of it.
    if (!pending.isEmpty()) {
        bool allBefore = true, allAfter = true;
        QStringList seen;
        for (const Change& c : pending) {
            const QString now = Fingerprint(db, c.key);
            // A key counts as before when it still holds the last confirmed state, or the
            // command's own before if no earlier command confirmed it.
            allBefore = allBefore && now == expected.value(c.key, c.before);
            allAfter = allAfter && now == c.after;
            seen << QStringLiteral("%1 %2 (before %3, after %4)").arg(c.key, now, expected.value(c.key, c.before), c.after);
        }
        if (!allBefore && !allAfter)
            out << QStringLiteral("%1 left half done: %2").arg(pendingKind, seen.join(QStringLiteral("; ")));
    }
    return out;
}

} // namespace pm::load
