/*
 * Defines the plan and card tables and the card's rules: setters that refuse empty or non-positive
 * values, a duplicate-number check on save, and confirm/cancel pairs that move a card through
 * sc_wsf, ly_wsf, wsf and rk_wsf in that order. Related rows are loaded on first use into owned
 * members and reused. Each confirm or cancel checks the neighbouring flags, flips its own and
 * calls Save, so BeforeSave and AfterSave run with it. Confirming stock-in also prices the wage
 * and updates the plan inside one transaction. Deleting a plan's last card deletes the plan.
 */
#include "cards.h"

#include "items.h"
#include "process.h"
#include "quota.h"

namespace pm {

const TableDef TSC_JHJGD::Def{
    QStringLiteral("SC_JHJGD"), QStringLiteral("ID"), KeyKind::Assigned,
    {{QStringLiteral("ID"), ColType::Int},
     {QStringLiteral("XDRQ"), ColType::Date},
     {QStringLiteral("WPID"), ColType::Int},
     {QStringLiteral("JHSL"), ColType::Num, 4},
     {QStringLiteral("JHWGRG"), ColType::Date},
     {QStringLiteral("djzt"), ColType::Int}}};

// FID points at the plan and the last four int columns are the stage flags. JQGZ and SJGZ take the
// stock-in wage, and AfterSave writes hgsl for the whole plan.
const TableDef TGX_GXJG::Def{
    QStringLiteral("GX_GXJG"), QStringLiteral("ID"), KeyKind::Assigned,
    {{QStringLiteral("ID"), ColType::Int},
     {QStringLiteral("FID"), ColType::Int},
     {QStringLiteral("JG_NO"), ColType::Text},
     {QStringLiteral("wpid"), ColType::Int},
     {QStringLiteral("gyid"), ColType::Int},
     {QStringLiteral("gxbh"), ColType::Text},
     {QStringLiteral("xh"), ColType::Int},
     {QStringLiteral("tyid"), ColType::Int},
     {QStringLiteral("isendgx"), ColType::Int},
     {QStringLiteral("iswhf"), ColType::Bool},
     {QStringLiteral("SC_XDRQ"), ColType::Date},
     {QStringLiteral("SC_SJHG"), ColType::Text},
     {QStringLiteral("SC_CPNO"), ColType::Text},
     {QStringLiteral("SC_JHSL"), ColType::Num, 4},
     {QStringLiteral("SC_JHWGRQ"), ColType::Date},
     {QStringLiteral("SC_JSFS"), ColType::Text},
     {QStringLiteral("SC_SJ"), ColType::Num, 4},
     {QStringLiteral("SC_QFR"), ColType::Text},
     {QStringLiteral("LY_FLRQ"), ColType::Date},
     {QStringLiteral("LY_RYBH"), ColType::Text},
     {QStringLiteral("LY_SFSL"), ColType::Num, 4},
     {QStringLiteral("SJ_RQ"), ColType::Date},
     {QStringLiteral("SJ_SJSL"), ColType::Num, 4},
     {QStringLiteral("SJ_SJZPSL"), ColType::Num, 4},
     {QStringLiteral("SJ_SJHYSL"), ColType::Num, 4},
     {QStringLiteral("SJ_PFSL"), ColType::Num, 4},
     {QStringLiteral("SJ_TLSL"), ColType::Num, 4},
     {QStringLiteral("SJ_TLYY"), ColType::Text},
     {QStringLiteral("SJ_BZ"), ColType::Text},
     {QStringLiteral("SJ_ZQXJL"), ColType::Text},
     {QStringLiteral("SJ_SLYJ"), ColType::Text},
     {QStringLiteral("SJ_SJY"), ColType::Text},
     {QStringLiteral("SJ_ZG"), ColType::Text},
     {QStringLiteral("RK_RKRQ"), ColType::Date},
     {QStringLiteral("RK_RKZPSL"), ColType::Num, 4},
     {QStringLiteral("RK_RKHYSL"), ColType::Num, 4},
     {QStringLiteral("RK_RKQXTL"), ColType::Num, 4},
     {QStringLiteral("RK_BGY"), ColType::Text},
     {QStringLiteral("JQGZ"), ColType::Num, 4},
     {QStringLiteral("SJGZ"), ColType::Num, 4},
     {QStringLiteral("hgsl"), ColType::Num, 4},
     {QStringLiteral("sc_wsf"), ColType::Int},
     {QStringLiteral("ly_wsf"), ColType::Int},
     {QStringLiteral("wsf"), ColType::Int},
     {QStringLiteral("rk_wsf"), ColType::Int}}};

namespace {

// Refusal texts shared by CheckEditable and the Confirm/Cancel methods, so one state gives one
// message wherever it is checked.
const QString kIssued = QStringLiteral("此单已经领料了，故不能修改!!!");
const QString kPlanOpen = QStringLiteral("生产计划还没有确认，故不能领料!!!");
const QString kInspected = QStringLiteral("此单已经检验，故不能领料!!!");
const QString kNotIssued = QStringLiteral("此单没有领料，故不能修改");
const QString kStocked = QStringLiteral("此单已经入库，故不能修改");
const QString kNotInspected = QStringLiteral("没有检验好,故不能入库操作");

} // namespace

TGX_GXJG::TGX_GXJG(Db& db) : Tbase(db, Def) {}

// Defined out of line because the unique_ptr members hold types that are only forward-declared in
// the header; deleting them needs the complete types included above.
TGX_GXJG::~TGX_GXJG() = default;

// The value is stored before the check, here and in the three setters below, so a refused value is
// already in the row when RaiseError is reached.
void TGX_GXJG::setgxbh(const QString& v)
{
    set(QStringLiteral("gxbh"), v);
    if (v.isEmpty())
        RaiseError(QStringLiteral("工序编号不能为空"));
}

void TGX_GXJG::setSC_XDRQ(const QDate& v)
{
    set(QStringLiteral("SC_XDRQ"), v);
    if (!SC_XDRQ().isValid())
        RaiseError(QStringLiteral("下达日期不能为空!!!"));
}

void TGX_GXJG::setSC_JHSL(double v)
{
    set(QStringLiteral("SC_JHSL"), v);
    // The negated comparison refuses zero, negatives and NaN alike.
    if (!(SC_JHSL() > 0))
        RaiseError(QStringLiteral("计划数量不能小于或等于零!!!"));
}

void TGX_GXJG::setSC_JSFS(const QString& v)
{
    set(QStringLiteral("SC_JSFS"), v);
    if (v.isEmpty())
        RaiseError(QStringLiteral("结算方式不能为空!!!"));
}

TSC_JHJGD& TGX_GXJG::Plan()
{
    // Reloaded when FID no longer matches the cached plan, e.g. after CreatePlan. Item, Process
    // and Route keep their first object even if wpid, gxbh or gyid change later.
    if (!plan_ || plan_->ID() != FID()) {
        plan_ = std::make_unique<TSC_JHJGD>(db_);
        plan_->LoadById(FID());
    }
    return *plan_;
}

TJC_WPINFO& TGX_GXJG::Item()
{
    if (!item_) {
        item_ = std::make_unique<TJC_WPINFO>(db_);
        item_->LoadById(wpid());
    }
    return *item_;
}

TJC_GXINFO& TGX_GXJG::Process()
{
    if (!process_) {
        process_ = std::make_unique<TJC_GXINFO>(db_);
        process_->LoadById(gxbh());
    }
    return *process_;
}

TJC_GYINFO& TGX_GXJG::Route()
{
    if (!route_) {
        route_ = std::make_unique<TJC_GYINFO>(db_);
        route_->LoadById(gyid());
    }
    return *route_;
}

TJC_GXDEINFO& TGX_GXJG::Quota()
{
    if (!quota_) {
        // With several quota rows the lowest AUTOID wins; with none, 0 is passed to LoadById.
        const QVariant id = scalar(QStringLiteral("SELECT AUTOID FROM JC_GXDEINFO where GXBH=? and WPID=? order by AUTOID limit 1"),
                                   {gxbh(), wpid()});
        quota_ = std::make_unique<TJC_GXDEINFO>(db_);
        quota_->LoadById(id.isValid() ? id.toInt() : 0);
    }
    return *quota_;
}

void TGX_GXJG::BeforeSave()
{
    // A new card clashes with any row of its number. A stored card counts rows with the new number
    // but not the loaded one: keeping A1 gives 0, while renaming A1 to A2 when another card holds
    // A2 gives 1.
    const QString loaded = loadedText(QStringLiteral("JG_NO"));
    const int clashes = State == New
        ? scalar(QStringLiteral("select count(*) from GX_GXJG where JG_NO=?"), {JG_NO()}).toInt()
        : scalar(QStringLiteral("select count(*) from GX_GXJG where JG_NO=? and JG_NO<>?"), {JG_NO(), loaded}).toInt();
    if (clashes > 0)
        RaiseError(QStringLiteral("单据编号重复，故不能保存"));
}

// Comparing with the loaded flag limits the update to the 0-to-1 change. For example, RK_RKZPSL
// 200 sets hgsl to 200 on every card with this FID, this one included.
void TGX_GXJG::AfterSave()
{
    // The stock-in just confirmed: every card of the plan takes its good quantity.
    if (rk_wsf() == 1 && loadedInt(QStringLiteral("rk_wsf")) == 0)
        run(QStringLiteral("update GX_GXJG set hgsl=? where FID=?"), {RK_RKZPSL(), FID()});
}

void TGX_GXJG::CheckCanDelete()
{
    if (sc_wsf() == 1)
        RaiseError(QStringLiteral("生产计划已经审核过了的，不能删除!!!"));
}

void TGX_GXJG::AfterDelete()
{
    // The last card of a plan takes the plan with it.
    if (FID() <= 0 || scalar(QStringLiteral("select count(*) from GX_GXJG where FID=?"), {FID()}).toInt() > 0)
        return;
    if (Plan().Found)
        Plan().Delete();
}

void TGX_GXJG::CreatePlan()
{
    // The plan save and setFID share one transaction; FID reaches the table only when the card
    // itself is saved afterwards.
    Transaction tx(db_);
    auto plan = std::make_unique<TSC_JHJGD>(db_);
    plan->setXDRQ(SC_XDRQ());
    plan->setWPID(wpid());
    plan->setJHSL(SC_JHSL());
    plan->setJHWGRG(SC_JHWGRQ());
    plan->setdjzt(0);
    plan->Save();
    setFID(plan->ID());
    plan_ = std::move(plan);
    tx.commit();
}

QString TGX_GXJG::NextRouteProcess()
{
    // If the process appears twice on the route, the step with a null or the lowest gy_xh, then
    // the lowest ID, counts as the card's own.
    const QVariant own = scalar(QStringLiteral("SELECT gy_xh FROM JC_GXGY WHERE GY_fID=? and GY_GXBH=? "
                                               "ORDER BY gy_xh nulls first, ID limit 1"),
                                {gyid(), gxbh()});
    if (!own.isValid())
        return {};
    // Takes the smallest gy_xh above the card's own. With steps 10, 20, 30 and own 20 this gives
    // the process at 30; from 30 nothing matches and the result is empty.
    return scalar(QStringLiteral("SELECT GY_GXBH FROM JC_GXGY WHERE GY_fID=? and gy_xh>? ORDER BY gy_xh, ID limit 1"),
                  {gyid(), own.toInt()})
        .toString();
}

void TGX_GXJG::CheckEditable(int stage)
{
    // Each stage needs the previous stage's flag and refuses once its own or the next stage's flag
    // is set. For example, stage 3 needs ly_wsf and refuses rk_wsf or wsf; stage values other than
    // 1 to 4 pass.
    switch (stage) {
    case 1:
        if (ly_wsf() == 1) RaiseError(kIssued);
        if (sc_wsf() == 1) RaiseError(QStringLiteral("已经审核的不能修改!!!"));
        break;
    case 2:
        if (sc_wsf() == 0) RaiseError(kPlanOpen);
        if (wsf() == 1) RaiseError(kInspected);
        if (ly_wsf() == 1) RaiseError(QStringLiteral("此单已经审核，故不能修改"));
        break;
    case 3:
        if (ly_wsf() == 0) RaiseError(kNotIssued);
        if (rk_wsf() == 1) RaiseError(kStocked);
        if (wsf() == 1) RaiseError(QStringLiteral("此单已经审核，故不能修改"));
        break;
    case 4:
        if (wsf() == 0) RaiseError(kNotInspected);
        if (rk_wsf() == 1) RaiseError(QStringLiteral("已经审核了，故不能修改!!!"));
        break;
    default:
        break;
    }
}

void TGX_GXJG::ConfirmProduction()
{
    if (sc_wsf() == 1) RaiseError(QStringLiteral("此单已经审核，不能再次审核!!!"));
    setsc_wsf(1);
    Save();
}

void TGX_GXJG::CancelProduction()
{
    if (ly_wsf() == 1) RaiseError(kIssued);
    if (sc_wsf() == 0) RaiseError(QStringLiteral("此单已经反审了，故不能最次反审"));
    setsc_wsf(0);
    Save();
}

void TGX_GXJG::ConfirmIssue()
{
    // The order of the checks decides which message appears when several apply; LY_SFSL must be
    // above zero.
    if (sc_wsf() == 0) RaiseError(kPlanOpen);
    if (wsf() == 1) RaiseError(kInspected);
    if (ly_wsf() == 1) RaiseError(QStringLiteral("此单已经审核了，故不能再次审核!!!"));
    if (!(LY_SFSL() > 0)) RaiseError(QStringLiteral("领料数量不能小于零!!!"));
    setly_wsf(1);
    Save();
}

void TGX_GXJG::CancelIssue()
{
    if (sc_wsf() == 0) RaiseError(kPlanOpen);
    if (wsf() == 1) RaiseError(kInspected);
    if (ly_wsf() == 0) RaiseError(QStringLiteral("此单已经取消审核，故不能再次取消"));
    setly_wsf(0);
    Save();
}

void TGX_GXJG::ConfirmInspection()
{
    if (ly_wsf() == 0) RaiseError(kNotIssued);
    if (rk_wsf() == 1) RaiseError(kStocked);
    if (wsf() == 1) RaiseError(QStringLiteral("此单已经审核，故不能最次审核!!!"));
    setwsf(1);
    Save();
}

void TGX_GXJG::CancelInspection()
{
    if (ly_wsf() == 0) RaiseError(kNotIssued);
    if (rk_wsf() == 1) RaiseError(kStocked);
    if (wsf() == 0) RaiseError(QStringLiteral("此单已经取消审核，故不能最次反审!!!"));
    setwsf(0);
    Save();
}

void TGX_GXJG::ConfirmStockIn()
{
    Transaction tx(db_);
    if (wsf() == 0) RaiseError(kNotInspected);
    if (rk_wsf() == 1) RaiseError(QStringLiteral("此单已经审核，故不能再次审核"));
    // For the settlement text compared here, JQGZ = quota DJJE × RK_RKZPSL, e.g. 1.5 × 200 = 300.
    // Otherwise SJGZ = process xsgz × SC_SJ, e.g. 20 × 8 = 160. The other wage column is left
    // unchanged.
    if (SC_JSFS() == QStringLiteral("计件"))
        setJQGZ(Quota().DJJE() * RK_RKZPSL());
    else
        setSJGZ(Process().xsgz() * SC_SJ());
    // Set before Save so AfterSave sees rk_wsf leave its loaded 0 and spreads RK_RKZPSL to hgsl.
    setrk_wsf(1);
    // Only the card marked isendgx completes the plan; CancelStockIn reopens it under the same
    // condition.
    if (isendgx() == 1 && Plan().Found) {
        Plan().setdjzt(1);
        Plan().Save();
    }
    Save();
    tx.commit();
}

void TGX_GXJG::CancelStockIn()
{
    Transaction tx(db_);
    if (wsf() == 0) RaiseError(kNotInspected);
    if (rk_wsf() == 0) RaiseError(QStringLiteral("此单已经取消审核，故不能再次反审"));
    setrk_wsf(0);
    setJQGZ(0);
    setSJGZ(0);
    if (isendgx() == 1 && Plan().Found) {
        Plan().setdjzt(0);
        Plan().Save();
    }
    Save();
    tx.commit();
}

} // namespace pm
