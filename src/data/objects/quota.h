#pragma once
#include "base.h"

#include <optional>

namespace pm {

// Piece rate of one process on one item.
class TJC_GXDEINFO : public Tbase {
public:
    static const TableDef Def;
    explicit TJC_GXDEINFO(Db& db) : Tbase(db, Def) {}

    // Takes the row only when exactly one quota exists for the pair.
    void LoadByProcessAndItem(const QString& processCode, int itemId);

    int AUTOID() const { return i(QStringLiteral("AUTOID")); }
    QString GXBH() const { return s(QStringLiteral("GXBH")); }
    int WPID() const { return i(QStringLiteral("WPID")); }
    double DJJE() const { return d(QStringLiteral("DJJE")); }
    double BFJE() const { return d(QStringLiteral("BFJE")); }

    void setGXBH(const QString& v);
    void setWPID(int v);
    void setDJJE(double v) { set(QStringLiteral("DJJE"), v); }
    void setBFJE(double v) { set(QStringLiteral("BFJE"), v); }

    // Brings the quota rows of the items on a route in line with its steps: one row per
    // step, rate gy_de (0 when empty). Rows that stay keep their AUTOID, and with it the
    // outside units' sub-quotas; only rows whose process left the route are removed, with
    // their sub-quotas. itemId limits it to one item of the route, process to one process.
    // A route that lists a process twice pairs the item's rows for it with the steps in
    // step order.
    static void SyncWithRoute(Db& db, int routeId, std::optional<int> itemId,
                              const std::optional<QString>& process);

protected:
    void CheckCanDelete() override;
};

// An outside unit's own fee for one quota. Only ever created new.
class TJC_WHDEINFO : public Tbase {
public:
    static const TableDef Def;
    explicit TJC_WHDEINFO(Db& db) : Tbase(db, Def) {}

    int autoid() const { return i(QStringLiteral("autoid")); }
    int sub_fid() const { return i(QStringLiteral("sub_fid")); }
    double sub_jqgz() const { return d(QStringLiteral("sub_jqgz")); }
    QDate sub_djrq() const { return dt(QStringLiteral("sub_djrq")); }
    QString sub_rybh() const { return s(QStringLiteral("sub_rybh")); }
    bool sub_zlf() const { return b(QStringLiteral("sub_zlf")); }

    void setsub_fid(int v) { set(QStringLiteral("sub_fid"), v); }
    void setsub_jqgz(double v);
    void setsub_djrq(const QDate& v) { set(QStringLiteral("sub_djrq"), v); }
    void setsub_rybh(const QString& v);
    void setsub_zlf(bool v) { set(QStringLiteral("sub_zlf"), v); }
};

} // namespace pm
