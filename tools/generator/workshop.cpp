/*
 * Fills an empty document set with a synthetic history of a machining workshop: master data, task
 * sheets with their process lines, issues, intakes, wages, stock notes and processing cards, all
 * inside one transaction. Master data is built on the client with seeded random draws and written
 * through Bulk; the documents are derived in SQL by INSERT ... SELECT from gen_ work tables, with
 * rnd and pick drawing reproducible numbers from the seed stored in gen_p. After statistics and
 * roll-ups the generator runs CheckInvariants and throws before committing if any rule fails.
 */
#include "workshop.h"

#include "data/objects/issues.h"
#include "invariants.h"
#include "platform/core/error.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace pm {

namespace {

using namespace Qt::StringLiterals;

// Rows collected on the client and written a few hundred per bound statement.
class Bulk {
public:
    Bulk(Db& db, QString table, QStringList columns) : db_(db), table_(std::move(table)), columns_(std::move(columns)) {}
    // Whatever is still buffered is written when the object goes out of scope, and the destructor
    // may throw; several callers close a block on purpose so the rows exist before the statements
    // that read that table.
    ~Bulk() noexcept(false) { flush(); }
    void add(const QVariantList& row)
    {
        binds_ += row;
        // Every 200 rows the buffer goes out as one statement, so a statement never binds more
        // than 200 times the column count values.
        if (++rows_ == 200)
            flush();
    }
    void flush()
    {
        // An empty buffer writes nothing, so an explicit flush followed by the destructor's flush
        // sends no second statement.
        if (rows_ == 0)
            return;
        // One placeholder group per buffered row, e.g. three columns and two rows give values
        // (?,?,?),(?,?,?); each added row must carry exactly as many values as there are columns,
        // since the binds are one flat list.
        const QString one = u'(' + QStringList(columns_.size(), u"?"_s).join(u',') + u')';
        db_.execCount(u"insert into %1 (%2) values %3"_s.arg(table_, columns_.join(u','), QStringList(rows_, one).join(u',')),
                      binds_);
        binds_.clear();
        rows_ = 0;
    }

private:
    Db& db_;
    QString table_;
    QStringList columns_;
    int rows_ = 0;
    QVariantList binds_;
};

// rightJustified does not truncate, so pad(123, 2) is 123.
QString pad(int v, int width) { return QString::number(v).rightJustified(width, u'0'); }

// A well-mixed number in 0 .. 2^31-2 from an integer expression, the seed (gen_p p) and a salt:
// one multiplicative step, then squared, so neighbouring rows do not follow each other.
QString rnd(const QString& e, int salt)
{
    // The hash is reduced modulo 2^31-1 before it is squared, which keeps the square below 2^62
    // and inside bigint. The same expression with the same salt always gives the same number,
    // which later statements use to repeat a draw; a different salt gives an unrelated one.
    const QString h = u"((cast(%1 as bigint) * 2654435761 + p.seed * 40503 + %2) %% 2147483647)"_s.arg(e).arg(salt);
    // The doubled percent signs are turned into single ones, the SQL modulo operator, only once
    // both arguments are in; h appears twice, so the text grows with every nesting.
    return u"((%1 * %1) %% 2147483647)"_s.arg(h).replace(u"%%"_s, u"%"_s);
}
// 0 .. m-1 (m an SQL expression).
QString pick(const QString& e, int salt, const QString& m) { return u"(%1 % %2)"_s.arg(rnd(e, salt), m); }
// The last w digits of an integer expression, zero-padded.
QString padSql(const QString& e, int w)
{
    // Pads with w zeros and keeps the last w characters: for w = 4, 37 becomes 000037 read from
    // position 3, giving 0037, while 12345 gives 2345.
    return u"substr('%1' || cast(%2 as varchar(12)), length(cast(%2 as varchar(12))) + 1, %3)"_s.arg(QString(w, u'0'), e).arg(w);
}
// A day number kept inside the generated history.
QString cap(const QString& e) { return u"(case when %1 > p.nd - 1 then p.nd - 1 else %1 end)"_s.arg(e); }

// Index order matters: every route starts with index 0 and ends with index 39, and its middle
// steps come from 1 to 34, so indexes 35 to 38 never appear on a route.
const QStringList kProcesses{
    u"下料"_s, u"粗车"_s, u"精车"_s, u"车螺纹"_s, u"铣平面"_s, u"铣槽"_s, u"铣齿"_s, u"钻孔"_s, u"扩孔"_s, u"铰孔"_s,
    u"攻丝"_s, u"镗孔"_s, u"刨削"_s, u"插键槽"_s, u"拉削"_s, u"滚齿"_s, u"插齿"_s, u"剃齿"_s, u"磨外圆"_s, u"磨内孔"_s,
    u"平磨"_s, u"珩磨"_s, u"研磨"_s, u"去毛刺"_s, u"钳工"_s, u"校直"_s, u"焊接"_s, u"热处理"_s, u"调质"_s, u"淬火"_s,
    u"渗碳"_s, u"电镀"_s, u"发黑"_s, u"喷漆"_s, u"清洗"_s, u"装配"_s, u"试压"_s, u"打标"_s, u"包装"_s, u"检验"_s};
// Indexes 27 to 33 are written with whf 1 and no piece wage; middle steps are drawn from 1 up to
// kMiddleEnd inclusive.
constexpr int kFirstOutsourced = 27, kLastOutsourced = 33, kMiddleEnd = 34, kInspection = 39;

// One branch of the item tree: leaves is how many level-3 items it gets, routed whether they
// receive a process route, and names the item names cycled over its leaves.
struct ItemGroup {
    QString prefix, name, unit;
    int leaves;
    bool routed;
    QStringList names;
};

class Generator {
public:
    // rng_ is seeded with size.seed, so the client-side draws repeat for the same seed, and the
    // SQL draws take the same seed through gen_p.
    Generator(Db& db, const WorkshopSize& size, const GenerateProgress& progress)
        : db_(db), size_(size), progress_(progress), rng_(size.seed)
    {
        // Without a last day the history ends yesterday; days_ is at least 7, e.g. years = 1 gives
        // lround(365.25) = 365 days, and first_ is chosen so first_ through last_ spans exactly
        // days_ days.
        last_ = size.lastDay.isValid() ? size.lastDay : QDate::currentDate().addDays(-1);
        days_ = std::max(7, int(std::lround(size.years * 365.25)));
        first_ = last_.addDays(1 - days_);
        clock_.start();
    }

    void run()
    {
        // This runs before the transaction opens, so a database that already holds documents is
        // left untouched; master data may already exist, and new IDs and codes continue after it.
        refuseDocuments();
        Transaction tx(db_);
        // The order is fixed: workTables fills gen_n, gen_k and gen_day, masterData ends with
        // gen_p and the gen_ tables of items, people and places, and every later step joins those.
        workTables();
        masterData();
        // The documents go in with their indexes and the triggers that keep the stock, as a
        // workshop writes them. An index built after the load would have full pages, where
        // the one of a database that grew row by row has room, and every later write into the
        // middle of a full page splits it: the writes timed on it would pay for that.
        production();
        stock();
        cards();
        // Statistics for the rows just written, so the roll-ups, the checks below and the
        // client's first statements are planned for what the tables now hold.
        for (const QString& t : {u"JC_WPINFO"_s, u"JC_GXGY"_s, u"JC_GXDEINFO"_s, u"JC_WHDEINFO"_s, u"JC_RYINFO"_s, u"SC_RWD"_s,
                                 u"SC_RWDSUB"_s, u"SC_LLD"_s, u"SC_RKD"_s, u"SC_DZ"_s, u"WH_LL"_s, u"dbjl"_s, u"dbjlsub"_s,
                                 u"SC_JHJGD"_s, u"GX_GXJG"_s, u"sys_yj"_s})
            db_.execCount(u"analyze "_s + t);
        step(u"统计信息"_s, -1);
        // rollUps follows production because it sums the issues and intakes written there, and the
        // checks below compare exactly those sums.
        rollUps();
        counters();
        step(u"检查数据一致性"_s, -1);
        // A failing rule throws before the commit, listing each rule name with its count, one per
        // line.
        const auto failed = CheckInvariants(db_);
        if (!failed.isEmpty()) {
            QStringList lines;
            for (const auto& f : failed)
                lines << u"%1: %2"_s.arg(f.name).arg(f.count);
            throw Error(u"错误:生成的数据不一致，未做任何改动\n"_s + lines.join(u'\n'));
        }
        // The work tables are dropped only after every check has passed; workTables drops any
        // leftovers before the next run anyway.
        for (const QString& t : kWorkTables)
            db_.execCount(u"drop table "_s + t);
        tx.commit();
        step(u"完成"_s, -1);
    }

private:
    // Progress goes to the callback, when one is set, as the step name, the row count (-1 where
    // none applies) and the seconds since construction.
    void step(const QString& name, qint64 rows)
    {
        if (progress_)
            progress_(name, rows, clock_.nsecsElapsed() / 1e9);
    }
    qint64 exec(const QString& name, const QString& sql, const QVariantList& binds = {})
    {
        const qint64 n = db_.execCount(sql, binds);
        step(name, n);
        return n;
    }
    int maxOf(const QString& table, const QString& column)
    {
        // An empty table gives 0, so new IDs start at 1 there and otherwise continue after the
        // highest one.
        return db_.scalar(u"select coalesce(max(%1), 0) from %2"_s.arg(column, table)).toInt();
    }

    void refuseDocuments()
    {
        for (const QString& t : {u"SC_RWD"_s, u"SC_RWDSUB"_s, u"SC_LLD"_s, u"SC_RKD"_s, u"SC_DZ"_s, u"WH_LL"_s, u"dbjl"_s,
                                 u"dbjlsub"_s, u"SC_JHJGD"_s, u"GX_GXJG"_s, u"sys_yj"_s})
            if (db_.scalar(u"select count(*) from "_s + t).toInt() > 0)
                throw Error(u"错误:数据库中已有单据，未做任何改动"_s);
    }

    // Every table workTables creates; the same list drives dropping leftovers before a run and
    // dropping the tables before the commit.
    inline static const QStringList kWorkTables{u"gen_p"_s, u"gen_n"_s, u"gen_k"_s, u"gen_day"_s, u"gen_ritem"_s, u"gen_leaf"_s,
                                                u"gen_worker"_s, u"gen_unit"_s, u"gen_wh"_s, u"gen_dw"_s, u"gen_sheet"_s,
                                                u"gen_line"_s, u"gen_note0"_s, u"gen_note"_s};

    void workTables()
    {
        // gen_day.d is copied into the documents' date columns, so its type follows the backend:
        // text on SQLite, a timestamp without fractions elsewhere.
        const QString dateType = db_.backend() == Backend::SQLite ? u"text"_s : u"timestamp(0)"_s;
        const QStringList ddl{
            u"create table gen_p (seed bigint, nd integer, ns integer, nin integer, nplan integer, openday integer, "
            "auditday integer, nritem integer, nleaf integer, nworker integer, nunit integer, nwh integer, ndw integer)"_s,
            u"create table gen_n (i integer primary key)"_s,
            u"create table gen_k (i integer primary key)"_s,
            u"create table gen_day (n integer primary key, d %1, ymd varchar(8))"_s.arg(dateType),
            u"create table gen_ritem (k integer primary key, id integer, route integer, mat integer, nsteps integer)"_s,
            u"create table gen_leaf (k integer primary key, id integer, price numeric(18,4), wh integer)"_s,
            u"create table gen_worker (k integer primary key, name varchar(20))"_s,
            u"create table gen_unit (k integer primary key, name varchar(20))"_s,
            u"create table gen_wh (k integer primary key, id integer)"_s,
            u"create table gen_dw (k integer primary key, id integer, lx varchar(1))"_s,
            u"create table gen_sheet (s integer primary key, dn integer, rwdh varchar(20), wpid integer, route integer, "
            "mat integer, nsteps integer, qty integer, closed integer)"_s,
            u"create table gen_line (l integer primary key, s integer, xh integer, gxbh varchar(8), whf integer, endgx integer, "
            "dn integer, qty integer, nis integer, nin integer, rate numeric(18,6), unitk integer, wll integer)"_s,
            u"create table gen_note0 (kind integer, src integer, djlx integer, dn integer, wh integer, nl integer)"_s,
            u"create table gen_note (id integer primary key, kind integer, src integer, djlx integer, dn integer, wh integer, "
            "nl integer, djbh varchar(20), dw integer)"_s,
            u"create index ix_gen_note on gen_note (kind, src)"_s};
        for (const QString& t : kWorkTables)
            if (db_.tableNames().contains(t))
                db_.execCount(u"drop table "_s + t);
        for (const QString& s : ddl)
            db_.execCount(s);

        // gen_day maps day numbers 0 .. days_-1 to dates and their yyyyMMdd text; every document
        // finds its date by joining on such a number. The explicit flush is needed because gen_day
        // is analyzed below, and the Bulk would otherwise write only at the end of the function.
        Bulk day(db_, u"gen_day"_s, {u"n"_s, u"d"_s, u"ymd"_s});
        for (int n = 0; n < days_; ++n) {
            const QDate d = first_.addDays(n);
            day.add({n, d, d.toString(u"yyyyMMdd"_s)});
        }
        day.flush();
        // 10000 sheets and 15000 stock receipts per year of history, at least one of each.
        sheets_ = std::max(1, int(std::lround(10000 * size_.years)));
        inNotes_ = std::max(1, int(std::lround(15000 * size_.years)));
        // gen_n must cover the longest range any statement numbers: sheets, receipts, days, plans
        // (half the days) and at least 1000.
        const int count = std::max({sheets_, inNotes_, days_, 1000});
        // A recursive CTE numbers 1 .. count in one statement instead of count round trips.
        db_.execCount(u"insert into gen_n (i) with recursive c(i) as (select 1 union all select i + 1 from c where i < ?) "
                      "select i from c"_s,
                      {count});
        // Fresh tables have no statistics inside the transaction: without them the server
        // guesses large row counts and spends seconds compiling plans for a few thousand rows.
        // Rows per line or note (one or two issues, up to 15 stock lines) come from a short table
        // of their own, so no plan can make that join a scan of the long one.
        db_.execCount(u"insert into gen_k (i) select i from gen_n where i <= 16"_s);
        db_.execCount(u"analyze gen_n"_s);
        db_.execCount(u"analyze gen_k"_s);
        db_.execCount(u"analyze gen_day"_s);
        step(u"工作表"_s, count);
    }

    void masterData()
    {
        // Processes: a machining shop's work contents; surface and heat treatment go out.
        QStringList proc;
        {
            // Processes get codes S01 to S40 in list order; outsourced ones get 0 in xsgz and whf
            // 1, in-house ones a piece rate from 18 to 32.
            Bulk b(db_, u"JC_GXINFO"_s, {u"GXBH"_s, u"GXMC"_s, u"xsgz"_s, u"gzmc"_s, u"ljmc"_s, u"whf"_s});
            for (int k = 0; k < kProcesses.size(); ++k) {
                const bool out = k >= kFirstOutsourced && k <= kLastOutsourced;
                proc << u"S"_s + pad(k + 1, 2);
                b.add({proc.last(), kProcesses[k], out ? 0 : 18 + int(rng_.bounded(15)), kProcesses[k] + u"工"_s, QString(), out ? 1 : 0});
            }
        }
        // Routes of 3 to 12 steps: cut first, inspection last, the rest in shop order.
        const int routeBase = maxOf(u"JC_GYINFO"_s, u"ID"_s), stepBase = maxOf(u"JC_GXGY"_s, u"ID"_s);
        // Each route draws n from 3 to 12 and then n - 2 distinct middle steps; with at most 10
        // wanted out of 34 the retry loop ends. Sorting keeps them in shop order, and each step
        // gets a quota gy_de from 0.30 to 7.99 and a time gy_sj from 5 to 59.
        constexpr int kRoutes = 300;
        {
            Bulk r(db_, u"JC_GYINFO"_s, {u"ID"_s, u"GY_GYMC"_s, u"gy_gyth"_s, u"gy_ljmc"_s});
            Bulk s(db_, u"JC_GXGY"_s, {u"ID"_s, u"GY_fID"_s, u"GY_GXBH"_s, u"gy_xh"_s, u"gy_de"_s, u"gy_sj"_s});
            int stepId = stepBase;
            for (int k = 1; k <= kRoutes; ++k) {
                const int n = 3 + int(rng_.bounded(10));
                QList<int> middle;
                while (middle.size() < n - 2) {
                    const int p = 1 + int(rng_.bounded(kMiddleEnd));
                    if (!middle.contains(p))
                        middle << p;
                }
                std::sort(middle.begin(), middle.end());
                const QList<int> steps = QList<int>{0} + middle + QList<int>{kInspection};
                r.add({routeBase + k, u"工艺路线"_s + pad(k, 3), u"GY-"_s + pad(k, 3), QString()});
                for (int x = 0; x < steps.size(); ++x)
                    s.add({++stepId, routeBase + k, proc[steps[x]], x + 1, 0.3 + int(rng_.bounded(770)) / 100.0,
                           5 + int(rng_.bounded(55))});
                // routeSteps_ keeps each route's length for gen_ritem, where production reads it
                // to find a sheet's last step and end date.
                routeSteps_[routeBase + k] = int(steps.size());
            }
        }
        // The inner blocks above have closed, so routes and their steps are written before items
        // and the quota statement join them.
        items(routeBase, kRoutes);
        // One quota per new item and route step, priced at the step's gy_de; unrouted items get
        // none, and a.ID > itemBase_ leaves older items alone.
        db_.execCount(u"insert into JC_GXDEINFO (GXBH, WPID, DJJE, BFJE) select b.GY_GXBH, a.ID, b.gy_de, 0 from JC_WPINFO a "
                      "join JC_GXGY b on b.GY_fID = a.wp_gyid where a.ID > ? order by a.ID, b.gy_xh"_s,
                      {itemBase_});
        people();
        // places writes gen_p, which the fee statement below cross joins for nunit, so the fees
        // must come after people and places. Each fee is 90% of an outsourced quota and finds its
        // unit's person row by name, which people keeps unique.
        places();
        // Outside units' fees for the outsourced quotas of the new items.
        db_.execCount(u"insert into JC_WHDEINFO (sub_fid, sub_rybh, sub_jqgz, sub_zlf, sub_djrq) "
                      "select q.AUTOID, r.rybh, round(q.DJJE * 0.9, 4), 0, ? from JC_GXDEINFO q cross join gen_p p "
                      "join JC_GXINFO g on g.GXBH = q.GXBH and g.whf = 1 join gen_unit u on u.k = 1 + "_s
                          + pick(u"q.AUTOID"_s, 3, u"p.nunit"_s)
                          + u" join JC_RYINFO r on r.ryxm = u.name where q.WPID > ? order by q.AUTOID"_s,
                      {first_, itemBase_});
        for (const QString& t : {u"gen_p"_s, u"gen_ritem"_s, u"gen_leaf"_s, u"gen_worker"_s, u"gen_unit"_s, u"gen_wh"_s, u"gen_dw"_s})
            db_.execCount(u"analyze "_s + t);
        step(u"基础资料（物品、工序、工艺路线、定额、人员、仓库）"_s,
             db_.scalar(u"select count(*) from JC_WPINFO where ID > ?"_s, {itemBase_}).toLongLong());
    }

    void items(int routeBase, int routes)
    {
        // Five groups in a fixed order that kPrice and kWarehouseOf index by position; only the
        // first three are routed, and only group 3 supplies raw materials.
        const QList<ItemGroup> groups{
            {u"CP"_s, u"成品"_s, u"台"_s, 60, true, {u"齿轮泵"_s, u"叶片泵"_s, u"减速机"_s, u"液压阀"_s, u"油缸"_s}},
            {u"BJ"_s, u"部件"_s, u"件"_s, 150, true, {u"泵体组件"_s, u"齿轮轴组件"_s, u"阀芯组件"_s, u"端盖组件"_s}},
            {u"LJ"_s, u"零件"_s, u"件"_s, 500, true,
             {u"传动轴"_s, u"主动齿轮"_s, u"从动齿轮"_s, u"泵盖"_s, u"轴套"_s, u"法兰"_s, u"阀芯"_s, u"活塞杆"_s, u"端盖"_s, u"衬套"_s}},
            {u"YL"_s, u"原材料"_s, u"千克"_s, 200, false, {u"45#圆钢"_s, u"40Cr圆钢"_s, u"HT200铸件"_s, u"20CrMnTi圆钢"_s, u"铝棒"_s}},
            {u"BZ"_s, u"标准件"_s, u"个"_s, 65, false, {u"螺栓"_s, u"螺母"_s, u"垫圈"_s, u"O形圈"_s, u"轴承"_s}}};
        itemBase_ = maxOf(u"JC_WPINFO"_s, u"ID"_s);
        // Existing top-level nodes are counted so the new groups' codes follow them: with two tops
        // already present the first group becomes 00003.
        const int topBase = db_.scalar(u"select count(*) from JC_WPINFO where WP_SJBM = ?"_s, {u"00000"_s}).toInt();
        Bulk w(db_, u"JC_WPINFO"_s,
               {u"ID"_s, u"WP_NO"_s, u"WP_MC"_s, u"WP_XH"_s, u"WP_GG"_s, u"WP_JLDW"_s, u"WP_CCBM"_s, u"WP_SJBM"_s, u"WP_CS"_s,
                u"WP_XJCS"_s, u"WP_TYF"_s, u"WP_SFXJ"_s, u"WP_BZ"_s, u"WP_ISCPF"_s, u"wp_cplb"_s, u"wp_gyid"_s, u"wp_gxbh"_s,
                u"wp_dj"_s, u"wp_dywpid"_s, u"wp_yl"_s, u"wp_fzdw"_s});
        Bulk ri(db_, u"gen_ritem"_s, {u"k"_s, u"id"_s, u"route"_s, u"mat"_s, u"nsteps"_s});
        Bulk lf(db_, u"gen_leaf"_s, {u"k"_s, u"id"_s, u"price"_s, u"wh"_s});
        // Rows are laid out first so parts can name a raw material written after them.
        struct Row {
            QVariantList values;
            int group = 0, leaf = 0, route = 0;
            double price = 0;
        };
        QList<Row> rows;
        QList<int> materials;
        int id = itemBase_, leaves = 0;
        for (int g = 0; g < groups.size(); ++g) {
            const ItemGroup& grp = groups[g];
            const QString top = pad(topBase + g + 1, 5);
            constexpr int kSubs = 4;
            // Each group adds a level-1 node with a five-digit code, four level-2 nodes appending
            // five more digits, and level-3 leaves appending five more again, e.g. 00001,
            // 0000100001, 000010000100001.
            rows.append({{++id, grp.prefix + u"X"_s, grp.name, QString(), QString(), QString(), top, u"00000"_s, 1, kSubs, 0, u"*"_s,
                          QString(), 0, QString(), 0, QString(), 0, 0, 0, QString()}});
            for (int s = 0; s < kSubs; ++s) {
                const QString sub = top + pad(s + 1, 5);
                // Leaves are spread over the four sub-groups with the remainder going to the first
                // ones: 150 gives 38, 38, 37, 37.
                const int count = grp.leaves / kSubs + (s < grp.leaves % kSubs ? 1 : 0);
                rows.append({{++id, grp.prefix + u"X"_s + QString::number(s + 1), grp.name + u"%1类"_s.arg(s + 1), QString(),
                              QString(), QString(), sub, top, 2, count, 0, u"*"_s, QString(), 0, QString(), 0, QString(), 0, 0, 0,
                              QString()}});
                for (int j = 0; j < count; ++j) {
                    const int n = int(rng_.bounded(1000));
                    static const double kPrice[][2] = {{300, 1700}, {80, 400}, {10, 290}, {4, 40}, {0.2, 8}};
                    // bounded on a double returns a value from 0 up to the second figure, so
                    // finished products cost from 300 to under 2000, rounded to cents.
                    const double price = std::round((kPrice[g][0] + rng_.bounded(kPrice[g][1])) * 100) / 100;
                    const QString name = grp.names[j % grp.names.size()];
                    Row r;
                    r.group = g;
                    r.leaf = ++leaves;
                    r.price = price;
                    r.values = {++id, grp.prefix + pad(leaves, 5), name,
                                grp.routed ? grp.prefix + u'-' + pad(n, 3) : QString(),
                                g == 3 ? u"Φ%1"_s.arg(20 + n % 80) : u"规格%1"_s.arg(n % 50), grp.unit, sub + pad(j + 1, 5), sub, 3,
                                0, 0, QString(), QString(), g == 0 ? 1 : 0, grp.name, 0, QString(), price, 0, 0, QString()};
                    // Raw-material IDs are gathered here for the parts of group 2, which come
                    // earlier in the list.
                    if (g == 3)
                        materials << id;
                    rows.append(r);
                }
            }
        }
        // Second pass, needed because parts precede raw materials: only now is every material ID
        // known. Routed leaves take routes round robin, the first gets routeBase + 1 and the 301st
        // wraps back to it.
        int routed = 0;
        static const int kWarehouseOf[] = {3, 2, 2, 1, 4};
        for (Row& r : rows) {
            if (r.leaf == 0) {
                w.add(r.values);
                continue;
            }
            if (groups[r.group].routed) {
                const int route = routeBase + 1 + (routed % routes);
                ++routed;
                // Positions follow the JC_WPINFO column list: 15 is wp_gyid, 18 wp_dywpid, 19
                // wp_yl and 20 wp_fzdw.
                r.values[15] = route;
                int mat = 0;
                if (r.group == 2) {   // parts are cut from a raw material
                    mat = materials[int(rng_.bounded(materials.size()))];
                    r.values[18] = mat;
                    r.values[19] = 0.5 + int(rng_.bounded(30)) / 10.0;
                    r.values[20] = u"千克"_s;
                }
                // gen_ritem keys run 1 .. nRouted_ without gaps, so 1 + pick(..., p.nritem) always
                // finds a row.
                ri.add({routed, r.values[0], route, mat, routeSteps_.value(route)});
            }
            w.add(r.values);
            // Every leaf, routed or not, enters gen_leaf with its price and the gen_wh key of its
            // group's warehouse, keys 1 to 4 in the order places writes them.
            lf.add({r.leaf, r.values[0], r.price, kWarehouseOf[r.group]});
        }
        nRouted_ = routed;
        nLeaves_ = leaves;
    }

    void people()
    {
        const QStringList surnames{u"张"_s, u"王"_s, u"李"_s, u"赵"_s, u"刘"_s, u"陈"_s, u"杨"_s, u"黄"_s, u"周"_s, u"吴"_s,
                                   u"徐"_s, u"孙"_s, u"马"_s, u"朱"_s, u"胡"_s, u"郭"_s, u"何"_s, u"高"_s, u"林"_s, u"罗"_s};
        const QStringList given{u"建华"_s, u"志刚"_s, u"秀英"_s, u"国强"_s, u"海燕"_s, u"伟东"_s, u"春生"_s, u"玉兰"_s,
                                u"永福"_s, u"德胜"_s, u"立新"_s, u"红梅"_s};
        const QStringList units{u"精诚热处理厂"_s, u"华信电镀厂"_s, u"永固表面处理厂"_s, u"鑫达热处理有限公司"_s,
                                u"金光电镀厂"_s, u"兴隆喷涂厂"_s, u"恒通发黑处理厂"_s, u"远航渗碳热处理厂"_s};
        // Names already in JC_RYINFO count as taken, since issues, intakes and unit fees find
        // people by name.
        QSet<QString> taken;
        {
            QSqlQuery q = db_.exec(u"select ryxm from JC_RYINFO"_s);
            while (q.next())
                taken.insert(q.value(0).toString());
        }
        Bulk r(db_, u"JC_RYINFO"_s, {u"rybh"_s, u"ryxm"_s, u"iswxdwf"_s});
        Bulk gw(db_, u"gen_worker"_s, {u"k"_s, u"name"_s});
        Bulk gu(db_, u"gen_unit"_s, {u"k"_s, u"name"_s});
        int k = 0;
        // Up to 60 workers from the 240 surname and given-name pairs; a taken name is skipped, so
        // fewer come out only if the grid runs short.
        for (int i = 0; k < 60 && i < surnames.size() * given.size(); ++i) {
            // Steps through the grid of names so neighbours differ in both parts.
            const QString name = surnames[(i * 7) % surnames.size()] + given[(i * 5 + i / surnames.size()) % given.size()];
            if (taken.contains(name))
                continue;
            taken.insert(name);
            ++k;
            r.add({u"R"_s + pad(k, 3), name, 0});
            gw.add({k, name});
        }
        workers_ = k;
        k = 0;
        // Units are added only under names not yet taken, so units_ may be below eight.
        for (const QString& u : units) {
            if (taken.contains(u))
                continue;
            ++k;
            r.add({u"U"_s + pad(k, 2), u, 1});
            gu.add({k, u});
        }
        units_ = k;
    }

    void places()
    {
        const int whBase = maxOf(u"JC_CKINFO"_s, u"ID"_s);
        {
            Bulk c(db_, u"JC_CKINFO"_s, {u"ID"_s, u"CK_NO"_s, u"CK_MC"_s});
            Bulk g(db_, u"gen_wh"_s, {u"k"_s, u"id"_s});
            const QStringList names{u"原材料仓"_s, u"半成品仓"_s, u"成品仓"_s, u"标准件仓"_s};
            for (int k = 0; k < names.size(); ++k) {
                // Warehouses get IDs after the existing ones, and the gen_wh keys 1 to 4 that
                // kWarehouseOf uses.
                c.add({whBase + k + 1, u"C"_s + pad(whBase + k + 1, 2), names[k]});
                g.add({k + 1, whBase + k + 1});
            }
        }
        // Suppliers and customers in two groups of the partner tree.
        const int dwBase = maxOf(u"JC_DWINFO"_s, u"ID"_s);
        const int topBase = db_.scalar(u"select count(*) from JC_DWINFO where dw_sjbm = ?"_s, {u"00000"_s}).toInt();
        Bulk d(db_, u"JC_DWINFO"_s, {u"ID"_s, u"dw_no"_s, u"dw_mc"_s, u"dw_lxr"_s, u"dw_lxdh"_s, u"dw_lx"_s, u"dw_sjbm"_s,
                                     u"dw_bcbm"_s, u"dw_sfxj"_s});
        Bulk g(db_, u"gen_dw"_s, {u"k"_s, u"id"_s, u"lx"_s});
        const QStringList suppliers{u"江南钢材贸易公司"_s, u"长城铸锻厂"_s, u"华北标准件厂"_s, u"东方轴承经销部"_s, u"新源密封件公司"_s, u"天宇金属材料公司"_s};
        const QStringList customers{u"明达液压机械公司"_s, u"北方农机集团"_s, u"远大工程机械公司"_s, u"华丰机床厂"_s, u"宏远重工有限公司"_s, u"力源动力设备公司"_s};
        // gen_dw keys 1 to 6 are suppliers and 7 to 12 customers; stock notes draw partners from 1
        // to 3 and from 7 to 9.
        int id = dwBase, k = 0;
        for (int grp = 0; grp < 2; ++grp) {
            const QString lx = grp == 0 ? u"G"_s : u"K"_s;
            const QString top = pad(topBase + grp + 1, 5);
            const QStringList& list = grp == 0 ? suppliers : customers;
            d.add({++id, lx + u"X"_s, grp == 0 ? u"材料供应商"_s : u"产品客户"_s, QString(), QString(), lx, u"00000"_s, top, u"*"_s});
            for (int j = 0; j < list.size(); ++j) {
                d.add({++id, lx + u"X"_s + pad(j + 1, 3), list[j], QString(), QString(), lx, top, top + pad(j + 1, 5), QString()});
                g.add({++k, id, lx});
            }
        }
        d.flush();
        g.flush();
        // The last month is still open; every earlier one has had its wages audited.
        const QDate lastMonth(last_.year(), last_.month(), 1);
        // auditDay is the day number of the first day of the last month, 0 when that month began
        // before the history; intakes dated before it are marked audited.
        const int auditDay = std::max(0, int(first_.daysTo(lastMonth)));
        // gen_p columns in order: seed, days, sheets, receipts, plans (half the days), openday (30
        // days before the end; earlier sheets and plans are closed), auditday, routed items,
        // leaves, workers, units, four warehouses and six partners per group.
        db_.execCount(u"insert into gen_p values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                      {qint64(size_.seed), days_, sheets_, inNotes_, std::max(1, days_ / 2), days_ - 30, auditDay, nRouted_,
                       nLeaves_, workers_, units_, 4, 6});
        Bulk y(db_, u"sys_yj"_s, {u"qsrq"_s, u"jsrq"_s, u"djzt"_s});
        // One period per calendar month from the month of first_ to that of last_, each ending on
        // its last day; all but the last month are flagged 1.
        for (QDate m(first_.year(), first_.month(), 1); m <= last_; m = m.addMonths(1))
            y.add({m, m.addMonths(1).addDays(-1), m < lastMonth ? 1 : 0});
    }

    void production()
    {
        const QString p = u"cross join gen_p p"_s;
        // Sheets are spread evenly by integer division: with 365 days and 10000 sheets, sheets 1
        // to 28 fall on day 0 and sheet 29 on day 1. q numbers the sheets within a day, giving the
        // prefix, the date and four digits. Quantities run from 20 to 200 in steps of 20, so
        // halving for two issues or intakes stays whole.
        exec(u"任务单"_s,
             u"insert into gen_sheet (s, dn, rwdh, wpid, route, mat, nsteps, qty, closed) "
             "select x.i, x.dn, ? || d.ymd || "_s + padSql(u"x.q"_s, 4) + u", it.id, it.route, it.mat, it.nsteps, "
             "20 * (1 + "_s + pick(u"x.i"_s, 1, u"10"_s) + u"), case when x.dn < p.openday then 1 else 0 end "
             "from (select n.i, (n.i - 1) * p.nd / p.ns as dn, row_number() over (partition by (n.i - 1) * p.nd / p.ns order by n.i) as q "
             "from gen_n n cross join gen_p p where n.i <= p.ns) x "_s + p + u" join gen_day d on d.n = x.dn "
             "join gen_ritem it on it.k = 1 + "_s + pick(u"x.i"_s, 2, u"p.nritem"_s),
             {u"RW"_s});
        db_.execCount(u"analyze gen_sheet"_s);
        // The end date is capped at the last day, since otherwise the gen_day join would drop
        // sheets ending after the history. Completed and issued totals start at 0 and are filled
        // by rollUps.
        exec(u"任务单"_s,
             u"insert into SC_RWD (ID, RWDH, XDRQ, WPID, GYLXID, BZ, JLSL, JLKSRQ, JLJSRQ, SJWGSL, ZT, wgzt, jltlsl, hypsl, pfsl, "
             "sjtlsl, scxh, cztksl, zdy, shy, sjksrq, sjwgrq, gxbh, scph, dywpid, clyl, chk) "
             "select g.s, g.rwdh, d.d, g.wpid, g.route, '', g.qty, d.d, e.d, 0, case when g.closed = 1 then 2 else 0 end, g.closed, "
             "g.qty, 0, 0, 0, 0, 0, ?, case when g.closed = 1 then ? else '' end, d.d, case when g.closed = 1 then e.d end, '', "
             "? || d.ymd, g.mat, g.qty, 0 from gen_sheet g "_s + p + u" join gen_day d on d.n = g.dn join gen_day e on e.n = "_s
                 + cap(u"g.dn + g.nsteps + 2"_s) + u" order by g.s"_s,
             {u"管理员"_s, u"管理员"_s, u"P"_s});

        // Process lines: one per route step, each a day after the one before.
        exec(u"工序行（工作表）"_s,
             u"insert into gen_line (l, s, xh, gxbh, whf, endgx, dn, qty, nis, nin, rate, unitk, wll) "
             "select row_number() over (order by g.s, st.gy_xh), g.s, st.gy_xh, st.GY_GXBH, c.whf, "
             "case when st.gy_xh = g.nsteps then 1 else 0 end, g.dn + st.gy_xh - 1, g.qty, "
             "1 + case when "_s + pick(u"g.s * 16 + st.gy_xh"_s, 4, u"5"_s) + u" < 2 then 1 else 0 end, "
             "1 + case when "_s + pick(u"g.s * 16 + st.gy_xh"_s, 5, u"5"_s) + u" < 2 then 1 else 0 end, "
             "(select q.DJJE from JC_GXDEINFO q where q.GXBH = st.GY_GXBH and q.WPID = g.wpid order by q.AUTOID limit 1), "
             "1 + "_s + pick(u"g.s * 16 + st.gy_xh"_s, 6, u"p.nunit"_s) + u", "
             "sum(case when c.whf = 1 and g.dn + st.gy_xh - 1 <= p.nd - 1 then 1 else 0 end) over "
             "(order by g.s, st.gy_xh rows between unbounded preceding and current row) "
             "from gen_sheet g "_s + p + u" join JC_GXGY st on st.GY_fID = g.route join JC_GXINFO c on c.GXBH = st.GY_GXBH"_s);
        // gen_line holds one row per route step, each dated a day after the previous step; nis and
        // nin are 2 for about two lines in five and 1 otherwise. wll is a running count of
        // outsourced lines inside the history, in the same order as l, so those lines get
        // consecutive WH_LL IDs from 1.
        db_.execCount(u"analyze gen_line"_s);
        // A line is closed only on a closed sheet whose intake day falls inside the history; the
        // issued and intake sums start at 0 for rollUps, and sub_jgxh carries the step number that
        // finds step 1.
        exec(u"工序行"_s,
             u"insert into SC_RWDSUB (ID, SUB_FID, SUB_GXBH, SUB_JLKSRQ, SUB_JLWGRQ, SUB_JLSL, SUB_TLSL, SUB_ZPSL, SUB_HYPSL, "
             "SUB_PFSL, SUB_BZ, SUB_ZT, SUB_WHF, SUB_JSFS, SUB_LJSJ, SUB_RWDH, sub_wpid, sub_xdrq, sub_endgx, sub_jltlsl, "
             "sub_jgxh, sub_czy, sub_cztksl, sub_lrgz, sub_jqbl, sub_xssh, sub_bjh, sub_chk) "
             "select l.l, l.s, l.gxbh, d.d, e.d, l.qty, 0, 0, 0, 0, '', "
             "case when g.closed = 1 and l.dn + 2 <= p.nd - 1 then 1 else 0 end, l.whf, 0, 0, g.rwdh, g.wpid, sd.d, l.endgx, "
             "l.qty, l.xh, '', 0, 0, 1, 0, 0, 0 from gen_line l "_s + p + u" join gen_sheet g on g.s = l.s "
             "join gen_day d on d.n = "_s + cap(u"l.dn"_s) + u" join gen_day e on e.n = "_s + cap(u"l.dn + 1"_s)
                 + u" join gen_day sd on sd.n = g.dn order by l.l"_s);

        // Issues (one or two per line) to workers, or to the line's outside unit.
        const QString issueWorker = u"(case when l.whf = 1 then u.name else w.name end)"_s;
        // One issue per k up to nis, each qty / nis, to the line's unit on outsourced lines and
        // otherwise to a worker drawn with salt 7 from l * 4 + k. sub_rksl carries the issued
        // quantity exactly where intakes are written, dn + 2 within the history.
        exec(u"领料"_s,
             u"insert into SC_LLD (ID, SUB_FID, SUB_ZID, SUB_CZY, SUB_FLRQ, SUB_LLSL, SUB_BZ, SUB_WPID, SUB_GXBH, SUB_RWDH, "
             "sub_zl, wh_fid, sub_rksl) "
             "select row_number() over (order by l.l, k.i), l.l, l.s, "_s + issueWorker + u", d.d, l.qty / l.nis, '', g.wpid, "
             "l.gxbh, g.rwdh, 0, case when l.whf = 1 then l.wll else 0 end, "
             "case when l.dn + 2 <= p.nd - 1 then l.qty / l.nis else 0 end "
             "from gen_line l "_s + p + u" join gen_k k on k.i <= l.nis join gen_sheet g on g.s = l.s join gen_day d on d.n = l.dn "
             "join gen_unit u on u.k = l.unitk join gen_worker w on w.k = 1 + "_s + pick(u"l.l * 4 + k.i"_s, 7, u"p.nworker"_s)
                 + u" where l.dn <= p.nd - 1"_s);
        // Intakes a day later from the same hands; now and then a piece scrapped.
        const QString who = u"l.l * 4 + (case when k.i > l.nis then l.nis else k.i end)"_s;
        // who caps k at nis, so with two intakes and one issue both intakes go to the issue's
        // worker: same key, same salt. The scrap draw hits about one line in twelve and moves one
        // piece from good to scrapped on the first intake only.
        const QString scrap = u"(case when k.i = 1 and "_s + pick(u"l.l"_s, 8, u"12"_s) + u" = 0 then 1 else 0 end)"_s;
        // Intakes come a day after the line's date; the wage is the line's rate times the good
        // count, and rows dated before auditday get sub_gzsh 1.
        exec(u"入库与工资"_s,
             u"insert into SC_RKD (ID, SUB_FID, SUB_ZID, SUB_CZY, SUB_RKRQ, SUB_ZPSL, SUB_HYPSL, SUB_PFSL, SUB_BZ, SUB_WPID, "
             "SUB_GXBH, SUB_RWDH, sub_jqgz, sub_ljsj, sub_jsfs, sub_zl, sub_jqdj, sub_cztksl, sub_gzsh, sub_lrgz, sub_pfkk, sub_jqbl) "
             "select row_number() over (order by l.l, k.i), l.l, l.s, "_s + issueWorker + u", d.d, l.qty / l.nin - "_s + scrap
                 + u", 0, "_s + scrap + u", '', g.wpid, l.gxbh, g.rwdh, coalesce(l.rate, 0) * (l.qty / l.nin - "_s + scrap
                 + u"), 0, 0, 0, coalesce(l.rate, 0), 0, case when l.dn + 1 < p.auditday then 1 else 0 end, 0, 0, 1 "
                   "from gen_line l "_s + p + u" join gen_k k on k.i <= l.nin join gen_sheet g on g.s = l.s "
                   "join gen_day d on d.n = l.dn + 1 join gen_unit u on u.k = l.unitk join gen_worker w on w.k = 1 + "_s
                 + pick(who, 7, u"p.nworker"_s) + u" where l.dn + 2 <= p.nd - 1"_s);
        // IDs come from wll; refuseDocuments has found WH_LL empty, so IDs from 1 meet no existing
        // row. Numbers are the prefix, the date and the ordinal within the day; the planned date
        // is seven days on, capped.
        exec(u"外协发料单"_s,
             u"insert into WH_LL (ID, DJBH, DJRQ, GXBH, DWMC, jhrq, THY, ZDY, FHY, BZ, djzt) "
             "select l.wll, ? || d.ymd || "_s + padSql(u"row_number() over (partition by l.dn order by l.l)"_s, 4)
                 + u", d.d, l.gxbh, u.name, e.d, '', ?, '', '', case when l.dn + 2 <= p.nd - 1 then 1 else 0 end "
                   "from gen_line l "_s + p + u" join gen_day d on d.n = l.dn join gen_day e on e.n = "_s + cap(u"l.dn + 7"_s)
                 + u" join gen_unit u on u.k = l.unitk where l.whf = 1 and l.dn <= p.nd - 1"_s,
             {u"WW"_s, u"管理员"_s});
        // One ledger row per issue and per intake, copying its figures, as the one-ledger-row
        // rules require.
        exec(u"对账记录（领料）"_s,
             u"insert into SC_DZ (DZ_ZID, dz_fid, dz_lx, dz_rq, dz_rwdh, dz_czy, dz_wpid, dz_gxbh, dz_llsl) "
             "select SUB_FID, ID, ?, SUB_FLRQ, SUB_RWDH, SUB_CZY, SUB_WPID, SUB_GXBH, SUB_LLSL from SC_LLD order by ID"_s,
             {TSC_DZ::IssueKind});
        exec(u"对账记录（入库）"_s,
             u"insert into SC_DZ (DZ_ZID, dz_fid, dz_lx, dz_rq, dz_rwdh, dz_czy, dz_wpid, dz_gxbh, dz_zpsl, dz_hypsl, dz_pfsl, "
             "dz_cztksl) select SUB_FID, ID, ?, SUB_RKRQ, SUB_RWDH, SUB_CZY, SUB_WPID, SUB_GXBH, SUB_ZPSL, SUB_HYPSL, SUB_PFSL, "
             "sub_cztksl from SC_RKD order by ID"_s,
             {TSC_DZ::IntakeKind});
    }

    void rollUps()
    {
        // The figures the objects roll up after every store, rolled up once for all rows.
        exec(u"工序行合计"_s,
             u"update SC_RWDSUB set SUB_TLSL = (select round(coalesce(sum(l.SUB_LLSL), 0), 4) from SC_LLD l where l.SUB_FID = SC_RWDSUB.ID), "
             "(SUB_ZPSL, SUB_HYPSL, SUB_PFSL, sub_cztksl) = (select round(coalesce(sum(r.SUB_ZPSL), 0), 4), "
             "round(coalesce(sum(r.SUB_HYPSL), 0), 4), round(coalesce(sum(r.SUB_PFSL), 0), 4), round(coalesce(sum(r.sub_cztksl), 0), 4) "
             "from SC_RKD r where r.SUB_FID = SC_RWDSUB.ID)"_s);
        // Completed totals come from intakes on end-step lines and issued totals from issues on
        // step-1 lines; gxbh is the process of the highest step number, or empty for a sheet
        // without lines.
        exec(u"任务单合计"_s,
             u"update SC_RWD set (SJWGSL, hypsl, pfsl, cztksl) = (select round(coalesce(sum(r.SUB_ZPSL), 0), 4), "
             "round(coalesce(sum(r.SUB_HYPSL), 0), 4), round(coalesce(sum(r.SUB_PFSL), 0), 4), round(coalesce(sum(r.sub_cztksl), 0), 4) "
             "from SC_RKD r where r.SUB_FID in (select s.ID from SC_RWDSUB s where s.SUB_FID = SC_RWD.ID and s.sub_endgx = 1)), "
             "sjtlsl = (select round(coalesce(sum(l.SUB_LLSL), 0), 4) from SC_LLD l "
             "where l.SUB_FID in (select s.ID from SC_RWDSUB s where s.SUB_FID = SC_RWD.ID and s.sub_jgxh = 1)), "
             "gxbh = coalesce((select s.SUB_GXBH from SC_RWDSUB s where s.SUB_FID = SC_RWD.ID order by s.sub_jgxh desc limit 1), '')"_s);
    }

    void stock()
    {
        // Receipts (kind 0) are spread evenly like sheets: about one in three gets type 11, the
        // rest 13, with a random warehouse and 5 to 15 lines.
        const QString p = u"cross join gen_p p"_s;
        // Receipts spread over the years; about two in five are partly issued again later,
        // from the same warehouse and batches, so no balance ever goes below zero.
        exec(u"出入库单（工作表）"_s,
             u"insert into gen_note0 (kind, src, djlx, dn, wh, nl) select 0, n.i, case when "_s + pick(u"n.i"_s, 11, u"3"_s)
                 + u" = 0 then 11 else 13 end, (n.i - 1) * p.nd / p.nin, 1 + "_s + pick(u"n.i"_s, 12, u"p.nwh"_s) + u", 5 + "_s
                 + pick(u"n.i"_s, 13, u"11"_s) + u" from gen_n n "_s + p + u" where n.i <= p.nin"_s);
        // About two receipts in five get an issue note of type 21 or 23, 3 to 30 days later, in
        // the same warehouse with as many lines; the filter and the day repeat salt 15 so both
        // agree, and notes past the last day are dropped.
        exec(u"出入库单（工作表）"_s,
             u"insert into gen_note0 (kind, src, djlx, dn, wh, nl) select 1, a.src, case when "_s + pick(u"a.src"_s, 16, u"2"_s)
                 + u" = 0 then 21 else 23 end, a.dn + 3 + "_s + pick(u"a.src"_s, 15, u"28"_s) + u", a.wh, a.nl from gen_note0 a "_s
                 + p + u" where a.kind = 0 and "_s + pick(u"a.src"_s, 14, u"5"_s) + u" < 2 and a.dn + 3 + "_s
                 + pick(u"a.src"_s, 15, u"28"_s) + u" <= p.nd - 1"_s);
        db_.execCount(u"analyze gen_note0"_s);
        // IDs follow day, then kind and source; numbers take a prefix by type, the date and the
        // ordinal within type and day. Type 11 gets supplier 1 to 3, type 21 customer 7 to 9, the
        // others 0.
        exec(u"出入库单（工作表）"_s,
             u"insert into gen_note (id, kind, src, djlx, dn, wh, nl, djbh, dw) "
             "select row_number() over (order by a.dn, a.kind, a.src), a.kind, a.src, a.djlx, a.dn, w.id, a.nl, "
             "(case a.djlx when 11 then ? when 13 then ? when 21 then ? else ? end) || d.ymd || "_s
                 + padSql(u"row_number() over (partition by a.djlx, a.dn order by a.kind, a.src)"_s, 4)
                 + u", case when a.djlx in (11, 21) then (select g.id from gen_dw g where g.k = 1 + "_s
                 + pick(u"a.src"_s, 17, u"3"_s) + u" + case when a.djlx = 21 then 6 else 0 end) else 0 end "
                   "from gen_note0 a "_s + p + u" join gen_day d on d.n = a.dn join gen_wh w on w.k = a.wh"_s,
             {u"CG"_s, u"QR"_s, u"XS"_s, u"QC"_s});
        db_.execCount(u"analyze gen_note"_s);
        exec(u"出入库单"_s,
             u"insert into dbjl (ID, DJLX, DWID, DJRQ, sh, djbh, bz, ckid, zkid, sfje, yhje, zdr, djmc, shzt, fjsm) "
             "select a.id, a.djlx, a.dw, d.d, 1, a.djbh, '', a.wh, 0, 0, 0, ?, "
             "case a.djlx when 11 then ? when 13 then ? when 21 then ? else ? end, 1, '' "
             "from gen_note a join gen_day d on d.n = a.dn order by a.id"_s,
             {u"管理员"_s, u"采购入库单"_s, u"其他入库单"_s, u"销售出库单"_s, u"其他出库单"_s});
        // Each receipt line gets 10 to 210 in steps of 10; every use of qty has the same key and
        // salt, so quantity, amount and sub_js agree.
        const QString qty = u"10 * (1 + "_s + pick(u"a.src * 16 + k.i"_s, 18, u"20"_s) + u")"_s;
        // Receipt lines carry the leaf's price as cost and a batch made of the prefix, the date
        // and two digits of the line number.
        exec(u"入库明细"_s,
             u"insert into dbjlsub (sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_scph, sub_a1, "
             "sub_fzsl, sub_dfb, sub_ckdj, sub_js, sub_x1, sub_x2, sub_ddid, sub_ddsubid, sub_ddbh, sub_chk) "
             "select a.id, f.id, "_s + qty + u", 1, f.price, "_s + qty + u" * f.price, f.price, '', ? || d.ymd || "_s
                 + padSql(u"k.i"_s, 2) + u", '', 0, 0, f.price, "_s + qty + u", 0, 0, 0, 0, '', 0 "
                 "from gen_note a "_s + p + u" join gen_k k on k.i <= a.nl join gen_day d on d.n = a.dn "
                 "join gen_leaf f on f.k = 1 + "_s + pick(u"a.src * 16 + k.i"_s, 19, u"p.nleaf"_s)
                 + u" where a.kind = 0 order by a.id, k.i"_s,
             {u"P"_s});
        // Each issue line takes half of a line of the receipt with the same src, with its item,
        // batch and cost, priced at cost plus 30% rounded to cents; receipt quantities are
        // multiples of 10, so the half is whole. It reads the receipt lines from dbjlsub, so it
        // must follow them.
        exec(u"出库明细"_s,
             u"insert into dbjlsub (sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_scph, sub_a1, "
             "sub_fzsl, sub_dfb, sub_ckdj, sub_js, sub_x1, sub_x2, sub_ddid, sub_ddsubid, sub_ddbh, sub_chk) "
             "select o.id, s.sub_wpid, s.sub_wpsl / 2, -1, round(s.sub_cbj * 1.3, 2), round(s.sub_wpsl / 2 * round(s.sub_cbj * 1.3, 2), 4), "
             "s.sub_cbj, '', s.sub_scph, '', 0, 0, s.sub_cbj, s.sub_wpsl / 2, 0, 0, 0, 0, '', 0 "
             "from gen_note o join gen_note i on i.kind = 0 and i.src = o.src join dbjlsub s on s.sub_id = i.id "
             "where o.kind = 1 order by o.id, s.autoid"_s);
    }

    void cards()
    {
        const QString p = u"cross join gen_p p"_s;
        // Plans are spread over the days like sheets, nplan in all, each for a random routed item,
        // 50 to 300 in steps of 50, due 15 days on, capped; plans before openday are closed.
        exec(u"加工计划"_s,
             u"insert into SC_JHJGD (ID, XDRQ, WPID, JHSL, JHWGRG, djzt) select x.i, d.d, it.id, 50 * (1 + "_s
                 + pick(u"x.i"_s, 21, u"6"_s) + u"), e.d, case when x.dn < p.openday then 1 else 0 end "
                 "from (select n.i, (n.i - 1) * p.nd / p.nplan as dn from gen_n n cross join gen_p p where n.i <= p.nplan) x "_s
                 + p + u" join gen_day d on d.n = x.dn join gen_day e on e.n = "_s + cap(u"x.dn + 15"_s)
                 + u" join gen_ritem it on it.k = 1 + "_s + pick(u"x.i"_s, 22, u"p.nritem"_s));
        // One card per plan and route step of its item, numbered by plan then step, with the
        // prefix and the last eight digits of that number; the four flags are 1 for closed plans.
        exec(u"加工卡"_s,
             u"insert into GX_GXJG (ID, FID, JG_NO, wpid, gyid, gxbh, xh, tyid, isendgx, iswhf, SC_XDRQ, SC_JHSL, SC_JHWGRQ, "
             "SC_QFR, sc_wsf, ly_wsf, wsf, rk_wsf) "
             "select x.id, x.pid, ? || "_s + padSql(u"x.id"_s, 8) + u", x.wpid, x.gyid, x.gxbh, x.xh, 0, x.endgx, x.whf, x.xdrq, "
             "x.jhsl, x.jhwgrg, ?, x.done, x.done, x.done, x.done from (select row_number() over (order by j.ID, st.gy_xh) as id, "
             "j.ID as pid, j.WPID as wpid, w.wp_gyid as gyid, st.GY_GXBH as gxbh, st.gy_xh as xh, "
             "case when st.gy_xh = it.nsteps then 1 else 0 end as endgx, c.whf as whf, j.XDRQ as xdrq, j.JHSL as jhsl, "
             "j.JHWGRG as jhwgrg, case when j.djzt = 1 then 1 else 0 end as done from SC_JHJGD j join JC_WPINFO w on w.ID = j.WPID "
             "join gen_ritem it on it.id = j.WPID join JC_GXGY st on st.GY_fID = w.wp_gyid join JC_GXINFO c on c.GXBH = st.GY_GXBH) x"_s,
             {u"JG"_s, u"管理员"_s});
    }

    // Numbering counters carry on after the last number drawn, so the client never repeats one.
    void counters()
    {
        const struct {
            QString key, table, column;
        } list[] = {{u"RWDH"_s, u"SC_RWD"_s, u"RWDH"_s},
                    {u"ck_qtrkd"_s, u"dbjl"_s, u"djbh"_s},
                    {u"ck_qtckd"_s, u"dbjl"_s, u"djbh"_s},
                    {u"wh_ckd"_s, u"WH_LL"_s, u"DJBH"_s}};
        // The counter becomes the largest suffix after its prefix js_zy among that table's
        // numbers, compared as text; a counter with no matching number keeps its value. Both dbjl
        // keys read the same column but match only their own prefix.
        for (const auto& c : list)
            db_.execCount(u"update xt_js set js_hm = coalesce((select max(substr(t.%2, length(xt_js.js_zy) + 1)) from %1 t "
                          "where substr(t.%2, 1, length(xt_js.js_zy)) = xt_js.js_zy), js_hm) where js_tb = ?"_s
                              .arg(c.table, c.column),
                          {c.key});
        step(u"编号计数器"_s, -1);
    }

    Db& db_;
    // Held as a copy, so the caller's object need not outlive the constructor.
    WorkshopSize size_;
    GenerateProgress progress_;
    QRandomGenerator rng_;
    QElapsedTimer clock_;
    QDate first_, last_;
    // Counts gathered while master data is written and stored in gen_p by places; itemBase_ is the
    // highest item ID before the run and separates new items from old.
    int days_ = 0, sheets_ = 0, inNotes_ = 0, itemBase_ = 0, nRouted_ = 0, nLeaves_ = 0, workers_ = 0, units_ = 0;
    // Route ID to number of steps, filled while routes are built and read when routed items go
    // into gen_ritem.
    QHash<int, int> routeSteps_;
};

} // namespace

void GenerateWorkshop(Db& db, const WorkshopSize& size, const GenerateProgress& progress)
{
    // The generator lives only for this call; an Error from a refused database or a failed check
    // reaches the caller.
    Generator(db, size, progress).run();
}

} // namespace pm
