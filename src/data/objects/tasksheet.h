#pragma once
#include "base.h"
#include "fields.h"

#include <memory>

namespace pm {

class Tkh_yhyinfo;
class TJC_WPINFO;

// What the production objects take from the logged-in operator. The screens pass it in;
// the objects never look for the operator themselves.
struct ProductionSettings {
    int scrwdzff = 0;     // 1: an item has at most one unfinished task sheet
    int gxzdshf = 0;      // 1: a line approves itself once everything issued has come back
    QString operatorName; // recorded as approver (shy) when a sheet completes

    static ProductionSettings Of(const Tkh_yhyinfo& op);
};

// A production task sheet. Its totals (SJWGSL, sjtlsl, cztksl, and hypsl, pfsl in the table)
// and its current process gxbh follow from its lines and their issues and intakes: every write
// of the sheet recomputes them from those rows, so a stale object never overwrites them.
class TSC_RWD : public Tbase {
public:
    static const TableDef Def;
    TSC_RWD(Db& db, ProductionSettings settings);
    ~TSC_RWD() override;

    PM_GET_INT(ID)
    PM_TEXT(RWDH)
    PM_DATE(XDRQ)
    PM_GET_INT(WPID)
    void setWPID(int v);
    PM_INT(GYLXID)
    PM_TEXT(BZ)
    PM_GET_NUM(JLSL)
    void setJLSL(double v);
    PM_GET_DATE(JLKSRQ)
    void setJLKSRQ(const QDate& v);
    PM_GET_DATE(JLJSRQ)
    void setJLJSRQ(const QDate& v);
    PM_NUM(SJWGSL)
    PM_INT(ZT)
    PM_INT(wgzt)
    PM_NUM(jltlsl)
    PM_NUM(sjtlsl)
    PM_INT(scxh)
    PM_NUM(cztksl)
    PM_TEXT(zdy)
    PM_TEXT(shy)
    PM_DATE(sjksrq)
    PM_DATE(sjwgrq)
    PM_TEXT(gxbh)
    PM_TEXT(scph)
    PM_NUM(scll)
    PM_NUM(scrk)
    PM_INT(dywpid)
    PM_NUM(clyl)

    const ProductionSettings& settings() const { return settings_; }
    // The item made, loaded on first use.
    TJC_WPINFO& Item();

    // Refuses a stored sheet that was loaded completed.
    void CheckNotCompleted();
    // Completes the sheet once every line is approved and a last-process line exists; an
    // item without a route gets one made from the sheet's lines.
    void Complete();
    void CancelComplete();
    // After ZT (and scxh) were set from the priority dialog.
    void ApplyStatus();
    // One line per step of the route GYLXID, in step order; the step with the highest number
    // is the last process. Does nothing when the sheet has lines already. Joins the caller's
    // transaction, so the first store of a sheet and its lines commit or fail together.
    // Returns the number of lines made.
    int GenerateLinesFromRoute();

    // Recomputes the stored totals and current process of a sheet from its rows.
    static void RollUpTotals(Db& db, int sheetId);

    // Writes the row alone (no hooks), then its totals from the rows.
    void WriteRow() override;

protected:
    void BeforeSave() override;
    void AfterSave() override;
    void CheckCanDelete() override;

private:
    void ReadTotals();

    ProductionSettings settings_;
    std::unique_ptr<TJC_WPINFO> item_;
};

// One process line of a task sheet. Its quantities (SUB_TLSL, SUB_ZPSL, SUB_HYPSL, SUB_PFSL,
// sub_cztksl) are the sums of its issues and intakes, recomputed whenever the line is written.
class TSC_RWDSUB : public Tbase {
public:
    static const TableDef Def;
    TSC_RWDSUB(Db& db, ProductionSettings settings);
    ~TSC_RWDSUB() override;

    PM_GET_INT(ID)
    PM_INT(SUB_FID)
    PM_GET_TEXT(SUB_GXBH)
    void setSUB_GXBH(const QString& v);
    PM_DATE(SUB_JLKSRQ)
    PM_DATE(SUB_JLWGRQ)
    PM_NUM(SUB_JLSL)
    PM_NUM(SUB_TLSL)
    PM_NUM(SUB_ZPSL)
    PM_NUM(SUB_HYPSL)
    PM_NUM(SUB_PFSL)
    PM_TEXT(SUB_BZ)
    PM_INT(SUB_ZT)
    PM_BOOL(SUB_WHF)
    PM_INT(SUB_JSFS)
    PM_DATETIME(SUB_JSKSRQ)
    PM_DATETIME(SUB_JSJSRQ)
    PM_NUM(SUB_LJSJ)
    PM_TEXT(SUB_RWDH)
    PM_INT(sub_wpid)
    PM_GET_DATE(sub_xdrq)
    void setsub_xdrq(const QDate& v);
    PM_BOOL(sub_endgx)
    PM_NUM(sub_jltlsl)
    PM_INT(sub_jgxh)
    PM_TEXT(sub_czy)
    PM_NUM(sub_cztksl)
    PM_NUM(sub_lrgz)
    PM_NUM(sub_jqbl)
    PM_INT(sub_xssh)
    PM_INT(sub_bjh)

    const ProductionSettings& settings() const { return settings_; }
    // The line's task sheet, loaded on first use.
    TSC_RWD& Sheet();

    // Locks the line's sheet row. Every command on a sheet's lines takes it first, so two
    // clients meet there and take every other lock in the same order after it.
    void LockSheet();

    void Approve();
    void CancelApprove();
    void ApproveCoefficient();
    void CancelCoefficient();
    // Hands what came back out over the issues in issue order, then approves the line when
    // gxzdshf is 1 and everything issued has come back.
    void AllocateIntake();
    // Removes every intake of the line with its ledger row and reruns the roll-ups.
    void DeleteIntakes();
    // The same for the issues; refused while the line is approved.
    void DeleteIssues();

    // Hours between the actual start and end, to two decimals; 0 unless both are set.
    static double AccumulatedHours(const QDateTime& start, const QDateTime& end);
    // Line totals from its issues and intakes, then its sheet's totals.
    static void RollUp(Db& db, int lineId);
    // sub_rksl of the line's issues: the intake total handed out in ID order, each issue
    // getting at most what it issued and the ones after the total runs out 0.
    static void DistributeReturns(Db& db, int lineId);

    // Writes the row alone (no hooks), then its totals from its issues and intakes.
    void WriteRow() override;

protected:
    void BeforeSave() override;
    void AfterSave() override;
    void CheckCanDelete() override;
    void AfterDelete() override;

private:
    void ReadTotals();

    ProductionSettings settings_;
    std::unique_ptr<TSC_RWD> sheet_;
};

} // namespace pm
