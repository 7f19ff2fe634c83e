#pragma once
#include "base.h"

namespace pm {

// Warehouses. No checks when saving; one named by a stock document stays.
class TJC_CKINFO : public Tbase {
public:
    static const TableDef Def;

    explicit TJC_CKINFO(Db& db) : Tbase(db, Def) {}
    void LoadById(int id) { Tbase::LoadById(id); }

    int ID() const { return i(QStringLiteral("ID")); }
    QString CK_NO() const { return s(QStringLiteral("CK_NO")); }
    QString CK_MC() const { return s(QStringLiteral("CK_MC")); }

    void set_CK_NO(const QString& v) { set(QStringLiteral("CK_NO"), v); }
    void set_CK_MC(const QString& v) { set(QStringLiteral("CK_MC"), v); }

protected:
    void CheckCanDelete() override;
};

} // namespace pm
