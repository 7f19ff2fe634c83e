#include "stockdocs.h"

#include "accounts.h"
#include "rates.h"

#include <cmath>

namespace pm {

const TableDef tdbjl::Def{
    QStringLiteral("dbjl"), QStringLiteral("ID"), KeyKind::Assigned,
    {{QStringLiteral("ID"), ColType::Int},
     {QStringLiteral("DJLX"), ColType::Int},
     {QStringLiteral("DWID"), ColType::Int},
     {QStringLiteral("DJRQ"), ColType::Date},
     {QStringLiteral("sh"), ColType::Int},
     {QStringLiteral("djbh"), ColType::Text},
     {QStringLiteral("bz"), ColType::Text},
     {QStringLiteral("ckid"), ColType::Int},
     {QStringLiteral("zkid"), ColType::Int},
     {QStringLiteral("sfje"), ColType::Num, 4},
     {QStringLiteral("yhje"), ColType::Num, 4},
     {QStringLiteral("zdr"), ColType::Text},
     {QStringLiteral("djmc"), ColType::Text},
     {QStringLiteral("shzt"), ColType::Int},
     {QStringLiteral("fjsm"), ColType::Text}}};

const TableDef tdbjlsub::Def{
    QStringLiteral("dbjlsub"), QStringLiteral("autoid"), KeyKind::Identity,
    {{QStringLiteral("autoid"), ColType::Int},
     {QStringLiteral("sub_id"), ColType::Int},
     {QStringLiteral("sub_wpid"), ColType::Int},
     {QStringLiteral("sub_wpsl"), ColType::Num, 4},
     {QStringLiteral("sub_wpdj"), ColType::Num, 4},
     {QStringLiteral("sub_wpje"), ColType::Num, 4},
     {QStringLiteral("sub_bz"), ColType::Text},
     {QStringLiteral("sub_cbj"), ColType::Num, 4},
     {QStringLiteral("sub_fg"), ColType::Int},
     {QStringLiteral("sub_dfb"), ColType::Num, 2},
     {QStringLiteral("sub_ckdj"), ColType::Num, 4},
     {QStringLiteral("sub_ddid"), ColType::Int},
     {QStringLiteral("sub_js"), ColType::Num, 4},
     {QStringLiteral("sub_ddsubid"), ColType::Int},
     {QStringLiteral("sub_ddbh"), ColType::Text},
     {QStringLiteral("sub_scph"), ColType::Text},
     {QStringLiteral("sub_a1"), ColType::Text},
     {QStringLiteral("sub_fzsl"), ColType::Num, 4}}};

namespace {

const QString kNegativeStock = QStringLiteral("系统产生负库存，不允许保存");

// Types that settle with a partner unit and move its account.
bool tradesWithUnit(int type) { return type == 11 || type == 12 || type == 21 || type == 22; }

} // namespace

namespace {

// Ascending item order: two commands never take the same two items the other way round.
void lockItems(Db& db, const std::set<int>& items)
{
    for (int item : items)
        db.lockKey(QStringLiteral("stock.") + QString::number(item));
}

// The items a stored document's lines hold.
std::set<int> lineItems(Db& db, int document)
{
    std::set<int> items;
    QSqlQuery q = db.exec(QStringLiteral("select distinct sub_wpid from dbjlsub where sub_id=?"), {document});
    while (q.next())
        items.insert(q.value(0).toInt());
    return items;
}

} // namespace

bool StockStaysNonNegative(Db& db, const std::set<StockKey>& keys)
{
    std::set<int> items;
    for (const StockKey& k : keys)
        items.insert(k.item);
    lockItems(db, items);
    for (const StockKey& k : keys)
        if (StockOfItem(db, k.warehouse, k.item, k.batch) < 0)
            return false;
    return true;
}

// ---- document

tdbjl::tdbjl(Db& db) : Tbase(db, Def) {}

tdbjl::~tdbjl() = default;

void tdbjl::setckid(int v)
{
    set(QStringLiteral("ckid"), v);
    if (v == 0)
        RaiseError(QStringLiteral("仓库编号不能为空!!!"));
}

void tdbjl::BeforeSave()
{
    if (!DJRQ().isValid())
        RaiseError(QStringLiteral("登记日期不能为空"));
    switch (DJLX()) {
    case 12: setdjmc(QStringLiteral("采购退货单")); break;
    case 13: setdjmc(QStringLiteral("其他入库单")); break;
    case 21: setdjmc(QStringLiteral("销售出库单")); break;
    case 22: setdjmc(QStringLiteral("销售退货单")); break;
    case 23: setdjmc(QStringLiteral("其他出库单")); break;
    default: break;
    }
    // Moving the document moves the balances of all its items: their locks come first, in
    // ascending order, before the update's triggers touch those balance rows.
    if (State == Existing && loadedInt(QStringLiteral("ckid")) != ckid())
        lockItems(db_, lineItems(db_, ID()));
    // Asked before the write: the number's unique index would refuse the row with the
    // database's own text instead.
    if (scalar(QStringLiteral("select count(*) from dbjl where djbh=? and ID<>?"), {djbh(), ID()}).toInt() > 0)
        RaiseError(QStringLiteral("编号重复了，故不能保存!!!"));
}

void tdbjl::AfterSave()
{
    if (tradesWithUnit(DJLX())
        && scalar(QStringLiteral("select dw_sfxj from JC_DWINFO where ID=?"), {DWID()}).toString() == QLatin1String("*"))
        RaiseError(QStringLiteral("不是下个节点,故不能新增"));

    if (roundTo(sfje(), 4) != 0) {
        if (zkid() == 0)
            RaiseError(QStringLiteral("请选择账户余额!!!"));
        if (tradesWithUnit(DJLX())) {
            // The document's account movement is replaced, never added to.
            run(QStringLiteral("delete from ZW_ZKJL where djid=? and djlx in (11,12,21,22)"), {ID()});
            TZW_ZKJL account(db_);
            account.setzkid(zkid());
            account.setdjrq(DJRQ());
            if (DJLX() == 11 || DJLX() == 22)
                account.setjsje(sfje());
            else
                account.setzjje(sfje());
            account.setdjlx(DJLX());
            account.setdjid(ID());
            account.setdjbh(djbh());
            account.Save();
        }
    }

    // Moving a stored document to another warehouse changes the balances of both: checked
    // here, since a caller may store the header alone.
    const int before = loadedInt(QStringLiteral("ckid"));
    if (State == Existing && before != ckid()) {
        std::set<StockKey> moved;
        QSqlQuery q = db_.exec(QStringLiteral("select sub_wpid, coalesce(sub_scph,'') from dbjlsub where sub_id=?"), {ID()});
        while (q.next()) {
            moved.insert({q.value(0).toInt(), before, q.value(1).toString()});
            moved.insert({q.value(0).toInt(), ckid(), q.value(1).toString()});
        }
        q.finish();
        if (!StockStaysNonNegative(db_, moved))
            RaiseError(kNegativeStock);
    }
}

void tdbjl::StoreWithLines(const std::vector<std::unique_ptr<tdbjlsub>>& lines)
{
    Transaction tx(db_);
    std::set<int> items;
    for (const auto& line : lines)
        items.insert(line->sub_wpid());
    if (State == Existing)
        items.merge(lineItems(db_, ID()));
    lockItems(db_, items);
    if (State == Existing)
        DeleteLines(); // before the header: its lines leave from the warehouse they were in
    Save();
    for (const auto& line : lines) {
        line->setsub_id(ID());
        line->Save();
    }
    CheckHasLines();
    tx.commit();
}

void tdbjl::CheckCanDelete()
{
    // The items first, in ascending order, as a store of the note takes them: a client storing
    // it again must not hold them while waiting for the lines we remove.
    std::set<int> items;
    QSqlQuery q = db_.exec(QStringLiteral("select sub_wpid from dbjlsub where sub_id=?"), {ID()});
    while (q.next())
        items.insert(q.value(0).toInt());
    q.finish();
    lockItems(db_, items);
    DeleteLines();
}

std::vector<std::unique_ptr<tdbjlsub>> tdbjl::Lines()
{
    std::vector<int> ids;
    {
        QSqlQuery q = db_.exec(QStringLiteral("select autoid from dbjlsub where sub_id=? order by autoid"), {ID()});
        while (q.next())
            ids.push_back(q.value(0).toInt());
    }
    std::vector<std::unique_ptr<tdbjlsub>> lines;
    for (int id : ids) {
        auto line = std::make_unique<tdbjlsub>(db_);
        line->LoadById(id);
        lines.push_back(std::move(line));
    }
    return lines;
}

void tdbjl::DeleteLines()
{
    Transaction tx(db_);
    lockItems(db_, lineItems(db_, ID()));
    for (auto& line : Lines()) {
        line->DeferStockCheckTo(&pending_);
        line->Delete();
    }
    tx.commit();
}

void tdbjl::CheckStock()
{
    if (!StockStaysNonNegative(db_, pending_))
        RaiseError(kNegativeStock);
    pending_.clear();
}

void tdbjl::CheckHasLines()
{
    if (scalar(QStringLiteral("SELECT count(*) FROM dbjlsub where sub_id=?"), {ID()}).toInt() == 0)
        RaiseError(QStringLiteral("没有明细不能保存"));
    CheckStock();
}

// ---- line

tdbjlsub::tdbjlsub(Db& db) : Tbase(db, Def) {}

tdbjlsub::~tdbjlsub() = default;

void tdbjlsub::setsub_wpid(int v)
{
    set(QStringLiteral("sub_wpid"), v);
    if (v == 0)
        RaiseError(QStringLiteral("物品编号不能为空!!!"));
}

void tdbjlsub::setsub_wpsl(double v)
{
    set(QStringLiteral("sub_wpsl"), v);
    if (sub_wpsl() == 0)
        RaiseError(QStringLiteral("出入库数量不能为零!!!"));
}

tdbjl& tdbjlsub::Header()
{
    if (!header_ || header_->ID() != sub_id()) {
        header_ = std::make_unique<tdbjl>(db_);
        header_->LoadById(sub_id());
    }
    return *header_;
}

void tdbjlsub::ComputeCostPrice()
{
    const int type = Header().DJLX();
    if (type != 12 && type != 21 && type != 22 && type != 23)
        return;
    const int warehouse = Header().ckid();
    QSqlQuery q = db_.exec(QStringLiteral("select sum(kc_sl), sum(kc_je) from ck_balance where kc_wpid=? and kc_ckid=?"),
                           {sub_wpid(), warehouse});
    if (!q.next()) {
        setsub_cbj(0);
        return;
    }
    const double quantity = roundTo(toNumber(q.value(0)), 4);
    const double amount = toNumber(q.value(1));
    q.finish();
    if (std::trunc(quantity) > 0) {
        setsub_cbj(amount / quantity);
        return;
    }
    // Nothing on hand: the cost of the latest receipt.
    setsub_cbj(toNumber(scalar(QStringLiteral("SELECT sub_cbj FROM view_crjl WHERE sub_wpid=? and ckid=? and sub_fg=1 "
                                              "order by autoid desc limit 1"),
                               {sub_wpid(), warehouse})));
}

void tdbjlsub::BeforeSave()
{
    // The item's lock before the write that moves its balance row (and the old item's, for a
    // line changed to another), in ascending order.
    std::set<int> items{sub_wpid()};
    if (State == Existing)
        items.insert(loadedInt(QStringLiteral("sub_wpid")));
    lockItems(db_, items);
    ComputeCostPrice();
}

void tdbjlsub::CheckCanDelete()
{
    lockItems(db_, {loadedInt(QStringLiteral("sub_wpid"))});
}

void tdbjlsub::CheckNegativeStock(const std::set<StockKey>& keys)
{
    if (!StockStaysNonNegative(db_, keys))
        RaiseError(kNegativeStock);
}

void tdbjlsub::AfterSave()
{
    std::set<StockKey> keys{{sub_wpid(), Header().ckid(), sub_scph()}};
    // A line changed in place also gives back what it held under its old item or batch.
    if (State == Existing) {
        const int oldHeader = loadedInt(QStringLiteral("sub_id"));
        const int oldWarehouse = oldHeader == sub_id()
            ? Header().ckid()
            : scalar(QStringLiteral("select ckid from dbjl where ID=?"), {oldHeader}).toInt();
        keys.insert({loadedInt(QStringLiteral("sub_wpid")), oldWarehouse, loadedText(QStringLiteral("sub_scph"))});
    }
    CheckNegativeStock(keys);
}

void tdbjlsub::AfterDelete()
{
    const StockKey key{loadedInt(QStringLiteral("sub_wpid")), Header().ckid(), loadedText(QStringLiteral("sub_scph"))};
    if (pending_)
        pending_->insert(key);
    else
        CheckNegativeStock({key});
}

} // namespace pm
