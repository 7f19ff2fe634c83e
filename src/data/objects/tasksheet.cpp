/*
 * Maps production sheets (SC_RWD) and their process lines (SC_RWDSUB) onto Tbase and keeps their
 * summed quantities in step with the issue rows (SC_LLD) and intake rows (SC_RKD). Each line write
 * re-sums that line's own totals from those tables. A line's AfterSave saves its sheet, and the
 * sheet's WriteRow re-sums the sheet's totals from its first-process and end-process lines and
 * reads them back. Approving an end-process line once no line of the sheet is unapproved completes
 * the sheet. Completing a sheet whose item has no route builds a route from the sheet's lines.
 * Most line actions lock the sheet row before they read it.
 */
#include "tasksheet.h"

#include "issues.h"
#include "items.h"
#include "operators.h"
#include "process.h"
#include "rules.h"

#include <algorithm>
#include <cmath>

namespace pm {

const TableDef TSC_RWD::Def{
    QStringLiteral("SC_RWD"), QStringLiteral("ID"), KeyKind::Assigned,
    {{QStringLiteral("ID"), ColType::Int},
     {QStringLiteral("RWDH"), ColType::Text},
     {QStringLiteral("XDRQ"), ColType::Date},
     {QStringLiteral("WPID"), ColType::Int},
     {QStringLiteral("GYLXID"), ColType::Int},
     {QStringLiteral("BZ"), ColType::Text},
     {QStringLiteral("JLSL"), ColType::Num, 4},
     {QStringLiteral("JLKSRQ"), ColType::Date},
     {QStringLiteral("JLJSRQ"), ColType::Date},
     {QStringLiteral("SJWGSL"), ColType::Num, 4},
     {QStringLiteral("ZT"), ColType::Int},
     {QStringLiteral("wgzt"), ColType::Int},
     {QStringLiteral("jltlsl"), ColType::Num, 4},
     {QStringLiteral("sjtlsl"), ColType::Num, 4},
     {QStringLiteral("scxh"), ColType::Int},
     {QStringLiteral("cztksl"), ColType::Num, 4},
     {QStringLiteral("zdy"), ColType::Text},
     {QStringLiteral("shy"), ColType::Text},
     {QStringLiteral("sjksrq"), ColType::Date},
     {QStringLiteral("sjwgrq"), ColType::Date},
     {QStringLiteral("gxbh"), ColType::Text},
     {QStringLiteral("scph"), ColType::Text},
     {QStringLiteral("scll"), ColType::Num, 4},
     {QStringLiteral("scrk"), ColType::Num, 4},
     {QStringLiteral("dywpid"), ColType::Int},
     {QStringLiteral("clyl"), ColType::Num, 4}}};

const TableDef TSC_RWDSUB::Def{
    QStringLiteral("SC_RWDSUB"), QStringLiteral("ID"), KeyKind::Assigned,
    {{QStringLiteral("ID"), ColType::Int},
     {QStringLiteral("SUB_FID"), ColType::Int},
     {QStringLiteral("SUB_GXBH"), ColType::Text},
     {QStringLiteral("SUB_JLKSRQ"), ColType::Date},
     {QStringLiteral("SUB_JLWGRQ"), ColType::Date},
     {QStringLiteral("SUB_JLSL"), ColType::Num, 4},
     {QStringLiteral("SUB_TLSL"), ColType::Num, 4},
     {QStringLiteral("SUB_ZPSL"), ColType::Num, 4},
     {QStringLiteral("SUB_HYPSL"), ColType::Num, 4},
     {QStringLiteral("SUB_PFSL"), ColType::Num, 4},
     {QStringLiteral("SUB_BZ"), ColType::Text},
     {QStringLiteral("SUB_ZT"), ColType::Int},
     {QStringLiteral("SUB_WHF"), ColType::Bool},
     {QStringLiteral("SUB_JSFS"), ColType::Int},
     {QStringLiteral("SUB_JSKSRQ"), ColType::DateTime},
     {QStringLiteral("SUB_JSJSRQ"), ColType::DateTime},
     {QStringLiteral("SUB_LJSJ"), ColType::Num, 4},
     {QStringLiteral("SUB_RWDH"), ColType::Text},
     {QStringLiteral("sub_wpid"), ColType::Int},
     {QStringLiteral("sub_xdrq"), ColType::Date},
     {QStringLiteral("sub_endgx"), ColType::Bool},
     {QStringLiteral("sub_jltlsl"), ColType::Num, 4},
     {QStringLiteral("sub_jgxh"), ColType::Int},
     {QStringLiteral("sub_czy"), ColType::Text},
     {QStringLiteral("sub_cztksl"), ColType::Num, 4},
     {QStringLiteral("sub_lrgz"), ColType::Num, 4},
     {QStringLiteral("sub_jqbl"), ColType::Num, 4},
     {QStringLiteral("sub_xssh"), ColType::Int},
     {QStringLiteral("sub_bjh"), ColType::Int}}};

namespace {

// Everything that came back from one intake row, alias r.
const QString kReturned = QStringLiteral(
    "coalesce(r.SUB_ZPSL,0)+coalesce(r.SUB_HYPSL,0)+coalesce(r.SUB_PFSL,0)+coalesce(r.sub_cztksl,0)");

// All three binds are the line's ID. The issued total comes from SC_LLD and the four returned
// quantities from SC_RKD, each rounded to 4 places. A line with no such rows gets 0 through
// coalesce.
const QString kLineTotals = QStringLiteral(
    "update SC_RWDSUB set "
    "SUB_TLSL=(select round(coalesce(sum(l.SUB_LLSL),0),4) from SC_LLD l where l.SUB_FID=?), "
    "(SUB_ZPSL,SUB_HYPSL,SUB_PFSL,sub_cztksl)=(select round(coalesce(sum(r.SUB_ZPSL),0),4), "
    "round(coalesce(sum(r.SUB_HYPSL),0),4), round(coalesce(sum(r.SUB_PFSL),0),4), "
    "round(coalesce(sum(r.sub_cztksl),0),4) from SC_RKD r where r.SUB_FID=?) "
    "where ID=?");

// The sheet's input is what went into its first process; what it finished is what came back
// from its last-process lines.
const QString kSheetTotals = QStringLiteral(
    "update SC_RWD set "
    "(SJWGSL,hypsl,pfsl,cztksl)=(select round(coalesce(sum(r.SUB_ZPSL),0),4), "
    "round(coalesce(sum(r.SUB_HYPSL),0),4), round(coalesce(sum(r.SUB_PFSL),0),4), "
    "round(coalesce(sum(r.sub_cztksl),0),4) from SC_RKD r "
    "where r.SUB_FID in (select s.ID from SC_RWDSUB s where s.SUB_FID=? and s.sub_endgx=1)), "
    "sjtlsl=(select round(coalesce(sum(l.SUB_LLSL),0),4) from SC_LLD l "
    "where l.SUB_FID in (select s.ID from SC_RWDSUB s where s.SUB_FID=? and s.sub_jgxh=1)), "
    "gxbh=coalesce((select s.SUB_GXBH from SC_RWDSUB s where s.SUB_FID=? "
    "order by s.sub_jgxh desc nulls last, s.ID desc limit 1),'') "
    "where ID=?");

} // namespace

// The three values are copied out of the operator record. Sheets and lines hold that copy and pass
// it on to every sheet or line object they create.
ProductionSettings ProductionSettings::Of(const Tkh_yhyinfo& op)
{
    return {op.scrwdzff(), op.gxzdshf(), op.kh_xm()};
}

// ---- task sheet

TSC_RWD::TSC_RWD(Db& db, ProductionSettings settings) : Tbase(db, Def), settings_(std::move(settings)) {}

TSC_RWD::~TSC_RWD() = default;

// This setter and the ones below store the value first and check it afterwards, so the field
// already holds a refused value when the error is raised.
void TSC_RWD::setWPID(int v)
{
    set(QStringLiteral("WPID"), v);
    if (v == 0)
        RaiseError(QStringLiteral("物品编号不能为空"));
}

void TSC_RWD::setJLSL(double v)
{
    set(QStringLiteral("JLSL"), v);
    // The negated test also refuses a NaN quantity, because NaN fails every comparison.
    if (!(JLSL() > 0))
        RaiseError(QStringLiteral("计划数量录入不正确"));
}

void TSC_RWD::setJLKSRQ(const QDate& v)
{
    set(QStringLiteral("JLKSRQ"), v);
    if (!JLKSRQ().isValid())
        RaiseError(QStringLiteral("计划开始日期"));
}

void TSC_RWD::setJLJSRQ(const QDate& v)
{
    set(QStringLiteral("JLJSRQ"), v);
    if (!JLJSRQ().isValid())
        RaiseError(QStringLiteral("计划结束日期"));
}

// The item is reloaded only when nothing is cached or WPID has changed since the last load, so
// repeated calls for the same item cost one read.
TJC_WPINFO& TSC_RWD::Item()
{
    if (!item_ || item_->ID() != WPID()) {
        item_ = std::make_unique<TJC_WPINFO>(db_);
        item_->LoadById(WPID());
    }
    return *item_;
}

// All four binds are the sheet ID. gxbh becomes the process of the line with the highest sub_jgxh
// (nulls last, ties going to the highest ID), or an empty string when the sheet has no lines.
void TSC_RWD::RollUpTotals(Db& db, int sheetId)
{
    db.execCount(kSheetTotals, {sheetId, sheetId, sheetId, sheetId});
}

// Brings the database's sums back into this object after a write. If the row is missing, the
// fields keep their old values.
void TSC_RWD::ReadTotals()
{
    QSqlQuery q = db_.exec(QStringLiteral("select SJWGSL, sjtlsl, cztksl, gxbh from SC_RWD where ID=?"), {ID()});
    if (q.next()) {
        set(QStringLiteral("SJWGSL"), q.value(0));
        set(QStringLiteral("sjtlsl"), q.value(1));
        set(QStringLiteral("cztksl"), q.value(2));
        set(QStringLiteral("gxbh"), q.value(3));
    }
    q.finish();
}

// Every write of the sheet re-sums and reloads its totals. Complete, ApplyStatus and a line's
// AfterDelete rely on this to refresh the sheet.
void TSC_RWD::WriteRow()
{
    Tbase::WriteRow();
    RollUpTotals(db_, ID());
    ReadTotals();
}

void TSC_RWD::BeforeSave()
{
    RefuseNegatives(*this, {{"jltlsl", "计划投料量"}, {"clyl", "材料用量"}});
    RefuseTaken(*this, QStringLiteral("RWDH = ?"), {RWDH()}, QStringLiteral("RWDH:") + RWDH(), QStringLiteral("单据编号重复，故不能保存"));
    // A new sheet has no dependent rows yet, so the copying below runs only for a stored sheet.
    if (State != Existing)
        return;
    // The lines, issues, intakes and ledger rows carry the header's number and item.
    run(QStringLiteral("update SC_RWDSUB set SUB_RWDH=?, sub_wpid=?, sub_xdrq=?, SUB_JLSL=? where SUB_FID=?"),
        {RWDH(), WPID(), XDRQ(), JLSL(), ID()});
    // Rows that already agree are left alone: a sheet with years of rows stays quick to store.
    const QVariantList same{ID(), RWDH(), WPID()};
    // The binds are the new values followed by same, matching SUB_ZID and the two inequality tests
    // in order, e.g. {RWDH, WPID, ID, RWDH, WPID}. Because of coalesce, a NULL number compares as
    // '' and a NULL item as 0.
    run(QStringLiteral("update SC_RKD set SUB_RWDH=?, SUB_WPID=? where SUB_ZID=? "
                       "and (coalesce(SUB_RWDH,'')<>? or coalesce(SUB_WPID,0)<>?)"),
        QVariantList{RWDH(), WPID()} + same);
    run(QStringLiteral("update SC_LLD set SUB_WPID=?, SUB_RWDH=? where SUB_ZID=? "
                       "and (coalesce(SUB_RWDH,'')<>? or coalesce(SUB_WPID,0)<>?)"),
        QVariantList{WPID(), RWDH()} + same);
    run(QStringLiteral("update SC_DZ set dz_rwdh=?, dz_wpid=? where DZ_ZID in (select ID from SC_RWDSUB where SUB_FID=?) "
                       "and (coalesce(dz_rwdh,'')<>? or coalesce(dz_wpid,0)<>?)"),
        QVariantList{RWDH(), WPID()} + same);
}

// The count runs after the row is written, so it includes this sheet. More than one open sheet for
// the item (wgzt 0 or NULL) therefore means another one exists.
void TSC_RWD::AfterSave()
{
    if (settings_.scrwdzff != 1)
        return;
    // Two clients adding a sheet for the same item take turns, so both cannot pass.
    db_.lockKey(QStringLiteral("SC_RWD.WPID.") + QString::number(WPID()));
    const int open = scalar(QStringLiteral("SELECT COUNT(*) FROM SC_RWD WHERE WPID=? AND coalesce(wgzt,0)=0"), {WPID()}).toInt();
    if (open > 1)
        RaiseError(QStringLiteral("有重复了，故不能新增或更改!!!"));
}

// Any line blocks the delete, so a sheet's lines must be removed first.
void TSC_RWD::CheckCanDelete()
{
    if (scalar(QStringLiteral("select count(*) from SC_RWDSUB where SUB_FID=?"), {ID()}).toInt() > 0)
        RaiseError(QStringLiteral("已经有发生过的记录，故不能删除!!!"));
}

// The test uses wgzt as loaded, not as set on the object, so a sheet completed in the database is
// refused even if the caller has already cleared wgzt.
void TSC_RWD::CheckNotCompleted()
{
    if (State == Existing && loadedInt(QStringLiteral("wgzt")) == 1)
        RaiseError(QStringLiteral("此任务单已经完成了，故不能再次修改!!!"));
}

// Refuses a sheet that is already completed, one with any unapproved line, or one with no
// end-process line. It then records the operator, sets wgzt 1 and ZT 2 and writes, all in the same
// transaction as the route built below.
void TSC_RWD::Complete()
{
    Transaction tx(db_);
    if (wgzt() == 1)
        RaiseError(QStringLiteral("生产任务单：") + RWDH() + QStringLiteral(" 已完成!!!"));
    if (scalar(QStringLiteral("SELECT count(*) FROM SC_RWDSUB where coalesce(SUB_ZT,0)=0 and SUB_FID=?"), {ID()}).toInt() > 0)
        RaiseError(QStringLiteral("包括没有审核的单据!!!"));
    if (scalar(QStringLiteral("select count(*) from SC_RWDSUB where sub_endgx=1 and SUB_FID=?"), {ID()}).toInt() == 0)
        RaiseError(QStringLiteral("还没完工，不能审核"));
    setshy(settings_.operatorName);
    setwgzt(1);
    setZT(2);
    WriteRow();

    // An item made without a route learns it from how this sheet was actually made.
    TJC_WPINFO& item = Item();
    // The route is built only when the item row exists and its route is 0.
    if (item.Found && item.wp_gyid() == 0) {
        TJC_GYINFO route(db_);
        route.setGY_GYMC(item.WP_MC());
        route.setgy_gyth(item.WP_XH());
        route.setgy_ljmc(item.WP_MC());
        route.Save();
        // The steps are written as they stand: no card guard, no quota propagation.
        db_.lockTableForKey(QStringLiteral("JC_GXGY"));
        // IDs continue from the current maximum, numbered by sub_jgxh (nulls first) and then line
        // ID. For example, a maximum of 40 and three lines give 41, 42 and 43. Each step's quota
        // is the line's sub_lrgz, or 0 if it is NULL.
        run(QStringLiteral("insert into JC_GXGY(ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) "
                           "select (select coalesce(max(ID),0) from JC_GXGY) "
                           "+ row_number() over (order by s.sub_jgxh nulls first, s.ID), "
                           "CAST(? AS INTEGER), s.SUB_GXBH, s.sub_jgxh, coalesce(s.sub_lrgz,0), 0 from SC_RWDSUB s where s.SUB_FID=?"),
            {route.ID(), ID()});
        item.setwp_gyid(route.ID());
        item.Save(); // its quotas follow the new route
    }
    tx.commit();
}

// Has no check on the lines. It clears the approver, puts wgzt and ZT back to 0, and re-sums
// through WriteRow.
void TSC_RWD::CancelComplete()
{
    if (wgzt() == 0)
        RaiseError(QStringLiteral("生产任务单: ") + RWDH() + QStringLiteral(" 已取消完成!!!"));
    setshy(QStringLiteral(""));
    setwgzt(0);
    setZT(0);
    WriteRow();
}

// Compares ZT as set on the object with ZT as loaded. Moving to 2 runs Complete. Moving away from
// 2 runs CancelComplete, which resets ZT to 0, so the chosen value is set again afterwards. Any
// other change, such as 0 to 1, is only written.
void TSC_RWD::ApplyStatus()
{
    Transaction tx(db_);
    const int before = loadedInt(QStringLiteral("ZT"));
    const int chosen = ZT();
    if (chosen != before) {
        if (chosen == 2) {
            Complete();
        } else if (before == 2) {
            CancelComplete();
            setZT(chosen); // re-opening leaves it in progress; a pause asked for stays a pause
        }
    }
    WriteRow();
    tx.commit();
}

// Returns 0 and creates nothing for an unsaved sheet or one that already has lines, so calling it
// twice does not duplicate lines.
int TSC_RWD::GenerateLinesFromRoute()
{
    Transaction tx(db_);
    if (ID() <= 0
        || scalar(QStringLiteral("select count(*) from SC_RWDSUB where SUB_FID=?"), {ID()}).toInt() > 0) {
        tx.commit();
        return 0;
    }
    struct Step {
        QString process;
        int seq;
        bool outsourced;
    };
    std::vector<Step> steps;
    {
        // The steps are ordered by gy_xh (nulls first) and then ID. A process missing from
        // JC_GXINFO counts as not outsourced. All steps are held in memory before any line is
        // saved.
        QSqlQuery q = db_.exec(QStringLiteral("select g.GY_GXBH, g.gy_xh, coalesce(p.whf,0) from JC_GXGY g "
                                              "left join JC_GXINFO p on p.GXBH=g.GY_GXBH "
                                              "where g.GY_fID=? order by g.gy_xh nulls first, g.ID"),
                               {GYLXID()});
        while (q.next())
            steps.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt() != 0});
    }
    // last is the highest step sequence. Every step carrying it is marked as an end process, so
    // two steps that share the top sequence both become end lines.
    int last = 0;
    for (const Step& st : steps)
        last = std::max(last, st.seq);
    for (const Step& st : steps) {
        TSC_RWDSUB line(db_, settings_);
        line.setSUB_FID(ID());
        line.setSUB_GXBH(st.process);
        line.setSUB_JLKSRQ(JLKSRQ());
        line.setSUB_JLWGRQ(JLJSRQ());
        line.setSUB_JLSL(JLSL());
        line.setSUB_BZ(BZ());
        line.setSUB_ZT(0);
        line.setSUB_JSFS(0);
        line.setSUB_RWDH(RWDH());
        line.setsub_wpid(WPID());
        line.setsub_xdrq(XDRQ());
        line.setsub_jltlsl(0);
        line.setsub_jgxh(st.seq);
        line.setsub_jqbl(1);
        line.setSUB_WHF(st.outsourced);
        line.setsub_endgx(st.seq == last);
        // Each line's save also saves the sheet, through the line's AfterSave.
        line.Save();
    }
    // The lines stored the sheet again; hold what they changed.
    ReadTotals();
    tx.commit();
    return int(steps.size());
}

// ---- process line

TSC_RWDSUB::TSC_RWDSUB(Db& db, ProductionSettings settings) : Tbase(db, Def), settings_(std::move(settings)) {}

TSC_RWDSUB::~TSC_RWDSUB() = default;

// A process code made only of spaces is refused as well.
void TSC_RWDSUB::setSUB_GXBH(const QString& v)
{
    set(QStringLiteral("SUB_GXBH"), v);
    if (v.trimmed().isEmpty())
        RaiseError(QStringLiteral("工序不能为空!!!"));
}

void TSC_RWDSUB::setsub_xdrq(const QDate& v)
{
    set(QStringLiteral("sub_xdrq"), v);
    if (!sub_xdrq().isValid())
        RaiseError(QStringLiteral("下单日期不能为空"));
}

// Caches the same way as Item: the sheet is reloaded only when none is held or SUB_FID has
// changed.
TSC_RWD& TSC_RWDSUB::Sheet()
{
    if (!sheet_ || sheet_->ID() != SUB_FID()) {
        sheet_ = std::make_unique<TSC_RWD>(db_, settings_);
        sheet_->LoadById(SUB_FID());
    }
    return *sheet_;
}

// Hours to two decimals from the absolute number of seconds. For example, 5400 s gives
// round(150)/100 = 1.5, and 100 s gives round(2.78)/100 = 0.03. The order of the two dates does
// not matter. An invalid date gives 0.
double TSC_RWDSUB::AccumulatedHours(const QDateTime& start, const QDateTime& end)
{
    if (!start.isValid() || !end.isValid())
        return 0;
    return std::round(std::abs(start.secsTo(end)) / 36.0) / 100.0;
}

// Static, so it works from a line ID alone. After re-summing the line, the sheet is re-summed only
// if the line row still exists.
void TSC_RWDSUB::RollUp(Db& db, int lineId)
{
    db.execCount(kLineTotals, {lineId, lineId, lineId});
    const QVariant sheet = db.scalar(QStringLiteral("select SUB_FID from SC_RWDSUB where ID=?"), {lineId});
    if (sheet.isValid())
        TSC_RWD::RollUpTotals(db, sheet.toInt());
}

// Example with issues l = 10, 5, 8 in ID order and t = 12: c = 10, 15, 23; m = 10, 15, 23; pm =
// NULL, 10, 15. The first gets 10 because t−m > 0. The second gets 12−(15−5) = 2 because t−pm > 0.
// The third gets 0.
void TSC_RWDSUB::DistributeReturns(Db& db, int lineId)
{
    // c: issued up to and including the issue, m / pm: the highest c up to it / before it.
    // An issue is fully returned while the total t exceeds m; the first one where it does not
    // gets what is left; every later one 0.
    db.execCount(QStringLiteral(
                     "update SC_LLD set sub_rksl=x.v from ("
                     "select a.ID as id, case when round(a.t-a.m,4)>0 then a.l "
                     "when a.pm is null or round(a.t-a.pm,4)>0 then round(a.t-(a.c-a.l),4) else 0 end as v "
                     "from (select b.ID, b.l, b.c, b.t, "
                     "max(b.c) over (order by b.ID rows between unbounded preceding and current row) as m, "
                     "max(b.c) over (order by b.ID rows between unbounded preceding and 1 preceding) as pm "
                     "from (select i.ID, coalesce(i.SUB_LLSL,0) as l, "
                     "sum(coalesce(i.SUB_LLSL,0)) over (order by i.ID rows between unbounded preceding and current row) as c, "
                     "(select coalesce(sum(") + kReturned + QStringLiteral("),0) from SC_RKD r where r.SUB_FID=?) as t "
                     "from SC_LLD i where i.SUB_FID=?) b) a) x "
                     // The line named again: SQLite then walks the line's issues, not the table.
                     "where SC_LLD.SUB_FID=? and SC_LLD.ID=x.id"),
                 {lineId, lineId, lineId});
}

// Reloads the five sums that kLineTotals writes.
void TSC_RWDSUB::ReadTotals()
{
    QSqlQuery q = db_.exec(QStringLiteral("select SUB_TLSL, SUB_ZPSL, SUB_HYPSL, SUB_PFSL, sub_cztksl from SC_RWDSUB where ID=?"),
                           {ID()});
    if (q.next()) {
        set(QStringLiteral("SUB_TLSL"), q.value(0));
        set(QStringLiteral("SUB_ZPSL"), q.value(1));
        set(QStringLiteral("SUB_HYPSL"), q.value(2));
        set(QStringLiteral("SUB_PFSL"), q.value(3));
        set(QStringLiteral("sub_cztksl"), q.value(4));
    }
    q.finish();
}

// The row lock is keyed by SUB_FID, so SUB_FID must be set before this is called.
void TSC_RWDSUB::LockSheet()
{
    db_.lockRow(TSC_RWD::Def.table, TSC_RWD::Def.key, SUB_FID());
    sheet_.reset(); // read again under the lock
}

void TSC_RWDSUB::WriteRow()
{
    // The hours follow the actual dates on every path that writes them.
    setSUB_LJSJ(AccumulatedHours(SUB_JSKSRQ(), SUB_JSJSRQ()));
    Tbase::WriteRow();
    // Only the line's own totals are re-summed here. The sheet's totals change when the sheet is
    // written.
    db_.execCount(kLineTotals, {ID(), ID(), ID()});
    ReadTotals();
}

// Approve and the other status methods call WriteRow directly and so skip this hook. That is how
// they can write a line with SUB_ZT 1.
void TSC_RWDSUB::BeforeSave()
{
    // A manual wage is refused as it is stored, whether or not intakes are there to use it.
    if (sub_lrgz() < 0)
        RaiseError(QStringLiteral("手动录入的工资必须大于零"));
    RefuseNegatives(*this, {{"SUB_JLSL", "计划数量"}, {"sub_jltlsl", "计划投料量"}, {"sub_jqbl", "计件系数"}});
    // An approved line stays as approved: only CancelApprove opens it again.
    if (SUB_ZT() == 1 || (State == Existing && loadedInt(QStringLiteral("SUB_ZT")) == 1))
        RaiseError(QStringLiteral("此单已经审核过，故不能保存"));
    // The lock is taken before the sheet is read, so wgzt is read as it stands under the lock.
    LockSheet();
    if (Sheet().wgzt() == 1)
        RaiseError(QStringLiteral("此单据已经是完成，故不能保存"));
    const QVariantList same{SUB_RWDH(), SUB_GXBH()};
    // The count sees only stored rows, so it includes this line only when the line is already
    // stored. For example, one stored line plus this new one counts 1, and no number is set.
    if (scalar(QStringLiteral("SELECT count(*) FROM SC_RWDSUB WHERE SUB_RWDH=? AND SUB_GXBH=?"), same).toInt() > 1)
        setsub_bjh(scalar(QStringLiteral("SELECT max(coalesce(sub_bjh,0))+1 FROM SC_RWDSUB WHERE SUB_RWDH=? AND SUB_GXBH=?"),
                          same).toInt());
}

void TSC_RWDSUB::AfterSave()
{
    // Storing the sheet copies its header down and recomputes its current process and totals.
    const int route = Sheet().GYLXID();
    // Saving the sheet copies its header down and re-sums its totals, now including this line.
    Sheet().Save();
    sheet_.reset();

    // A rate entered by hand becomes the route's quota for the process.
    if (sub_lrgz() > 0) {
        // Uses the route's first step for this process, by gy_xh (nulls first) and then ID. With
        // no matching step, no quota is written.
        const QVariant step = scalar(QStringLiteral("select ID from JC_GXGY where GY_fID=? and GY_GXBH=? "
                                                    "order by gy_xh nulls first, ID limit 1"),
                                     {route, SUB_GXBH()});
        if (step.isValid()) {
            TJC_GXGY s(db_);
            s.LoadById(step);
            s.setgy_de(sub_lrgz());
            s.Save();
        }
    }
}

// The deletes run here, after the approved check, so the dependent rows of an approved line are
// never removed.
void TSC_RWDSUB::CheckCanDelete()
{
    if (SUB_ZT() == 1)
        RaiseError(QStringLiteral("此单已经审核过，故不能删除!!!"));
    // The issues and intakes go with the line, and the ledger rows they wrote with them.
    run(QStringLiteral("delete from SC_DZ where DZ_ZID=?"), {ID()});
    run(QStringLiteral("delete from SC_RKD where SUB_FID=?"), {ID()});
    run(QStringLiteral("delete from SC_LLD where SUB_FID=?"), {ID()});
}

void TSC_RWDSUB::AfterDelete()
{
    // Writing the sheet recomputes its current process and totals without this line.
    if (Sheet().Found)
        Sheet().WriteRow();
    sheet_.reset();
}

void TSC_RWDSUB::Approve()
{
    Transaction tx(db_);
    // A second client approving another line of the sheet waits here and then counts this
    // approval among the finished lines.
    LockSheet();
    if (SUB_ZT() == 1)
        RaiseError(QStringLiteral("此单已经审核,故不能审核!!!"));
    if (scalar(QStringLiteral("select count(*) from SC_RKD where SUB_FID=?"), {ID()}).toInt() == 0)
        RaiseError(QStringLiteral("没有发生入库，故不能审核"));
    {
        // Actual start: the earliest second issue date, else the earliest issue date.
        QSqlQuery q = db_.exec(QStringLiteral("select min(sub_flrq1), min(SUB_FLRQ) from SC_LLD where SUB_FID=?"), {ID()});
        // An aggregate query always returns one row. With no issues, both values are NULL and the
        // start date keeps its old value.
        if (q.next()) {
            if (!q.value(0).isNull())
                setSUB_JSKSRQ(toDateTime(q.value(0)));
            else if (!q.value(1).isNull())
                setSUB_JSKSRQ(toDateTime(q.value(1)));
        }
    }
    {
        // Actual completion: the earliest second intake date, else the latest intake date.
        QSqlQuery q = db_.exec(QStringLiteral("select min(sub_rkrq1), max(SUB_RKRQ) from SC_RKD where SUB_FID=?"), {ID()});
        if (q.next()) {
            if (!q.value(0).isNull())
                setSUB_JSJSRQ(toDateTime(q.value(0)));
            else if (!q.value(1).isNull())
                setSUB_JSJSRQ(toDateTime(q.value(1)));
        }
    }
    setSUB_ZT(1);
    WriteRow();
    // The count runs after this line's SUB_ZT 1 is written, so it already counts this approval.
    if (sub_endgx()
        && scalar(QStringLiteral("SELECT count(*) FROM SC_RWDSUB where SUB_FID=? and coalesce(SUB_ZT,0)=0"), {SUB_FID()}).toInt() == 0)
        Sheet().Complete();
    tx.commit();
}

// Refused once the sheet is complete. Clearing both dates also sets SUB_LJSJ to 0 in WriteRow.
void TSC_RWDSUB::CancelApprove()
{
    if (SUB_ZT() == 0)
        RaiseError(QStringLiteral("此单已经取消审核，故不能再次取消审核"));
    if (Sheet().wgzt() == 1)
        RaiseError(QStringLiteral("已经完成，不能反审 "));
    setSUB_JSKSRQ(QDateTime());
    setSUB_JSJSRQ(QDateTime());
    setSUB_ZT(0);
    WriteRow();
}

// This flag is separate from SUB_ZT and does not touch the sheet.
void TSC_RWDSUB::ApproveCoefficient()
{
    if (sub_xssh() == 1)
        RaiseError(QStringLiteral("已经审核!!!"));
    setsub_xssh(1);
    WriteRow();
}

void TSC_RWDSUB::CancelCoefficient()
{
    if (sub_xssh() == 0)
        RaiseError(QStringLiteral("已经取消审核!!!"));
    setsub_xssh(0);
    WriteRow();
}

// Returns are spread over the issues before the automatic approval is considered.
void TSC_RWDSUB::AllocateIntake()
{
    Transaction tx(db_);
    LockSheet();
    DistributeReturns(db_, ID());
    if (settings_.gxzdshf == 1 && SUB_ZT() == 0) {
        QSqlQuery q = db_.exec(QStringLiteral("select (select coalesce(sum(") + kReturned
                                   + QStringLiteral("),0) from SC_RKD r where r.SUB_FID=?), "
                                                    "(select coalesce(sum(l.SUB_LLSL),0) from SC_LLD l where l.SUB_FID=?)"),
                               {ID(), ID()});
        // The two scalar subqueries always yield exactly one row.
        q.next();
        const double returned = roundTo(toNumber(q.value(0)), 4);
        const double issued = roundTo(toNumber(q.value(1)), 4);
        q.finish();
        // Both sides are rounded to 4 places before the equality test. For example, issued 10 and
        // returned 7 + 3 approve the line, while an issued total of 0 never does.
        if (issued == returned && issued > 0)
            Approve();
    }
    tx.commit();
}

void TSC_RWDSUB::DeleteIntakes()
{
    Transaction tx(db_);
    LockSheet();
    // Only ledger rows of the intake kind that belong to this line's intakes are removed.
    run(QStringLiteral("delete from SC_DZ where dz_lx=? and dz_fid in (select ID from SC_RKD where SUB_FID=?)"),
        {TSC_DZ::IntakeKind, ID()});
    run(QStringLiteral("delete from SC_RKD where SUB_FID=?"), {ID()});
    RollUp(db_, ID());
    // With no intakes left, t is 0, so every issue with a positive quantity gets 0.
    DistributeReturns(db_, ID());
    ReadTotals();
    tx.commit();
}

void TSC_RWDSUB::DeleteIssues()
{
    Transaction tx(db_);
    LockSheet();
    // Refused for an approved line. Returns are not redistributed afterwards because the issues
    // that held them are gone.
    if (SUB_ZT() == 1)
        RaiseError(QStringLiteral("已经审核了，故不能删除!!!"));
    run(QStringLiteral("delete from SC_DZ where dz_lx=? and dz_fid in (select ID from SC_LLD where SUB_FID=?)"),
        {TSC_DZ::IssueKind, ID()});
    run(QStringLiteral("delete from SC_LLD where SUB_FID=?"), {ID()});
    RollUp(db_, ID());
    ReadTotals();
    tx.commit();
}

} // namespace pm
