#pragma once
#include "base.h"
#include "fields.h"

#include <optional>

namespace pm {

// Piece rate of one process on one item.
class TJC_GXDEINFO : public Tbase {
public:
    static const TableDef Def;
    explicit TJC_GXDEINFO(Db& db) : Tbase(db, Def) {}

    // Takes the row only when exactly one quota exists for the pair.
    void LoadByProcessAndItem(const QString& processCode, int itemId);

    PM_GET_INT(AUTOID)
    PM_GET_TEXT(GXBH)
    PM_GET_INT(WPID)
    PM_NUM(DJJE)
    PM_NUM(BFJE)

    void setGXBH(const QString& v);
    void setWPID(int v);

    // Brings the quota rows of the items on a route in line with its steps: one row per
    // step, rate gy_de (0 when empty). Rows that stay keep their AUTOID, and with it the
    // outside units' sub-quotas; only rows whose process left the route are removed, with
    // their sub-quotas. itemId limits it to one item of the route, process to one process.
    // A route that lists a process twice pairs the item's rows for it with the steps in
    // step order.
    static void SyncWithRoute(Db& db, int routeId, std::optional<int> itemId,
                              const std::optional<QString>& process);

protected:
    void BeforeSave() override;
    void CheckCanDelete() override;
};

// An outside unit's own fee for one quota. Only ever created new.
class TJC_WHDEINFO : public Tbase {
public:
    static const TableDef Def;
    explicit TJC_WHDEINFO(Db& db) : Tbase(db, Def) {}

    PM_GET_INT(autoid)
    PM_INT(sub_fid)
    PM_GET_NUM(sub_jqgz)
    PM_DATE(sub_djrq)
    PM_GET_TEXT(sub_rybh)
    PM_BOOL(sub_zlf)

    void setsub_jqgz(double v);
    void setsub_rybh(const QString& v);
};

} // namespace pm
