#pragma once
#include "base.h"

namespace pm {

// A process of the workshop, keyed by its typed code.
class TJC_GXINFO : public Tbase {
public:
    static const TableDef Def;
    explicit TJC_GXINFO(Db& db) : Tbase(db, Def) {}

    QString GXBH() const { return s(QStringLiteral("GXBH")); }
    QString GXMC() const { return s(QStringLiteral("GXMC")); }
    int xsgz() const { return i(QStringLiteral("xsgz")); }
    QString gzmc() const { return s(QStringLiteral("gzmc")); }
    QString ljmc() const { return s(QStringLiteral("ljmc")); }
    bool whf() const { return b(QStringLiteral("whf")); }

    void setGXBH(const QString& v);
    void setGXMC(const QString& v);
    void setxsgz(int v) { set(QStringLiteral("xsgz"), v); }
    void setgzmc(const QString& v) { set(QStringLiteral("gzmc"), v); }
    void setljmc(const QString& v) { set(QStringLiteral("ljmc"), v); }
    void setwhf(bool v) { set(QStringLiteral("whf"), v); }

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

    int ID() const { return i(QStringLiteral("ID")); }
    QString GY_GYMC() const { return s(QStringLiteral("GY_GYMC")); }
    QString gy_gyth() const { return s(QStringLiteral("gy_gyth")); }
    QString gy_ljmc() const { return s(QStringLiteral("gy_ljmc")); }

    void setGY_GYMC(const QString& v) { set(QStringLiteral("GY_GYMC"), v); }
    void setgy_gyth(const QString& v) { set(QStringLiteral("gy_gyth"), v); }
    void setgy_ljmc(const QString& v) { set(QStringLiteral("gy_ljmc"), v); }

protected:
    void CheckCanDelete() override;
};

// One step of a route. Its quota is the piece rate of every item on the route.
class TJC_GXGY : public Tbase {
public:
    static const TableDef Def;
    explicit TJC_GXGY(Db& db) : Tbase(db, Def) {}

    int ID() const { return i(QStringLiteral("ID")); }
    int GY_fID() const { return i(QStringLiteral("GY_fID")); }
    QString GY_GXBH() const { return s(QStringLiteral("GY_GXBH")); }
    int gy_xh() const { return i(QStringLiteral("gy_xh")); }
    double gy_de() const { return d(QStringLiteral("gy_de")); }
    int gy_sj() const { return i(QStringLiteral("gy_sj")); }

    void setGY_fID(int v) { set(QStringLiteral("GY_fID"), v); }
    void setGY_GXBH(const QString& v) { set(QStringLiteral("GY_GXBH"), v); }
    void setgy_xh(int v) { set(QStringLiteral("gy_xh"), v); }
    void setgy_de(double v) { set(QStringLiteral("gy_de"), v); }
    void setgy_sj(int v) { set(QStringLiteral("gy_sj"), v); }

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
