#pragma once
#include "base.h"
#include "fields.h"

#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace pm {

// Where a stock balance is kept: item, warehouse and batch.
struct StockKey {
    int item = 0;
    int warehouse = 0;
    QString batch;
    bool operator<(const StockKey& o) const
    {
        return std::tie(item, warehouse, batch) < std::tie(o.item, o.warehouse, o.batch);
    }
};

class tdbjlsub;

// A stock document (stock-in, stock-out, returns). A balance is the sum of the signed line
// quantities; the database keeps it in ck_balance (per batch) and ck_stock (per item and
// warehouse) by trigger as lines and headers change, and no command may leave a balance below
// zero.
//
// Storing a document with its lines is StoreWithLines: every item it touches is locked first,
// in ascending order, then its old lines go, the header and the new lines are written (as one
// set, each costed from the balances before the document), and every balance the document
// touched is checked once it is whole, so re-storing a note whose goods were already issued
// elsewhere is not refused half way. The header's own save checks the balances
// a changed warehouse moves, whatever the caller does next; Delete checks at its end.
class tdbjl : public Tbase {
public:
    static const TableDef Def;
    explicit tdbjl(Db& db);
    ~tdbjl() override;

    PM_GET_INT(ID)
    PM_INT(DJLX)
    PM_INT(DWID)
    PM_DATE(DJRQ)
    PM_INT(sh)
    PM_TEXT(djbh)
    PM_TEXT(bz)
    PM_GET_INT(ckid)
    void setckid(int v);
    PM_INT(zkid)
    PM_NUM(sfje)
    PM_NUM(yhje)
    PM_TEXT(zdr)
    PM_TEXT(djmc)
    PM_INT(shzt)
    PM_TEXT(fjsm)

    // The document's lines in the order stored.
    std::vector<std::unique_ptr<tdbjlsub>> Lines();
    // Stores the header and replaces its lines by these (their sub_id is set here), in one
    // transaction, taking the stock locks of all their items in ascending order first.
    void StoreWithLines(const std::vector<std::unique_ptr<tdbjlsub>>& lines);
    // Deletes every line; their balances are checked by CheckHasLines (or at the end of Delete).
    void DeleteLines();
    // Refuses a document without lines, then any balance the document's removed lines or a
    // changed warehouse left below zero.
    void CheckHasLines();
    // The balance check of the removed lines alone.
    void CheckStock();

protected:
    void BeforeSave() override;
    void AfterSave() override;
    void CheckCanDelete() override;
    void AfterDelete() override { CheckStock(); }

private:
    std::set<StockKey> pending_;
};

// One line of a stock document: sub_wpsl pieces of sub_wpid in or out (sub_fg 1 / -1).
class tdbjlsub : public Tbase {
public:
    static const TableDef Def;
    explicit tdbjlsub(Db& db);
    ~tdbjlsub() override;

    PM_GET_INT(autoid)
    PM_INT(sub_id)
    PM_GET_INT(sub_wpid)
    void setsub_wpid(int v);
    PM_GET_NUM(sub_wpsl)
    void setsub_wpsl(double v);
    PM_NUM(sub_wpdj)
    PM_NUM(sub_wpje)
    PM_TEXT(sub_bz)
    PM_NUM(sub_cbj)
    PM_INT(sub_fg)
    PM_NUM(sub_dfb)
    PM_NUM(sub_ckdj)
    PM_INT(sub_ddid)
    PM_NUM(sub_js)
    PM_INT(sub_ddsubid)
    PM_TEXT(sub_ddbh)
    PM_TEXT(sub_scph)
    PM_TEXT(sub_a1)
    PM_NUM(sub_fzsl)

    // The header (sub_id), loaded on first use.
    tdbjl& Header();
    // Outgoing and return documents cost the line at the warehouse's moving average, or at
    // the latest incoming cost when nothing is on hand; stock-in keeps the price given.
    void ComputeCostPrice();

protected:
    void BeforeSave() override;
    void CheckCanDelete() override;
    void AfterSave() override;
    void AfterDelete() override;

private:
    void CheckNegativeStock(const std::set<StockKey>& keys);

    std::unique_ptr<tdbjl> header_;
};

// Whether every balance stays at or above zero. Takes each item's stock lock first, so two
// clients taking the last pieces of an item check one after the other.
bool StockStaysNonNegative(Db& db, const std::set<StockKey>& keys);

} // namespace pm
