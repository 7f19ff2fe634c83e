#pragma once
#include "base.h"
#include "fields.h"

namespace pm {

// Warehouses. No checks when saving; one named by a stock document stays.
class TJC_CKINFO : public Tbase {
public:
    static const TableDef Def;

    explicit TJC_CKINFO(Db& db) : Tbase(db, Def) {}
    void LoadById(int id) { Tbase::LoadById(id); }

    PM_GET_INT(ID)
    PM_GET_TEXT(CK_NO)
    PM_GET_TEXT(CK_MC)

    void set_CK_NO(const QString& v) { set(QStringLiteral("CK_NO"), v); }
    void set_CK_MC(const QString& v) { set(QStringLiteral("CK_MC"), v); }

protected:
    void CheckCanDelete() override;
};

} // namespace pm
