#include "stockdocs.h"

#include "accounts.h"
#include "rates.h"

#include "platform/core/querybuilder.h"

#include <cmath>
#include <map>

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
    QStringList names;
    for (int item : items)
        names << QStringLiteral("stock.") + QString::number(item);
    db.lockKeys(names);
}

// The items a stored document's lines hold.
std::set<int> lineItems(Db& db, int document)
{
    std::set<int> items;
    for (const QVariant& v : db.column(QStringLiteral("select distinct sub_wpid from dbjlsub where sub_id=?"), {document}))
        items.insert(v.toInt());
    return items;
}

// Types whose lines are costed from the stock on hand instead of the price given.
bool costedType(int type) { return type == 12 || type == 21 || type == 22 || type == 23; }

// The cost of the item's latest receipt into the warehouse: what a line costs with nothing on hand.
double latestReceiptCost(Db& db, int item, int warehouse)
{
    return toNumber(db.scalar(QStringLiteral("SELECT sub_cbj FROM view_crjl WHERE sub_wpid=? and ckid=? and sub_fg=1 "
                                             "order by autoid desc limit 1"),
                              {item, warehouse}));
}

// What a line of each item costs in the warehouse, from its kept stock there as it stands: the
// moving average, or the latest receipt's cost when less than one piece is on hand.
std::map<int, double> costPrices(Db& db, int warehouse, const std::set<int>& items)
{
    std::map<int, std::pair<QVariant, QVariant>> held;
    QVariantList ids;
    for (int item : items)
        ids << item;
    QueryBuilder q(db, QStringLiteral("select kc_wpid, kc_sl, kc_je from ck_stock where 1=1"));
    q.addCondition(QStringLiteral("kc_ckid=?"), {warehouse}).addIn(QStringLiteral("kc_wpid"), ids);
    QSqlQuery r = db.exec(q.sql, q.binds);
    while (r.next())
        held[r.value(0).toInt()] = {r.value(1), r.value(2)};
    r.finish();
    std::map<int, double> costs;
    for (int item : items) {
        const double quantity = roundTo(toNumber(held[item].first), 4);
        costs[item] = std::trunc(quantity) > 0 ? toNumber(held[item].second) / quantity : latestReceiptCost(db, item, warehouse);
    }
    return costs;
}

} // namespace

bool StockStaysNonNegative(Db& db, const std::set<StockKey>& keys)
{
    if (keys.empty())
        return true;
    std::set<int> items;
    QVariantList ids, warehouses, batches;
    for (const StockKey& k : keys) {
        if (items.insert(k.item).second)
            ids << k.item;
        if (!warehouses.contains(k.warehouse))
            warehouses << k.warehouse;
        const QString batch = k.batch.isNull() ? QStringLiteral("") : k.batch;
        if (!batches.contains(batch))
            batches << batch;
    }
    lockItems(db, items);
    // The kept balances of those items, warehouses and batches, read at once by the balance
    // key (an item's other batches, however many, are not read); only the keys asked about count.
    QueryBuilder q(db, QStringLiteral("select kc_wpid, kc_ckid, kc_scph, kc_sl from ck_balance where 1=1"));
    q.addIn(QStringLiteral("kc_wpid"), ids).addIn(QStringLiteral("kc_ckid"), warehouses).addIn(QStringLiteral("kc_scph"), batches);
    QSqlQuery r = db.exec(q.sql, q.binds);
    bool below = false;
    while (!below && r.next())
        below = roundTo(toNumber(r.value(3)), 4) < 0 && keys.count({r.value(0).toInt(), r.value(1).toInt(), r.value(2).toString()});
    r.finish();
    return !below;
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
    bool asSet = true;
    for (const auto& line : lines) {
        // A line's cost follows the balance its note's earlier lines of the item left: such
        // a note is written line by line, as are lines that are already stored.
        if (!items.insert(line->sub_wpid()).second && costedType(DJLX()))
            asSet = false;
        if (line->State != New)
            asSet = false;
    }
    const std::set<int> noteItems = items;
    if (State == Existing)
        items.merge(lineItems(db_, ID()));
    lockItems(db_, items);
    if (State == Existing)
        DeleteLines(); // before the header: its lines leave from the warehouse they were in
    Save();
    if (!asSet) {
        for (const auto& line : lines) {
            line->setsub_id(ID());
            line->Save();
        }
        CheckHasLines();
        tx.commit();
        return;
    }
    // The whole set at once: costs from the balances before the note, one insert, and the
    // balances of every line and every removed line checked together at the end.
    std::map<int, double> costs;
    if (costedType(DJLX()))
        costs = costPrices(db_, ckid(), noteItems);
    std::vector<Tbase*> rows;
    for (const auto& line : lines) {
        line->setsub_id(ID());
        if (costedType(DJLX()))
            line->setsub_cbj(costs[line->sub_wpid()]);
        pending_.insert({line->sub_wpid(), ckid(), line->sub_scph()});
        rows.push_back(line.get());
    }
    InsertNew(rows);
    CheckHasLines();
    tx.commit();
}

void tdbjl::CheckCanDelete()
{
    // DeleteLines takes the items' locks before it removes anything, as a store of the note
    // takes them: a client storing it again must not hold them while waiting for our lines.
    DeleteLines();
}

std::vector<std::unique_ptr<tdbjlsub>> tdbjl::Lines()
{
    std::vector<std::unique_ptr<tdbjlsub>> lines;
    QSqlQuery q = db_.exec(QStringLiteral("select * from dbjlsub where sub_id=? order by autoid"), {ID()});
    const QSqlRecord record = q.record();
    while (q.next()) {
        auto line = std::make_unique<tdbjlsub>(db_);
        line->LoadRow(q, record);
        lines.push_back(std::move(line));
    }
    return lines;
}

void tdbjl::DeleteLines()
{
    Transaction tx(db_);
    // Each line leaves the warehouse its stored header names; the balances are checked by
    // the caller once the document is whole again.
    std::set<StockKey> removed;
    std::set<int> items;
    QSqlQuery q = db_.exec(QStringLiteral("select s.sub_wpid, coalesce(s.sub_scph,''), coalesce(h.ckid,0) from dbjlsub s "
                                          "left join dbjl h on h.ID=s.sub_id where s.sub_id=?"),
                           {ID()});
    while (q.next()) {
        items.insert(q.value(0).toInt());
        removed.insert({q.value(0).toInt(), q.value(2).toInt(), q.value(1).toString()});
    }
    q.finish();
    lockItems(db_, items);
    run(QStringLiteral("delete from dbjlsub where sub_id=?"), {ID()});
    pending_.merge(removed);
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
    if (costedType(Header().DJLX()))
        setsub_cbj(costPrices(db_, Header().ckid(), {sub_wpid()})[sub_wpid()]);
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
    CheckNegativeStock({{loadedInt(QStringLiteral("sub_wpid")), Header().ckid(), loadedText(QStringLiteral("sub_scph"))}});
}

} // namespace pm
