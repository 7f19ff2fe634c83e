/*
 * Defines the issue (SC_LLD), intake (SC_RKD), worker ledger (SC_DZ) and outsourcing note (WH_LL)
 * tables and their save and delete rules. Issues and intakes reach their process line through
 * SUB_FID. They share a LineLookups cache of line, people and rates when one command handles many
 * rows on one line. Each saved issue or intake replaces its own ledger row unless the lookups mark
 * the ledger as written as a set. Each deletion removes that row and recomputes the line's
 * figures. Intake saves also price the row's wage, and deleting a note's issues locks their sheets
 * first.
 */
#include "issues.h"

#include "personnel.h"
#include "rates.h"
#include "rules.h"

#include "platform/core/querybuilder.h"

namespace pm {

// Ledger rows: dz_fid holds the source row's ID, dz_lx tells issue from intake, and DZ_ZID holds
// the line. The key is identity rather than assigned.
const TableDef TSC_DZ::Def{
    QStringLiteral("SC_DZ"), QStringLiteral("autoid"), KeyKind::Identity,
    {{QStringLiteral("autoid"), ColType::Int},
     {QStringLiteral("DZ_ZID"), ColType::Int},
     {QStringLiteral("dz_fid"), ColType::Int},
     {QStringLiteral("dz_lx"), ColType::Text},
     {QStringLiteral("dz_rq"), ColType::Date},
     {QStringLiteral("dz_rwdh"), ColType::Text},
     {QStringLiteral("dz_czy"), ColType::Text},
     {QStringLiteral("dz_wpid"), ColType::Int},
     {QStringLiteral("dz_gxbh"), ColType::Text},
     {QStringLiteral("dz_llsl"), ColType::Num, 4},
     {QStringLiteral("dz_zpsl"), ColType::Num, 4},
     {QStringLiteral("dz_hypsl"), ColType::Num, 4},
     {QStringLiteral("dz_pfsl"), ColType::Num, 4},
     {QStringLiteral("dz_cztksl"), ColType::Num, 4}}};

// SUB_FID is the process line's ID, and wh_fid is the outsourcing note that DeleteLines selects
// by.
const TableDef TSC_LLD::Def{
    QStringLiteral("SC_LLD"), QStringLiteral("ID"), KeyKind::Assigned,
    {{QStringLiteral("ID"), ColType::Int},
     {QStringLiteral("SUB_FID"), ColType::Int},
     {QStringLiteral("SUB_ZID"), ColType::Int},
     {QStringLiteral("SUB_CZY"), ColType::Text},
     {QStringLiteral("SUB_FLRQ"), ColType::Date},
     {QStringLiteral("SUB_LLSL"), ColType::Num, 4},
     {QStringLiteral("SUB_BZ"), ColType::Text},
     {QStringLiteral("SUB_WPID"), ColType::Int},
     {QStringLiteral("SUB_GXBH"), ColType::Text},
     {QStringLiteral("SUB_RWDH"), ColType::Text},
     {QStringLiteral("sub_zl"), ColType::Num, 4},
     {QStringLiteral("wh_fid"), ColType::Int},
     {QStringLiteral("sub_rksl"), ColType::Num, 4},
     {QStringLiteral("sub_flrq1"), ColType::DateTime}}};

// sub_jqdj is the rate and sub_jqgz the wage that ComputeWage writes. sub_lrgz is a manual rate,
// and a nonzero sub_gzsh keeps the stored rate from being replaced.
const TableDef TSC_RKD::Def{
    QStringLiteral("SC_RKD"), QStringLiteral("ID"), KeyKind::Assigned,
    {{QStringLiteral("ID"), ColType::Int},
     {QStringLiteral("SUB_FID"), ColType::Int},
     {QStringLiteral("SUB_ZID"), ColType::Int},
     {QStringLiteral("SUB_CZY"), ColType::Text},
     {QStringLiteral("SUB_RKRQ"), ColType::Date},
     {QStringLiteral("SUB_ZPSL"), ColType::Num, 4},
     {QStringLiteral("SUB_HYPSL"), ColType::Num, 4},
     {QStringLiteral("SUB_PFSL"), ColType::Num, 4},
     {QStringLiteral("SUB_BZ"), ColType::Text},
     {QStringLiteral("SUB_WPID"), ColType::Int},
     {QStringLiteral("SUB_GXBH"), ColType::Text},
     {QStringLiteral("SUB_RWDH"), ColType::Text},
     {QStringLiteral("sub_jqgz"), ColType::Num, 6},
     {QStringLiteral("sub_ljsj"), ColType::Num, 4},
     {QStringLiteral("sub_jsfs"), ColType::Int},
     {QStringLiteral("sub_zl"), ColType::Num, 4},
     {QStringLiteral("sub_jqdj"), ColType::Num, 4},
     {QStringLiteral("sub_cztksl"), ColType::Num, 4},
     {QStringLiteral("sub_gzsh"), ColType::Int},
     {QStringLiteral("sub_lrgz"), ColType::Num, 4},
     {QStringLiteral("sub_pfkk"), ColType::Num, 4},
     {QStringLiteral("sub_jqbl"), ColType::Num, 4},
     {QStringLiteral("sub_rkrq1"), ColType::DateTime}}};

const TableDef TWH_LL::Def{
    QStringLiteral("WH_LL"), QStringLiteral("ID"), KeyKind::Assigned,
    {{QStringLiteral("ID"), ColType::Int},
     {QStringLiteral("DJBH"), ColType::Text},
     {QStringLiteral("DJRQ"), ColType::Date},
     {QStringLiteral("GXBH"), ColType::Text},
     {QStringLiteral("DWMC"), ColType::Text},
     {QStringLiteral("jhrq"), ColType::Date},
     {QStringLiteral("THY"), ColType::Text},
     {QStringLiteral("ZDY"), ColType::Text},
     {QStringLiteral("FHY"), ColType::Text},
     {QStringLiteral("BZ"), ColType::Text},
     {QStringLiteral("djzt"), ColType::Int}}};

// Loads all new names in one IN query instead of one query per row. Names that are empty, already
// known or repeated are skipped: for A, empty, A and B with A known, only B is asked.
void LineLookups::LoadPeople(Db& db, const QStringList& names)
{
    QVariantList asked;
    for (const QString& n : names)
        if (!n.isEmpty() && !people.count(n) && !asked.contains(n))
            asked << n;
    if (asked.isEmpty())
        return;
    QueryBuilder q(db, QStringLiteral("select * from JC_RYINFO where 1=1"));
    q.addIn(QStringLiteral("ryxm"), asked).add(QStringLiteral(" order by rybh"));
    QSqlQuery r = db.exec(q.sql, q.binds);
    const QSqlRecord record = r.record();
    // Rows come ordered by rybh and an existing entry is not replaced, so the first person of a
    // name wins, as in personNamed.
    while (r.next()) {
        auto& known = people[r.value(record.indexOf(QStringLiteral("ryxm"))).toString()];
        if (!known) {
            known = std::make_unique<TJC_RYINFO>(db);
            known->LoadRow(r, record);
        }
    }
    // A name without a person is kept as not found.
    for (const QVariant& n : asked) {
        // Unmatched names get an object with no row loaded, so Person() refuses them without
        // querying again.
        auto& known = people[n.toString()];
        if (!known) {
            known = std::make_unique<TJC_RYINFO>(db);
            known->State = Tbase::Existing;
        }
    }
}

LineLookups::LineLookups() = default;
LineLookups::~LineLookups() = default;

namespace {

// The process line a row belongs to, reloaded when the row moved to another line.
TSC_RWDSUB& lineOf(Db& db, std::unique_ptr<TSC_RWDSUB>& cache, const ProductionSettings& settings, int lineId,
                   LineLookups* lookups)
{
    // The lookups' shared line object is preferred whenever its ID matches; otherwise the object's
    // own cache is used.
    if (lookups && lookups->line && lookups->line->ID() == lineId)
        return *lookups->line;
    if (!cache || cache->ID() != lineId) {
        cache = std::make_unique<TSC_RWDSUB>(db, settings);
        cache->LoadById(lineId);
    }
    return *cache;
}

// After an issue or intake is gone the line's figures must not remember it.
void rollUpAfterRemoval(Db& db, int lineId)
{
    TSC_RWDSUB::RollUp(db, lineId);
    TSC_RWDSUB::DistributeReturns(db, lineId);
}

} // namespace

// ---- worker ledger

void TSC_DZ::Remove(Db& db, const QString& kind, int sourceId)
{
    // The kind is part of the match because issues and intakes take IDs from separate tables, so
    // one dz_fid can belong to both.
    db.execCount(QStringLiteral("delete from SC_DZ where dz_fid=? and dz_lx=?"), {sourceId, kind});
}

void TSC_DZ::WriteForIssues(Db& db, int lineId)
{
    // Writes one ledger row per issue of the line in a single statement, with the intake
    // quantities at zero; earlier rows are not removed first.
    db.execCount(QStringLiteral("insert into SC_DZ(DZ_ZID, dz_fid, dz_lx, dz_rq, dz_rwdh, dz_czy, dz_wpid, dz_gxbh, "
                                "dz_llsl, dz_zpsl, dz_hypsl, dz_pfsl, dz_cztksl) "
                                "select SUB_FID, ID, ?, SUB_FLRQ, SUB_RWDH, SUB_CZY, SUB_WPID, SUB_GXBH, SUB_LLSL, 0, 0, 0, 0 "
                                "from SC_LLD where SUB_FID=? order by ID"),
                 {IssueKind, lineId});
}

void TSC_DZ::WriteForIntakes(Db& db, int lineId)
{
    // Same for intakes: the issue quantity is zero and the intake's four quantities are copied.
    db.execCount(QStringLiteral("insert into SC_DZ(DZ_ZID, dz_fid, dz_lx, dz_rq, dz_rwdh, dz_czy, dz_wpid, dz_gxbh, "
                                "dz_llsl, dz_zpsl, dz_hypsl, dz_pfsl, dz_cztksl) "
                                "select SUB_FID, ID, ?, SUB_RKRQ, SUB_RWDH, SUB_CZY, SUB_WPID, SUB_GXBH, 0, SUB_ZPSL, "
                                "SUB_HYPSL, SUB_PFSL, sub_cztksl from SC_RKD where SUB_FID=? order by ID"),
                 {IntakeKind, lineId});
}

// ---- issue

TSC_LLD::TSC_LLD(Db& db, ProductionSettings settings) : Tbase(db, Def), settings_(std::move(settings)) {}

TSC_LLD::~TSC_LLD() = default;

TSC_RWDSUB& TSC_LLD::ProcessRow() { return lineOf(db_, row_, settings_, SUB_FID(), lookups_); }

namespace {

// Found by name: the first person of that name, read in one statement.
std::unique_ptr<TJC_RYINFO> personNamed(Db& db, const QString& name)
{
    auto p = std::make_unique<TJC_RYINFO>(db);
    p->State = Tbase::Existing;
    // The lowest rybh wins when two people share the name.
    QSqlQuery q = db.exec(QStringLiteral("select * from JC_RYINFO where ryxm=? order by rybh limit 1"), {name});
    p->LoadFromQuery(q);
    return p;
}

} // namespace

// With lookups, misses are cached too, so a wrong name is queried once per command. Without
// lookups, the single cached person is reloaded only when SUB_CZY changed.
TJC_RYINFO& TSC_LLD::Person()
{
    TJC_RYINFO* p = nullptr;
    if (lookups_) {
        auto& known = lookups_->people[SUB_CZY()];
        if (!known)
            known = personNamed(db_, SUB_CZY());
        p = known.get();
    } else {
        if (!person_ || person_->ryxm() != SUB_CZY())
            person_ = personNamed(db_, SUB_CZY());
        p = person_.get();
    }
    if (!p->Found)
        RaiseError(QStringLiteral("录入的人员不存在,请重新录入"));
    return *p;
}

// SUB_FID must be set before this setter, since ProcessRow loads the line by it. Blank names are
// refused, and Person() refuses unknown ones before the line's SUB_WHF is compared with the
// person's iswxdwf.
void TSC_LLD::setSUB_CZY(const QString& v)
{
    set(QStringLiteral("SUB_CZY"), v);
    if (v.trimmed().isEmpty())
        RaiseError(QStringLiteral("操作员不能为空!!!"));
    // Outsourced lines issue to outside units only, in-house lines to workers only.
    if (ProcessRow().SUB_WHF() != Person().iswxdwf())
        RaiseError(QStringLiteral("选择单位不符"));
}

void TSC_LLD::setSUB_FLRQ(const QDate& v)
{
    set(QStringLiteral("SUB_FLRQ"), v);
    if (!SUB_FLRQ().isValid())
        RaiseError(QStringLiteral("发料日期不能为空!!!"));
}

// Each pair gives a column and its label text.
void TSC_LLD::BeforeSave()
{
    RefuseNegatives(*this, {{"SUB_LLSL", "实发数"}, {"sub_zl", "重量"}});
}

void TSC_LLD::AfterSave()
{
    // With ledgerAsSet no row is written here, leaving the ledger to be written for the line as a
    // whole, as WriteForIssues does.
    if (lookups_ && lookups_->ledgerAsSet)
        return;
    // One ledger row per issue: storing it again replaces its row.
    TSC_DZ::Remove(db_, TSC_DZ::IssueKind, ID());
    TSC_DZ dz(db_);
    dz.setdz_rq(SUB_FLRQ());
    dz.setdz_rwdh(SUB_RWDH());
    dz.setdz_fid(ID());
    dz.setdz_lx(TSC_DZ::IssueKind);
    dz.setdz_llsl(SUB_LLSL());
    dz.setdz_gxbh(SUB_GXBH());
    dz.setdz_wpid(SUB_WPID());
    dz.setdz_czy(SUB_CZY());
    dz.setDZ_ZID(SUB_FID());
    dz.Save();
}

void TSC_LLD::CheckCanDelete()
{
    // The line's status decides, not the issue's own.
    if (ProcessRow().SUB_ZT() == 1)
        RaiseError(QStringLiteral("已经审核了，故不能删除!!!"));
}

void TSC_LLD::AfterDelete()
{
    // The ledger row is removed before the line's figures are recomputed; SUB_FID still comes from
    // the loaded object.
    TSC_DZ::Remove(db_, TSC_DZ::IssueKind, ID());
    rollUpAfterRemoval(db_, SUB_FID());
}

void TSC_LLD::RollUpIssues()
{
    // AfterSave does not roll the line up, so this is a separate step for the caller once issues
    // change.
    TSC_RWDSUB::RollUp(db_, SUB_FID());
}

// ---- intake

TSC_RKD::TSC_RKD(Db& db, ProductionSettings settings) : Tbase(db, Def), settings_(std::move(settings)) {}

TSC_RKD::~TSC_RKD() = default;

TSC_RWDSUB& TSC_RKD::ProcessRow() { return lineOf(db_, row_, settings_, SUB_FID(), lookups_); }

void TSC_RKD::BeforeSave()
{
    RefuseNegatives(*this, {{"SUB_ZPSL", "正品数量"}, {"SUB_HYPSL", "回用品数量"}, {"SUB_PFSL", "报废数量"},
                            {"sub_cztksl", "材质退库"}, {"sub_ljsj", "小时"}, {"sub_zl", "重量"},
                            {"sub_pfkk", "报废扣款"}});
    // The wage is computed before the row is written, so the stored sub_jqgz follows the
    // quantities being saved.
    ComputeWage();
}

void TSC_RKD::ComputeWage()
{
    // Rounding to 4 places first means a total of 0.00001 counts as nothing and is refused.
    if (!(roundTo(SUB_ZPSL() + SUB_HYPSL() + SUB_PFSL(), 4) > 0))
        RaiseError(QStringLiteral("录入入库数量不正确，请重新录入"));
    // A manual rate of 0 means none; only a negative one is refused.
    if (sub_lrgz() < 0)
        RaiseError(QStringLiteral("手动录入的工资必须大于零"));
    TSC_RWDSUB& line = ProcessRow();
    // Within one command on one line a person's rate does not change: asked once.
    const bool shared = lookups_ && lookups_->line == &line;
    // Called only when sub_gzsh is 0 and no manual rate above 0 is given; a manual 3 replaces
    // whatever rate() would return.
    auto rate = [&] {
        if (!shared)
            return PieceRate(db_, line.SUB_JSFS(), line.SUB_WHF(), line.SUB_GXBH(), SUB_CZY(), line.sub_wpid());
        // Only an outside unit has a rate of its own; in-house work pays the item's or the
        // process's rate to everyone.
        const QString who = line.SUB_WHF() ? SUB_CZY() : QString();
        // For example, two in-house workers share the entry under the empty key, while outside
        // units A and B get one entry each.
        auto it = lookups_->rates.find(who);
        if (it == lookups_->rates.end())
            it = lookups_->rates.insert(who, PieceRate(db_, line.SUB_JSFS(), line.SUB_WHF(), line.SUB_GXBH(), SUB_CZY(), line.sub_wpid()));
        return *it;
    };
    auto byWeight = [&] {
        if (!shared)
            return IsWeightRate(db_, line.SUB_GXBH(), line.sub_wpid(), SUB_CZY());
        // Weight pricing is cached per person name, whatever SUB_WHF is.
        auto it = lookups_->byWeight.find(SUB_CZY());
        if (it == lookups_->byWeight.end())
            it = lookups_->byWeight.insert(SUB_CZY(), IsWeightRate(db_, line.SUB_GXBH(), line.sub_wpid(), SUB_CZY()));
        return *it;
    };
    // An audited intake keeps the rate the audit gave it.
    if (sub_gzsh() == 0)
        setsub_jqdj(sub_lrgz() > 0 ? sub_lrgz() : rate());
    // Outside work by weight: sub_jqdj × sub_zl, e.g. 2.5 × 12.4 = 31; otherwise SUB_ZPSL ×
    // sub_jqdj. In-house non-piece work: sub_ljsj × sub_jqdj, e.g. 8 × 20 = 160. In-house piece
    // work: 2.5 × 40 = 100.
    double wage;
    if (line.SUB_WHF())
        wage = byWeight() ? sub_jqdj() * sub_zl() : SUB_ZPSL() * sub_jqdj();
    else if (line.SUB_JSFS() != PieceWork)
        wage = sub_ljsj() * sub_jqdj();
    else
        wage = sub_jqdj() * SUB_ZPSL();
    setsub_jqgz(wage);
}

void TSC_RKD::AfterSave()
{
    if (lookups_ && lookups_->ledgerAsSet)
        return;
    // One ledger row per intake: storing it again replaces its row.
    TSC_DZ::Remove(db_, TSC_DZ::IntakeKind, ID());
    TSC_DZ dz(db_);
    dz.setdz_rq(SUB_RKRQ());
    dz.setdz_rwdh(SUB_RWDH());
    dz.setdz_fid(ID());
    dz.setdz_lx(TSC_DZ::IntakeKind);
    dz.setdz_zpsl(SUB_ZPSL());
    dz.setdz_hypsl(SUB_HYPSL());
    dz.setdz_pfsl(SUB_PFSL());
    dz.setdz_cztksl(sub_cztksl());
    dz.setdz_gxbh(SUB_GXBH());
    dz.setdz_wpid(SUB_WPID());
    dz.setdz_czy(SUB_CZY());
    dz.setDZ_ZID(SUB_FID());
    dz.Save();
}

void TSC_RKD::AfterDelete()
{
    // Same order as for an issue: the ledger row goes first, then the line's figures are
    // recomputed.
    TSC_DZ::Remove(db_, TSC_DZ::IntakeKind, ID());
    rollUpAfterRemoval(db_, SUB_FID());
}

void TSC_RKD::RollUpIntake()
{
    TSC_RWDSUB::RollUp(db_, SUB_FID());
}

// ---- outsourcing issue note

void TWH_LL::BeforeSave()
{
    // Required fields are checked in order. The note number must be unique only when not blank, so
    // several notes may have none.
    if (GXBH().isEmpty())
        RaiseError(QStringLiteral("工序名称不能为空!!!"));
    if (DWMC().isEmpty())
        RaiseError(QStringLiteral("单位名称不能为空!!!"));
    if (!jhrq().isValid())
        RaiseError(QStringLiteral("交货日期不能为空!!!"));
    if (!DJBH().trimmed().isEmpty())
        RefuseTaken(*this, QStringLiteral("DJBH = ?"), {DJBH()}, QStringLiteral("DJBH:") + DJBH(), QStringLiteral("编号重复了，故不能保存!!!"));
}

void TWH_LL::DeleteLines()
{
    // The locks, deletions and roll-ups for all the note's issues commit together.
    Transaction tx(db_);
    // The note's issues may sit on several sheets: their rows are locked first, in ascending
    // order, as every command on sheets takes them.
    {
        // With one lock order shared across commands, two commands cannot each hold a sheet the
        // other waits for.
        std::vector<int> sheets;
        QSqlQuery q = db_.exec(QStringLiteral("select distinct s.SUB_FID from SC_LLD l join SC_RWDSUB s on s.ID=l.SUB_FID "
                                              "where l.wh_fid=? order by s.SUB_FID"),
                               {ID()});
        while (q.next())
            sheets.push_back(q.value(0).toInt());
        // The result set is released before the lock statements run on the same connection.
        q.finish();
        for (int sheet : sheets)
            db_.lockRow(TSC_RWD::Def.table, TSC_RWD::Def.key, sheet);
    }
    // IDs are read into a list and that query is closed before any deletion runs its own
    // statements.
    std::vector<int> ids;
    {
        QSqlQuery q = db_.exec(QStringLiteral("SELECT ID FROM SC_LLD where wh_fid=? order by ID"), {ID()});
        while (q.next())
            ids.push_back(q.value(0).toInt());
    }
    for (int id : ids) {
        // Each issue is deleted through TSC_LLD, so CheckCanDelete refuses on an audited line and
        // AfterDelete removes the ledger row and recomputes the line. The note row itself stays.
        TSC_LLD issue(db_, settings_);
        issue.LoadById(id);
        issue.Delete();
    }
    tx.commit();
}

void TWH_LL::ToggleApproval()
{
    // Any nonzero djzt becomes 0, and 0 becomes 1.
    setdjzt(djzt() == 0 ? 1 : 0);
    WriteRow();
}

} // namespace pm
