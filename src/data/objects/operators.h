#pragma once
#include "base.h"
#include "fields.h"

#include <array>

namespace pm {

// A staff member; the logged-in one is the current operator. Besides the row it carries the
// system settings read from SYS_CS and one flag per permission key from SYS_CZYQXB.
// kh_ps holds the stored form of the password (a hash, or empty); see app/security.
class Tkh_yhyinfo : public Tbase {
public:
    static const TableDef Def;
    static constexpr int PermissionCount = 33;
    // The permission keys, in the order the flags are held.
    static const std::array<QString, PermissionCount>& PermissionKeys();

    explicit Tkh_yhyinfo(Db& db) : Tbase(db, Def) {}

    // A fresh object: empty row, settings 0, every flag false.
    void CreateNew();
    // Reads the row, and when exactly one is found the settings and the flags.
    void LoadById(int autoid);
    // Reads the own row, settings and flags again. A row that has gone leaves the object as it was.
    void Reload();

    PM_GET_INT(autoid)
    PM_GET_TEXT(kh_no)
    PM_GET_TEXT(kh_xm)
    PM_GET_TEXT(kh_lxdw)
    PM_GET_TEXT(kh_qy)
    PM_GET_TEXT(kh_ps)
    PM_GET_BOOL(kh_isczy)
    PM_GET_TEXT(kh_qx)
    PM_GET_BOOL(kh_iscx)
    PM_GET_BOOL(kh_isgly)

    void set_kh_no(const QString& v) { set(QStringLiteral("kh_no"), v); }
    void set_kh_xm(const QString& v) { set(QStringLiteral("kh_xm"), v); }
    void set_kh_lxdw(const QString& v) { set(QStringLiteral("kh_lxdw"), v); }
    void set_kh_qy(const QString& v) { set(QStringLiteral("kh_qy"), v); }
    void set_kh_ps(const QString& stored) { set(QStringLiteral("kh_ps"), stored); }
    void set_kh_isczy(bool v) { set(QStringLiteral("kh_isczy"), v); }
    void set_kh_isgly(bool v) { set(QStringLiteral("kh_isgly"), v); }

    // Settings.
    int scrwdhs() const { return scrwdhs_; }
    int scrwdzff() const { return scrwdzff_; }
    int gxzdshf() const { return gxzdshf_; }
    int whdshyf() const { return whdshyf_; }

    // The flag of one permission key; false for a key that is not one of the 33.
    bool HasPermission(const QString& key) const;

protected:
    // Number and name are required; a number names one staff member only ("00" is the
    // administrator's); an operator's name is unique.
    void BeforeSave() override;

private:
    void refuseTakenNumber();
    void ClearExtras();
    void LoadExtras();

    int scrwdhs_ = 0, scrwdzff_ = 0, gxzdshf_ = 0, whdshyf_ = 0;
    std::array<bool, PermissionCount> flags_{};
};

} // namespace pm
