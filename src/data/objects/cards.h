#pragma once
#include "base.h"
#include "fields.h"

#include <memory>

namespace pm {

class TJC_WPINFO;
class TJC_GXINFO;
class TJC_GYINFO;
class TJC_GXDEINFO;

// A processing plan of the card line; its cards are GX_GXJG rows with FID = ID.
class TSC_JHJGD : public Tbase {
public:
    static const TableDef Def;
    explicit TSC_JHJGD(Db& db) : Tbase(db, Def) {}

    PM_GET_INT(ID)
    PM_DATE(XDRQ)
    PM_INT(WPID)
    PM_NUM(JHSL)
    PM_DATE(JHWGRG)
    PM_INT(djzt)
};

// A processing card: one process of a plan, confirmed in four stages (production, issue,
// inspection, stock-in), each only after the one before.
class TGX_GXJG : public Tbase {
public:
    static const TableDef Def;
    explicit TGX_GXJG(Db& db);
    ~TGX_GXJG() override;

    PM_GET_INT(ID)
    PM_INT(FID)
    PM_TEXT(JG_NO)
    PM_INT(wpid)
    PM_INT(gyid)
    PM_GET_TEXT(gxbh)
    void setgxbh(const QString& v);
    PM_INT(xh)
    PM_INT(tyid)
    PM_INT(isendgx)
    PM_BOOL(iswhf)
    PM_GET_DATE(SC_XDRQ)
    void setSC_XDRQ(const QDate& v);
    PM_TEXT(SC_SJHG)
    PM_TEXT(SC_CPNO)
    PM_GET_NUM(SC_JHSL)
    void setSC_JHSL(double v);
    PM_DATE(SC_JHWGRQ)
    PM_GET_TEXT(SC_JSFS)
    void setSC_JSFS(const QString& v);
    PM_NUM(SC_SJ)
    PM_TEXT(SC_QFR)
    PM_DATE(LY_FLRQ)
    PM_TEXT(LY_RYBH)
    PM_NUM(LY_SFSL)
    PM_DATE(SJ_RQ)
    PM_NUM(SJ_SJSL)
    PM_NUM(SJ_SJZPSL)
    PM_NUM(SJ_SJHYSL)
    PM_NUM(SJ_PFSL)
    PM_NUM(SJ_TLSL)
    PM_TEXT(SJ_TLYY)
    PM_TEXT(SJ_BZ)
    PM_TEXT(SJ_ZQXJL)
    PM_TEXT(SJ_SLYJ)
    PM_TEXT(SJ_SJY)
    PM_TEXT(SJ_ZG)
    PM_DATE(RK_RKRQ)
    PM_NUM(RK_RKZPSL)
    PM_NUM(RK_RKHYSL)
    PM_NUM(RK_RKQXTL)
    PM_TEXT(RK_BGY)
    PM_NUM(JQGZ)
    PM_NUM(SJGZ)
    PM_NUM(hgsl)
    PM_INT(sc_wsf)
    PM_INT(ly_wsf)
    PM_INT(wsf)
    PM_INT(rk_wsf)

    // Loaded on first use: the plan (FID), item (wpid), process (gxbh), route (gyid) and the
    // item's quota for the process (empty when there is none).
    TSC_JHJGD& Plan();
    TJC_WPINFO& Item();
    TJC_GXINFO& Process();
    TJC_GYINFO& Route();
    TJC_GXDEINFO& Quota();

    // Stores a new plan from the card's dates and quantity and makes the card its first.
    void CreatePlan();
    // The process of the route step after the card's own; empty when there is none.
    QString NextRouteProcess();
    // Refuses editing a stored card on tab 1 production, 2 issue, 3 inspection, 4 stock-in.
    void CheckEditable(int stage);

    void ConfirmProduction();
    void CancelProduction();
    void ConfirmIssue();
    void CancelIssue();
    void ConfirmInspection();
    void CancelInspection();
    // Fixes the card's wage and, for the last process, completes the plan.
    void ConfirmStockIn();
    void CancelStockIn();

protected:
    void BeforeSave() override;
    void AfterSave() override;
    void CheckCanDelete() override;
    void AfterDelete() override;

private:
    std::unique_ptr<TSC_JHJGD> plan_;
    std::unique_ptr<TJC_WPINFO> item_;
    std::unique_ptr<TJC_GXINFO> process_;
    std::unique_ptr<TJC_GYINFO> route_;
    std::unique_ptr<TJC_GXDEINFO> quota_;
};

} // namespace pm
