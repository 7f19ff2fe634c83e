#pragma once
#include "base.h"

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

    int ID() const { return i(QStringLiteral("ID")); }
    QString WP_NO() const { return s(QStringLiteral("WP_NO")); }
    QString WP_MC() const { return s(QStringLiteral("WP_MC")); }
    QString WP_XH() const { return s(QStringLiteral("WP_XH")); }
    QString WP_GG() const { return s(QStringLiteral("WP_GG")); }
    QString WP_JLDW() const { return s(QStringLiteral("WP_JLDW")); }
    QString WP_CCBM() const { return s(QStringLiteral("WP_CCBM")); }
    QString WP_SJBM() const { return s(QStringLiteral("WP_SJBM")); }
    int WP_CS() const { return i(QStringLiteral("WP_CS")); }
    int WP_XJCS() const { return i(QStringLiteral("WP_XJCS")); }
    double WP_LSJG() const { return d(QStringLiteral("WP_LSJG")); }
    bool WP_TYF() const { return b(QStringLiteral("WP_TYF")); }
    QString WP_SFXJ() const { return s(QStringLiteral("WP_SFXJ")); }
    double WP_CBJG() const { return d(QStringLiteral("WP_CBJG")); }
    double WP_RGFY() const { return d(QStringLiteral("WP_RGFY")); }
    QString WP_BZ() const { return s(QStringLiteral("WP_BZ")); }
    bool WP_ISCPF() const { return b(QStringLiteral("WP_ISCPF")); }
    double wp_fdbl() const { return d(QStringLiteral("wp_fdbl")); }
    QString wp_cpbz() const { return s(QStringLiteral("wp_cpbz")); }
    double wp_x1() const { return d(QStringLiteral("wp_x1")); }
    double wp_x2() const { return d(QStringLiteral("wp_x2")); }
    double wp_x3() const { return d(QStringLiteral("wp_x3")); }
    double wp_x4() const { return d(QStringLiteral("wp_x4")); }
    QString wp_cl() const { return s(QStringLiteral("wp_cl")); }
    QString wp_cplb() const { return s(QStringLiteral("wp_cplb")); }
    int wp_gyid() const { return i(QStringLiteral("wp_gyid")); }
    QString wp_mjbh() const { return s(QStringLiteral("wp_mjbh")); }
    QString wp_gxbh() const { return s(QStringLiteral("wp_gxbh")); }
    double wp_dj() const { return d(QStringLiteral("wp_dj")); }
    int wp_dywpid() const { return i(QStringLiteral("wp_dywpid")); }
    double wp_yl() const { return d(QStringLiteral("wp_yl")); }
    QString wp_fzdw() const { return s(QStringLiteral("wp_fzdw")); }

    void setWP_NO(const QString& v) { set(QStringLiteral("WP_NO"), v); }
    void setWP_MC(const QString& v); // kept without outer blanks; refused when empty
    void setWP_XH(const QString& v) { set(QStringLiteral("WP_XH"), v); }
    void setWP_GG(const QString& v) { set(QStringLiteral("WP_GG"), v); }
    void setWP_JLDW(const QString& v) { set(QStringLiteral("WP_JLDW"), v); }
    void setWP_CCBM(const QString& v) { set(QStringLiteral("WP_CCBM"), v); }
    void setWP_SJBM(const QString& v) { set(QStringLiteral("WP_SJBM"), v); }
    void setWP_CS(int v) { set(QStringLiteral("WP_CS"), v); }
    void setWP_XJCS(int v) { set(QStringLiteral("WP_XJCS"), v); }
    void setWP_LSJG(double v) { set(QStringLiteral("WP_LSJG"), v); }
    void setWP_TYF(bool v) { set(QStringLiteral("WP_TYF"), v); }
    void setWP_SFXJ(const QString& v) { set(QStringLiteral("WP_SFXJ"), v); }
    void setWP_CBJG(double v) { set(QStringLiteral("WP_CBJG"), v); }
    void setWP_RGFY(double v) { set(QStringLiteral("WP_RGFY"), v); }
    void setWP_BZ(const QString& v) { set(QStringLiteral("WP_BZ"), v); }
    void setWP_ISCPF(bool v) { set(QStringLiteral("WP_ISCPF"), v); }
    void setwp_fdbl(double v) { set(QStringLiteral("wp_fdbl"), v); }
    void setwp_cpbz(const QString& v) { set(QStringLiteral("wp_cpbz"), v); }
    void setwp_x1(double v) { set(QStringLiteral("wp_x1"), v); }
    void setwp_x2(double v) { set(QStringLiteral("wp_x2"), v); }
    void setwp_x3(double v) { set(QStringLiteral("wp_x3"), v); }
    void setwp_x4(double v) { set(QStringLiteral("wp_x4"), v); }
    void setwp_cl(const QString& v) { set(QStringLiteral("wp_cl"), v); }
    void setwp_cplb(const QString& v) { set(QStringLiteral("wp_cplb"), v); }
    void setwp_gyid(int v) { set(QStringLiteral("wp_gyid"), v); }
    void setwp_mjbh(const QString& v) { set(QStringLiteral("wp_mjbh"), v); }
    void setwp_gxbh(const QString& v) { set(QStringLiteral("wp_gxbh"), v); }
    void setwp_dj(double v) { set(QStringLiteral("wp_dj"), v); }
    void setwp_dywpid(int v) { set(QStringLiteral("wp_dywpid"), v); }
    void setwp_yl(double v) { set(QStringLiteral("wp_yl"), v); }
    void setwp_fzdw(const QString& v) { set(QStringLiteral("wp_fzdw"), v); }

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
    // Signed sum of every stock movement of the item.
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
