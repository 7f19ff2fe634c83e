#pragma once
#include "base.h"
#include "fields.h"

namespace pm {

// Partner units (suppliers "G", customers "K") in a code tree of 5-digit groups, like the
// items. Every unit carries the type of its top-level unit; names are unique.
class TJC_DWINFO : public Tbase {
public:
    static const TableDef Def;
    static inline const QString TopParent = QStringLiteral("00000");

    explicit TJC_DWINFO(Db& db) : Tbase(db, Def) {}
    void LoadById(int id) { Tbase::LoadById(id); }

    PM_GET_INT(ID)
    PM_GET_TEXT(dw_no)
    PM_GET_TEXT(dw_mc)
    PM_GET_TEXT(dw_lxr)
    PM_GET_TEXT(dw_lxdh)
    PM_GET_TEXT(dw_lx)
    PM_GET_TEXT(dw_sjbm)
    PM_GET_TEXT(dw_bcbm)
    PM_GET_TEXT(dw_sfxj)

    void set_dw_no(const QString& v) { set(QStringLiteral("dw_no"), v); }
    // Refuses an empty name and a name another unit already has.
    void set_dw_mc(const QString& v);
    void set_dw_lxr(const QString& v) { set(QStringLiteral("dw_lxr"), v); }
    void set_dw_lxdh(const QString& v) { set(QStringLiteral("dw_lxdh"), v); }
    void set_dw_lx(const QString& v) { set(QStringLiteral("dw_lx"), v); }
    void set_dw_sjbm(const QString& v) { set(QStringLiteral("dw_sjbm"), v); }

protected:
    void BeforeSave() override;
    void AfterSave() override;
    void CheckCanDelete() override;
    void AfterDelete() override;

private:
    void AssignTreeCode();
    void RecountChildren(const QString& parent);
};

} // namespace pm
