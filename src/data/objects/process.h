#pragma once
#include "base.h"
#include "fields.h"

namespace pm {

// A process of the workshop, keyed by its typed code.
class TJC_GXINFO : public Tbase {
public:
    static const TableDef Def;
    explicit TJC_GXINFO(Db& db) : Tbase(db, Def) {}

    PM_GET_TEXT(GXBH)
    PM_GET_TEXT(GXMC)
    PM_INT(xsgz)
    PM_TEXT(gzmc)
    PM_TEXT(ljmc)
    PM_BOOL(whf)

    void setGXBH(const QString& v);
    void setGXMC(const QString& v);

protected:
    void BeforeSave() override;
    void AfterSave() override;
    void CheckCanDelete() override;
};

// A process route; its steps are TJC_GXGY rows.
class TJC_GYINFO : public Tbase {
public:
    static const TableDef Def;
    explicit TJC_GYINFO(Db& db) : Tbase(db, Def) {}

    PM_GET_INT(ID)
    PM_TEXT(GY_GYMC)
    PM_TEXT(gy_gyth)
    PM_TEXT(gy_ljmc)

protected:
    void BeforeSave() override;
    void CheckCanDelete() override;
};

// One step of a route. Its quota is the piece rate of every item on the route.
class TJC_GXGY : public Tbase {
public:
    static const TableDef Def;
    explicit TJC_GXGY(Db& db) : Tbase(db, Def) {}

    PM_GET_INT(ID)
    PM_INT(GY_fID)
    PM_TEXT(GY_GXBH)
    PM_INT(gy_xh)
    PM_NUM(gy_de)
    PM_INT(gy_sj)

    // Gives every item on the step's route the step's rate for its process. When the step
    // moved to another process or route, the items also lose the quota the old one gave.
    void PropagateStepQuota();

protected:
    void BeforeSave() override;
    void AfterSave() override { PropagateStepQuota(); }
    void CheckCanDelete() override;
    void AfterDelete() override;

private:
    void refuseWhenRouteOnCards(int routeId);
};

} // namespace pm
