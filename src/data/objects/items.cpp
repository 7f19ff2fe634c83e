/*
 * Defines the item table and keeps each item's place in the 5-digit code tree. A new item gets the
 * next group under its parent and its level, and the parent's child count is recounted after an
 * insert or a delete. Saving refuses negative prices and, while a route is set, copies the route's
 * quotas. Deleting is refused for items with children, task-sheet use or a material reference, and
 * otherwise removes the route quotas together with their unit fees. The route and its first step
 * are loaded on first use and kept on the object, while the stock figures are summed from
 * ck_stock.
 */
#include "items.h"

#include "process.h"
#include "quota.h"
#include "rules.h"

#include <cmath>

namespace pm {

const TableDef TJC_WPINFO::Def{
    QStringLiteral("JC_WPINFO"), QStringLiteral("ID"), KeyKind::Assigned,
    {{QStringLiteral("ID"), ColType::Int},
     {QStringLiteral("WP_NO"), ColType::Text},
     {QStringLiteral("WP_MC"), ColType::Text},
     {QStringLiteral("WP_XH"), ColType::Text},
     {QStringLiteral("WP_GG"), ColType::Text},
     {QStringLiteral("WP_JLDW"), ColType::Text},
     {QStringLiteral("WP_CCBM"), ColType::Text},
     {QStringLiteral("WP_SJBM"), ColType::Text},
     {QStringLiteral("WP_CS"), ColType::Int},
     {QStringLiteral("WP_XJCS"), ColType::Int},
     {QStringLiteral("WP_LSJG"), ColType::Num, 4},
     {QStringLiteral("WP_TYF"), ColType::Bool},
     {QStringLiteral("WP_SFXJ"), ColType::Text},
     {QStringLiteral("WP_CBJG"), ColType::Num, 4},
     {QStringLiteral("WP_RGFY"), ColType::Num, 4},
     {QStringLiteral("WP_BZ"), ColType::Text},
     {QStringLiteral("WP_ISCPF"), ColType::Bool},
     {QStringLiteral("wp_fdbl"), ColType::Num, 2},
     {QStringLiteral("wp_cpbz"), ColType::Text},
     {QStringLiteral("wp_x1"), ColType::Num, 4},
     {QStringLiteral("wp_x2"), ColType::Num, 4},
     {QStringLiteral("wp_x3"), ColType::Num, 4},
     {QStringLiteral("wp_x4"), ColType::Num, 4},
     {QStringLiteral("wp_cl"), ColType::Text},
     {QStringLiteral("wp_cplb"), ColType::Text},
     {QStringLiteral("wp_gyid"), ColType::Int},
     {QStringLiteral("wp_mjbh"), ColType::Text},
     {QStringLiteral("wp_gxbh"), ColType::Text},
     {QStringLiteral("wp_dj"), ColType::Num, 4},
     {QStringLiteral("wp_dywpid"), ColType::Int},
     {QStringLiteral("wp_yl"), ColType::Num, 4},
     {QStringLiteral("wp_fzdw"), ColType::Text}}};

namespace {

// The parent code given to every top-level item; top-level codes are a single group of their own.
const QString kTop = QStringLiteral("00000");

// A code group read back as text; zero-filled groups of one width sort as numbers do.
qlonglong groupNumber(const QVariant& v)
{
    bool ok = false;
    // A null max (no sibling yet) or non-numeric text reads as 0, so the first child gets group
    // 00001.
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

TJC_WPINFO::TJC_WPINFO(Db& db) : Tbase(db, Def) {}

TJC_WPINFO::~TJC_WPINFO() = default;

void TJC_WPINFO::setWP_MC(const QString& v)
{
    const QString name = v.trimmed();
    set(QStringLiteral("WP_MC"), name);
    if (name.isEmpty())
        RaiseError(QStringLiteral("物品名称为空,故不能保存!!!"));
}

void TJC_WPINFO::AssignTreeCode()
{
    // An item placed under nothing is a top-level item.
    if (WP_SJBM().trimmed().isEmpty())
        setWP_SJBM(kTop);
    const QString parent = WP_SJBM();
    QString code;
    // Top-level siblings' codes are one group each, so the max of the whole code is already the
    // last group.
    if (parent == kTop) {
        const QVariant last = scalar(QStringLiteral("select max(WP_CCBM) from JC_WPINFO where WP_SJBM=?"), {parent});
        code = TKVNTOOL::PadZeros(QString::number(groupNumber(last) + 1), 5);
    } else {
        // SQL substr is 1-based: parent "00003" gives start 6, so child "0000300007" yields
        // "00007" and the new code is "0000300008".
        const QVariant last = scalar(QStringLiteral("select max(substr(WP_CCBM, ?, 5)) from JC_WPINFO where WP_SJBM=?"),
                                     {int(parent.size()) + 1, parent});
        code = parent + TKVNTOOL::PadZeros(QString::number(groupNumber(last) + 1), 5);
    }
    setWP_CCBM(code);
    // The level is the number of groups, e.g. a 10-character code is level 2.
    setWP_CS(int(std::lround(code.size() / 5.0)));
}

void TJC_WPINFO::RecountChildren(const QString& parentCode)
{
    const int n = scalar(QStringLiteral("select count(*) from JC_WPINFO where WP_SJBM=?"), {parentCode}).toInt();
    // The parent is found by its own code, and its "*" flag is cleared when no children remain.
    run(QStringLiteral("update JC_WPINFO set WP_XJCS=?, WP_SFXJ=? where WP_CCBM=?"),
        {n, n > 0 ? QStringLiteral("*") : QStringLiteral(""), parentCode});
}

void TJC_WPINFO::CopyRouteQuotas()
{
    // Without a route there is nothing to copy.
    if (wp_gyid() <= 0)
        return;
    TJC_GXDEINFO::SyncWithRoute(db_, wp_gyid(), ID(), std::nullopt);
}

void TJC_WPINFO::BeforeSave()
{
    RefuseNegatives(*this, {{"wp_dj", "物品单价"}, {"wp_yl", "材料用量"}, {"WP_LSJG", "零售价格"},
                            {"WP_CBJG", "成本价格"}, {"WP_RGFY", "人工费用"}});
    // Editing never moves or renumbers an item.
    if (State == New)
        AssignTreeCode();
}

void TJC_WPINFO::AfterSave()
{
    // Only an insert adds a child, because an edit never changes WP_SJBM's code placement.
    if (State == New)
        RecountChildren(WP_SJBM());
    // Runs on every save, not only on insert, so route quotas are copied again after each edit.
    if (wp_gyid() > 0)
        CopyRouteQuotas();
}

void TJC_WPINFO::CheckCanDelete()
{
    // The refusals are checked in this order: children first, then task sheets, then material
    // references.
    if (scalar(QStringLiteral("select count(*) from JC_WPINFO where WP_SJBM=?"), {WP_CCBM()}).toInt() > 0)
        RaiseError(QStringLiteral("有下级节点，故不能删除!!!"));
    if (scalar(QStringLiteral("select count(*) from SC_RWD where WPID=?"), {ID()}).toInt() > 0)
        RaiseError(QStringLiteral("删除在生产任务单中发生了，故不能删除!!!"));
    if (scalar(QStringLiteral("select count(*) from JC_WPINFO where wp_dywpid=?"), {ID()}).toInt() > 0)
        RaiseError(QStringLiteral("已经在自制件对应的材料中引用了，故不能删除!!!"));
    // Quotas that came from the route go with the item, and the units' fees with them.
    if (wp_gyid() > 0) {
        // Fee rows are found through the quotas' AUTOID, so they must go before the quotas or they
        // could no longer be reached.
        run(QStringLiteral("delete from JC_WHDEINFO where sub_fid in (select AUTOID from JC_GXDEINFO where WPID=?)"), {ID()});
        run(QStringLiteral("delete from JC_GXDEINFO where WPID=?"), {ID()});
    }
}

void TJC_WPINFO::AfterDelete()
{
    // WP_SJBM is still read from the loaded row after the delete.
    RecountChildren(WP_SJBM());
}

TJC_GYINFO& TJC_WPINFO::Route()
{
    if (!route_) {
        // Made once per object, so a later change to wp_gyid does not reload the route.
        route_ = std::make_unique<TJC_GYINFO>(db_);
        route_->LoadById(wp_gyid());
    }
    return *route_;
}

TJC_GXGY& TJC_WPINFO::FirstRouteStep()
{
    if (!firstStep_) {
        // Steps without gy_xh come first, and ID breaks ties. With no step the id is invalid and
        // step 0 is loaded instead.
        const QVariant id = scalar(QStringLiteral("select ID from JC_GXGY where GY_fID=? order by gy_xh nulls first, ID limit 1"),
                                   {wp_gyid()});
        firstStep_ = std::make_unique<TJC_GXGY>(db_);
        firstStep_->LoadById(id.isValid() ? id.toInt() : 0);
    }
    return *firstStep_;
}

QString TJC_WPINFO::LastRouteProcess()
{
    if (wp_gyid() <= 0)
        return {};
    // Reverse order with nulls last, so a numbered step wins over unnumbered ones, and no row
    // gives empty text.
    return scalar(QStringLiteral("select GY_GXBH from JC_GXGY where GY_fID=? order by gy_xh desc nulls last, ID desc limit 1"),
                  {wp_gyid()}).toString();
}

// Both from the kept item stock, a row a warehouse, not from the item's whole history.
double TJC_WPINFO::StockOnHand()
{
    return roundTo(toNumber(scalar(QStringLiteral("select sum(kc_sl) from ck_stock where kc_wpid=?"), {ID()})), 4);
}

double TJC_WPINFO::AvailableStock()
{
    const double onHand = StockOnHand();
    const double issued = roundTo(toNumber(scalar(QStringLiteral("select sum(kc_cksl) from ck_stock where kc_wpid=?"), {ID()})), 4);
    const double planned = roundTo(toNumber(scalar(
        QStringLiteral("select sum(jltlsl) from SC_RWD where dywpid=?"), {ID()})), 4);
    // Issues beyond the plans are already out of the stock; only the unissued rest of
    // the plans is still to come off it.
    if (issued > planned)
        return onHand;
    // E.g. on hand 100, planned 30, issued 10 gives 100 − 20 = 80; with issued 40 > planned 30 the
    // result is 100.
    return roundTo(onHand - (planned - issued), 4);
}

} // namespace pm
