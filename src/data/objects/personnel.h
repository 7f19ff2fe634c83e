#pragma once
#include "base.h"
#include "fields.h"

namespace pm {

// Workers and outsourcing units (iswxdwf 1), keyed by their number, which may itself change.
class TJC_RYINFO : public Tbase {
public:
    static const TableDef Def;

    explicit TJC_RYINFO(Db& db) : Tbase(db, Def) {}
    void LoadById(const QString& rybh) { Tbase::LoadById(rybh); }

    PM_GET_TEXT(rybh)
    PM_GET_TEXT(ryxm)
    PM_GET_BOOL(iswxdwf)

    void set_rybh(const QString& v) { set(QStringLiteral("rybh"), v); }
    void set_ryxm(const QString& v) { set(QStringLiteral("ryxm"), v); }
    void set_iswxdwf(bool v) { set(QStringLiteral("iswxdwf"), v); }

protected:
    void BeforeSave() override;
    void AfterSave() override;
    void CheckCanDelete() override;

private:
    bool HasDocumentsOnLines(bool outsourcedLines);
};

} // namespace pm
