#pragma once
#include "base.h"
#include "fields.h"
#include "tasksheet.h"

#include <QHash>
#include <map>
#include <memory>

namespace pm {

class TJC_RYINFO;

// What one command storing many issues and intakes of one line looks up once for all of them:
// the line, the people by name and the rates by person. The rows ask it instead of the
// database; with ledgerAsSet the command writes their ledger rows itself, all at once.
struct LineLookups {
    TSC_RWDSUB* line = nullptr;
    std::map<QString, std::unique_ptr<TJC_RYINFO>> people;
    QHash<QString, double> rates;
    QHash<QString, bool> byWeight;
    bool ledgerAsSet = false;

    // Reads the people of these names in one statement (the first of each name by number);
    // a name without a person is kept as not found.
    void LoadPeople(Db& db, const QStringList& names);

    LineLookups();
    ~LineLookups();
};

// One worker ledger row. Issues and intakes write theirs; nothing else does.
class TSC_DZ : public Tbase {
public:
    static const TableDef Def;
    static inline const QString IssueKind = QStringLiteral("领料");
    static inline const QString IntakeKind = QStringLiteral("入库");

    explicit TSC_DZ(Db& db) : Tbase(db, Def) {}

    PM_GET_INT(autoid)
    PM_INT(DZ_ZID)
    PM_INT(dz_fid)
    PM_TEXT(dz_lx)
    PM_DATE(dz_rq)
    PM_TEXT(dz_rwdh)
    PM_TEXT(dz_czy)
    PM_INT(dz_wpid)
    PM_TEXT(dz_gxbh)
    PM_NUM(dz_llsl)
    PM_NUM(dz_zpsl)
    PM_NUM(dz_hypsl)
    PM_NUM(dz_pfsl)
    PM_NUM(dz_cztksl)

    // Removes the ledger row of one issue or intake (kind IssueKind or IntakeKind).
    static void Remove(Db& db, const QString& kind, int sourceId);
    // The ledger rows of every issue, or every intake, of a line in one statement.
    static void WriteForIssues(Db& db, int lineId);
    static void WriteForIntakes(Db& db, int lineId);
};

// Material or work issued to a worker or outsourcing unit for one process line.
// Set SUB_FID before SUB_CZY: the person is checked against the line.
class TSC_LLD : public Tbase {
public:
    static const TableDef Def;
    explicit TSC_LLD(Db& db, ProductionSettings settings = {});
    ~TSC_LLD() override;

    PM_GET_INT(ID)
    PM_INT(SUB_FID)
    PM_INT(SUB_ZID)
    PM_GET_TEXT(SUB_CZY)
    void setSUB_CZY(const QString& v);
    PM_GET_DATE(SUB_FLRQ)
    void setSUB_FLRQ(const QDate& v);
    PM_NUM(SUB_LLSL)
    PM_TEXT(SUB_BZ)
    PM_INT(SUB_WPID)
    PM_TEXT(SUB_GXBH)
    PM_TEXT(SUB_RWDH)
    PM_NUM(sub_zl)
    PM_INT(wh_fid)
    PM_NUM(sub_rksl)
    PM_DATETIME(sub_flrq1)

    // The process line (SUB_FID) and the receiver (SUB_CZY), loaded on first use.
    TSC_RWDSUB& ProcessRow();
    TJC_RYINFO& Person();

    // The line's issued total and its sheet's input; the screens call it after storing issues.
    void RollUpIssues();
    // Looks the line and people up in the command's lookups (which outlive this row).
    void ShareLookups(LineLookups* lookups) { lookups_ = lookups; }

protected:
    void BeforeSave() override;
    void AfterSave() override;
    void CheckCanDelete() override;
    void AfterDelete() override;

private:
    ProductionSettings settings_;
    std::unique_ptr<TSC_RWDSUB> row_;
    std::unique_ptr<TJC_RYINFO> person_;
    LineLookups* lookups_ = nullptr;
};

// Work taken back from a worker or outsourcing unit for one process line, with its wage.
class TSC_RKD : public Tbase {
public:
    static const TableDef Def;
    explicit TSC_RKD(Db& db, ProductionSettings settings = {});
    ~TSC_RKD() override;

    PM_GET_INT(ID)
    PM_INT(SUB_FID)
    PM_INT(SUB_ZID)
    PM_TEXT(SUB_CZY)
    PM_DATE(SUB_RKRQ)
    PM_NUM(SUB_ZPSL)
    PM_NUM(SUB_HYPSL)
    PM_NUM(SUB_PFSL)
    PM_TEXT(SUB_BZ)
    PM_INT(SUB_WPID)
    PM_TEXT(SUB_GXBH)
    PM_TEXT(SUB_RWDH)
    PM_NUM(sub_jqgz)
    PM_NUM(sub_ljsj)
    PM_INT(sub_jsfs)
    PM_NUM(sub_zl)
    PM_NUM(sub_jqdj)
    PM_NUM(sub_cztksl)
    PM_INT(sub_gzsh)
    PM_NUM(sub_lrgz)
    PM_NUM(sub_pfkk)
    PM_NUM(sub_jqbl)
    PM_DATETIME(sub_rkrq1)

    TSC_RWDSUB& ProcessRow();

    // The provisional wage: the rate (hand-entered, else the quota or hourly wage; kept once
    // the wage is audited) times pieces, hours or weight. Runs before every write.
    void ComputeWage();
    // The line's returned totals and its sheet's finished totals; the screens call it after
    // storing intakes.
    void RollUpIntake();
    void ShareLookups(LineLookups* lookups) { lookups_ = lookups; }

protected:
    void BeforeSave() override;
    void AfterSave() override;
    void AfterDelete() override;

private:
    ProductionSettings settings_;
    std::unique_ptr<TSC_RWDSUB> row_;
    LineLookups* lookups_ = nullptr;
};

// An outsourcing issue note; its lines are the issues whose wh_fid is the note.
class TWH_LL : public Tbase {
public:
    static const TableDef Def;
    explicit TWH_LL(Db& db, ProductionSettings settings = {}) : Tbase(db, Def), settings_(std::move(settings)) {}

    PM_GET_INT(ID)
    PM_TEXT(DJBH)
    PM_DATE(DJRQ)
    PM_TEXT(GXBH)
    PM_TEXT(DWMC)
    PM_DATE(jhrq)
    PM_TEXT(THY)
    PM_TEXT(ZDY)
    PM_TEXT(FHY)
    PM_TEXT(BZ)
    PM_INT(djzt)

    // Deletes the note's issues one by one (each refused on an approved line, each rolling up).
    void DeleteLines();
    void ToggleApproval();

protected:
    void BeforeSave() override;
    void CheckCanDelete() override { DeleteLines(); }

private:
    ProductionSettings settings_;
};

} // namespace pm
