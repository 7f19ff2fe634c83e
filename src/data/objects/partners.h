#pragma once
#include "base.h"

namespace pm {

// Partner units (suppliers "G", customers "K") in a code tree of 5-digit groups, like the
// items. Every unit carries the type of its top-level unit; names are unique.
class TJC_DWINFO : public Tbase {
public:
    static const TableDef Def;
    static inline const QString TopParent = QStringLiteral("00000");

    explicit TJC_DWINFO(Db& db) : Tbase(db, Def) {}
    void LoadById(int id) { Tbase::LoadById(id); }

    int ID() const { return i(QStringLiteral("ID")); }
    QString dw_no() const { return s(QStringLiteral("dw_no")); }
    QString dw_mc() const { return s(QStringLiteral("dw_mc")); }
    QString dw_lxr() const { return s(QStringLiteral("dw_lxr")); }
    QString dw_lxdh() const { return s(QStringLiteral("dw_lxdh")); }
    QString dw_lx() const { return s(QStringLiteral("dw_lx")); }
    QString dw_sjbm() const { return s(QStringLiteral("dw_sjbm")); }
    QString dw_bcbm() const { return s(QStringLiteral("dw_bcbm")); }
    QString dw_sfxj() const { return s(QStringLiteral("dw_sfxj")); }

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
