/*
 * Handles staff rows: the table layout, a fixed list of 33 permission keys, the checks made on
 * save, and loading each operator's settings and flags. Each load through LoadById or Reload first
 * resets the settings to 0 and the flags to false. It then reads every SYS_CS row and the
 * operator's SYS_CZYQXB rows, so the object reflects only what is stored right now. The permission
 * keys are matched by name, and a key's index in PermissionKeys is the index of its flag in
 * flags_.
 */
#include "operators.h"

#include "rules.h"

namespace pm {

const TableDef Tkh_yhyinfo::Def{
    QStringLiteral("kh_yhyinfo"), QStringLiteral("autoid"), KeyKind::Identity,
    {{QStringLiteral("autoid"), ColType::Int},
     {QStringLiteral("kh_no"), ColType::Text},
     {QStringLiteral("kh_xm"), ColType::Text},
     {QStringLiteral("kh_lxdw"), ColType::Text},
     {QStringLiteral("kh_qy"), ColType::Text},
     {QStringLiteral("kh_ps"), ColType::Text},
     {QStringLiteral("kh_isczy"), ColType::Bool},
     {QStringLiteral("kh_qx"), ColType::Text},
     {QStringLiteral("kh_iscx"), ColType::Bool},
     {QStringLiteral("kh_isgly"), ColType::Bool}}};

const std::array<QString, Tkh_yhyinfo::PermissionCount>& Tkh_yhyinfo::PermissionKeys()
{
    // Built once, on the first call. The stored rows name their key, so flags_[k] always belongs
    // to keys[k].
    static const std::array<QString, PermissionCount> keys{
        QStringLiteral("ryxx"), QStringLiteral("gxxx"), QStringLiteral("gxlxsz"), QStringLiteral("jqgzde"),
        QStringLiteral("wpzl"), QStringLiteral("scrwdzd"), QStringLiteral("scrwdgl"), QStringLiteral("scjlqkb"),
        QStringLiteral("scjzqkb"), QStringLiteral("scrwdhzb"), QStringLiteral("gxjcdz"), QStringLiteral("gxcx"),
        QStringLiteral("scllwghzb"), QStringLiteral("scjqgzhzb"), QStringLiteral("scgxllhzb"), QStringLiteral("scgxllmxb"),
        QStringLiteral("scgxrkhzb"), QStringLiteral("scgxrkmxb"), QStringLiteral("hf"), QStringLiteral("bf"),
        QStringLiteral("gxsh"), QStringLiteral("rwdsh"), QStringLiteral("jqgzgl"), QStringLiteral("jqgzsh"),
        QStringLiteral("qtrkd"), QStringLiteral("qtckd"), QStringLiteral("phcx"), QStringLiteral("kczk"),
        QStringLiteral("dwzl"), QStringLiteral("ckzl"), QStringLiteral("jylc"), QStringLiteral("whgl"),
        QStringLiteral("whck")};
    return keys;
}

static int indexOfKey(const QString& key)
{
    const auto& keys = Tkh_yhyinfo::PermissionKeys();
    // A linear search over the 33 keys; -1 marks an unknown key, which LoadExtras skips and
    // HasPermission answers false for.
    for (int k = 0; k < Tkh_yhyinfo::PermissionCount; ++k)
        if (keys[size_t(k)] == key)
            return k;
    return -1;
}

void Tkh_yhyinfo::BeforeSave()
{
    // The checks run in order: number, name, unique operator name (only for operators), and then
    // the number.
    if (kh_no().trimmed().isEmpty())
        RaiseError(QStringLiteral("操作员编号不能为空!!!"));
    if (kh_xm().trimmed().isEmpty())
        RaiseError(QStringLiteral("操作员姓名不能为空!!!"));
    // The login finds an operator by name, in any case.
    if (kh_isczy())
        RefuseTaken(*this, QStringLiteral("lower(kh_xm) = lower(?) and kh_isczy = 1"), {kh_xm()},
                    QStringLiteral("kh_xm:") + kh_xm().toLower(), QStringLiteral("操作员姓名不能重复!!!"));
    refuseTakenNumber();
}

void Tkh_yhyinfo::refuseTakenNumber()
{
    // The comparison is made on trimmed numbers on both sides, so " 12" and "12" count as the same
    // number.
    const QString no = kh_no().trimmed();
    if (no.isEmpty())
        return;
    // Two clients saving the same number take turns, so the second sees the first.
    db_.lockKey(QStringLiteral("kh_yhyinfo.kh_no"));
    // An existing row leaves itself out of the count through its own autoid.
    const int others = scalar(QStringLiteral("select count(*) from kh_yhyinfo where trim(kh_no)=? and autoid<>?"),
                              {no, State == New ? 0 : autoid()}).toInt();
    if (others == 0)
        return;
    // The administrator's number "00" gets its own message.
    if (no == QLatin1String("00"))
        RaiseError(QStringLiteral("编号“00”只属于管理员，不能再用"));
    RaiseError(QStringLiteral("员工编号“%1”已被使用，不能重复").arg(no));
}

void Tkh_yhyinfo::ClearExtras()
{
    scrwdhs_ = scrwdzff_ = gxzdshf_ = whdshyf_ = 0;
    flags_.fill(false);
}

void Tkh_yhyinfo::CreateNew()
{
    // The base class builds the empty row, and then the settings and flags are cleared.
    Tbase::CreateNew();
    ClearExtras();
}

void Tkh_yhyinfo::LoadById(int autoid)
{
    Tbase::LoadById(autoid);
    // Cleared before the load check, so a failed load never keeps another operator's flags.
    ClearExtras();
    if (Found)
        LoadExtras();
}

void Tkh_yhyinfo::Reload()
{
    State = Existing;
    // The id is read from the current row before it is reloaded.
    const int id = autoid();
    if (db_.scalar(QStringLiteral("select count(*) from kh_yhyinfo where autoid=?"), {id}).toInt() != 1)
        return;
    // Flags start from false again: a permission row removed meanwhile is a revoked permission.
    LoadById(id);
}

void Tkh_yhyinfo::LoadExtras()
{
    // whdshyf defaults to 1 when SYS_CS has no such row, while the other three stay 0. Any other
    // setting names are ignored.
    bool sawWhdshyf = false;
    QSqlQuery q = db_.exec(QStringLiteral("select SNAME,SVALUE from SYS_CS"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        const int value = q.value(1).toInt();
        if (name == QLatin1String("scrwdhs")) scrwdhs_ = value;
        else if (name == QLatin1String("scrwdzff")) scrwdzff_ = value;
        else if (name == QLatin1String("gxzdshf")) gxzdshf_ = value;
        else if (name == QLatin1String("whdshyf")) { whdshyf_ = value; sawWhdshyf = true; }
    }
    // The query is finished before q is reused for the permission rows.
    q.finish();
    if (!sawWhdshyf)
        whdshyf_ = 1;

    q = db_.exec(QStringLiteral("select qxmc,qxzt from SYS_CZYQXB where ryid=?"), {autoid()});
    while (q.next()) {
        // Any nonzero qxzt sets the flag. If the same key has several rows, the last one read
        // wins.
        const int k = indexOfKey(q.value(0).toString());
        if (k >= 0)
            flags_[size_t(k)] = q.value(1).toInt() != 0;
    }
    q.finish();
}

bool Tkh_yhyinfo::HasPermission(const QString& key) const
{
    const int k = indexOfKey(key);
    return k >= 0 && flags_[size_t(k)];
}

} // namespace pm
