#pragma once
#include "base.h"
#include "fields.h"

#include <memory>

namespace pm {

class TJC_GYINFO;
class TJC_GXGY;

// An item (product, part or material) in the 5-digit code tree. An item with a route
// takes its piece rates from the route's steps.
class TJC_WPINFO : public Tbase {
public:
    static const TableDef Def;
    explicit TJC_WPINFO(Db& db);
    ~TJC_WPINFO() override;

    PM_GET_INT(ID)
    PM_TEXT(WP_NO)
    PM_GET_TEXT(WP_MC)
    PM_TEXT(WP_XH)
    PM_TEXT(WP_GG)
    PM_TEXT(WP_JLDW)
    PM_TEXT(WP_CCBM)
    PM_TEXT(WP_SJBM)
    PM_INT(WP_CS)
    PM_INT(WP_XJCS)
    PM_NUM(WP_LSJG)
    PM_BOOL(WP_TYF)
    PM_TEXT(WP_SFXJ)
    PM_NUM(WP_CBJG)
    PM_NUM(WP_RGFY)
    PM_TEXT(WP_BZ)
    PM_BOOL(WP_ISCPF)
    PM_NUM(wp_fdbl)
    PM_TEXT(wp_cpbz)
    PM_NUM(wp_x1)
    PM_NUM(wp_x2)
    PM_NUM(wp_x3)
    PM_NUM(wp_x4)
    PM_TEXT(wp_cl)
    PM_TEXT(wp_cplb)
    PM_INT(wp_gyid)
    PM_TEXT(wp_mjbh)
    PM_TEXT(wp_gxbh)
    PM_NUM(wp_dj)
    PM_INT(wp_dywpid)
    PM_NUM(wp_yl)
    PM_TEXT(wp_fzdw)

    void setWP_MC(const QString& v); // kept without outer blanks; refused when empty

    // Own code under WP_SJBM (the largest group there plus one), and the level.
    void AssignTreeCode();
    // Child count and "*" flag of the item whose own code is parentCode.
    void RecountChildren(const QString& parentCode);
    // One quota row per step of the item's route, at the step's rate.
    void CopyRouteQuotas();
    // The item's route and its first step, made on first use and kept.
    TJC_GYINFO& Route();
    TJC_GXGY& FirstRouteStep();
    // Process code of the route's last step; empty without a route or steps.
    QString LastRouteProcess();
    // Signed sum of every stock movement of the item, over all warehouses.
    double StockOnHand();
    // Stock less what task sheets made from this material still claim beyond what
    // was already issued.
    double AvailableStock();

protected:
    void BeforeSave() override;
    void AfterSave() override;
    void CheckCanDelete() override;
    void AfterDelete() override;

private:
    std::unique_ptr<TJC_GYINFO> route_;
    std::unique_ptr<TJC_GXGY> firstStep_;
};

} // namespace pm
