/*
 * Keeps the partner-unit table: its columns, the checks run as a unit is named, saved and deleted,
 * and the tree code each new unit receives. Saving runs BeforeSave, which applies the type rules
 * and then gives a new unit its code under the table lock, and then AfterSave, which refreshes the
 * child marker of the unit's parent and, after a move, of its old parent. Deleting is refused
 * while the unit has children or appears in dbjl, and afterwards the parent's marker is recounted.
 * Units are joined only through codes: dw_sjbm holds the parent's dw_bcbm, and a child's code is
 * the parent's code with one five-digit group appended.
 */
#include "partners.h"

namespace pm {

// Rows are keyed by ID, an assigned key; dw_sjbm and dw_bcbm hold the parent's and the unit's own
// tree code as text.
const TableDef TJC_DWINFO::Def{
    QStringLiteral("JC_DWINFO"), QStringLiteral("ID"), KeyKind::Assigned,
    {{QStringLiteral("ID"), ColType::Int},
     {QStringLiteral("dw_no"), ColType::Text},
     {QStringLiteral("dw_mc"), ColType::Text},
     {QStringLiteral("dw_lxr"), ColType::Text},
     {QStringLiteral("dw_lxdh"), ColType::Text},
     {QStringLiteral("dw_lx"), ColType::Text},
     {QStringLiteral("dw_sjbm"), ColType::Text},
     {QStringLiteral("dw_bcbm"), ColType::Text},
     {QStringLiteral("dw_sfxj"), ColType::Text}}};

namespace {
// Digits in each level of a tree code.
constexpr int kGroup = 5;
constexpr int kMaxCodeLength = 25; // five levels
// Highest number a five-digit group can hold.
constexpr int kMaxGroup = 99999;
} // namespace

void TJC_DWINFO::set_dw_mc(const QString& v)
{
    set(QStringLiteral("dw_mc"), v);
    if (v.isEmpty())
        RaiseError(QStringLiteral("单位名称不能为空!!!"));
    // An existing unit keeping its own name passes.
    const int n = State == New
        ? scalar(QStringLiteral("select count(*) from JC_DWINFO where dw_mc=?"), {v}).toInt()
        : scalar(QStringLiteral("select count(*) from JC_DWINFO where dw_mc=? and dw_mc<>?"),
                 {v, loadedText(QStringLiteral("dw_mc"))}).toInt();
    // For a new unit, any unit already holding the name counts; for an existing one, only another
    // unit's name counts.
    if (n > 0)
        RaiseError(QStringLiteral("单位名称不能重复!!!"));
}

void TJC_DWINFO::BeforeSave()
{
    // The type is required first, because the branch check below compares against it.
    if (dw_lx().trimmed().isEmpty())
        RaiseError(QStringLiteral("单位类型必须选择"));
    if (State == Existing) {
        // Children are found by their parent code matching this unit's own code.
        const int children = scalar(QStringLiteral("select count(*) from JC_DWINFO where dw_sjbm=?"), {dw_bcbm()}).toInt();
        // A change of type is refused only while children exist; a childless unit may switch.
        if (children > 0 && dw_lx() != loadedText(QStringLiteral("dw_lx")))
            RaiseError(QStringLiteral("有下代码，单位性质不能修改"));
    }
    // For parent "0000300002" the branch's top-level unit is the one coded "00003", the first
    // group of the parent code.
    if (dw_sjbm() != TopParent) {
        // The top-level unit of the branch decides the type; no such unit reads as no type.
        const QString top = scalar(QStringLiteral("select dw_lx from JC_DWINFO where dw_bcbm=?"),
                                   {dw_sjbm().left(kGroup)}).toString();
        if (top != dw_lx())
            RaiseError(QStringLiteral("单位类型不对，"));
    }
    // Only new units get a code; an existing unit keeps its code even when it is given another
    // parent.
    if (State == New)
        AssignTreeCode();
}

void TJC_DWINFO::AssignTreeCode()
{
    // The code is drawn like an id: under the table lock, so two clients cannot take the same.
    db_.lockTableForKey(def().table);
    const QString parent = dw_sjbm();
    int next;
    if (parent == TopParent) {
        // Top-level codes are a single group, so the highest one read as a number, plus one, comes
        // next; with none, the first is 1.
        next = scalar(QStringLiteral("select coalesce(max(cast(dw_bcbm as integer)),0)+1 from JC_DWINFO where dw_sjbm=?"),
                      {parent}).toInt();
    } else {
        // A parent of 20 characters (four levels) still takes a child of 25; a parent at the fifth
        // level is refused.
        if (parent.size() + kGroup > kMaxCodeLength)
            RaiseError(QStringLiteral("单位最多只能分五级"));
        // Only the five digits after the parent's code are compared: under "00003" with children
        // "0000300001" and "0000300002", the next group is 3.
        next = scalar(QStringLiteral("select coalesce(max(cast(substr(dw_bcbm,length(dw_sjbm)+1,5) as integer)),0)+1 "
                                     "from JC_DWINFO where dw_sjbm=?"),
                      {parent}).toInt();
    }
    // A sixth digit would break every code below this parent.
    if (next > kMaxGroup)
        RaiseError(QStringLiteral("同一上级下的单位已满，不能再增加"));
    // The group is padded to five digits, so 3 becomes "00003" and a child of "00003" gets
    // "0000300003".
    const QString group = TKVNTOOL::PadZeros(QString::number(next), kGroup);
    set(QStringLiteral("dw_bcbm"), parent == TopParent ? group : parent + group);
}

void TJC_DWINFO::RecountChildren(const QString& parent)
{
    // The parent's marker is "*" while it has any child and empty otherwise.
    const int n = scalar(QStringLiteral("select count(*) from JC_DWINFO where dw_sjbm=?"), {parent}).toInt();
    run(QStringLiteral("update JC_DWINFO set dw_sfxj=? where dw_bcbm=?"),
        {n > 0 ? QStringLiteral("*") : QStringLiteral(""), parent});
}

void TJC_DWINFO::AfterSave()
{
    // The current parent is recounted on every save, new or existing.
    RecountChildren(dw_sjbm());
    // A unit given another parent must not leave its old parent marked as having children.
    const QString before = loadedText(QStringLiteral("dw_sjbm"));
    if (State == Existing && before != dw_sjbm())
        RecountChildren(before);
}

void TJC_DWINFO::CheckCanDelete()
{
    if (scalar(QStringLiteral("select count(*) from JC_DWINFO where dw_sjbm=?"), {dw_bcbm()}).toInt() > 0)
        RaiseError(QStringLiteral("有下级节点，故不能删除!!!"));
    if (scalar(QStringLiteral("select count(*) from dbjl where dwid=?"), {ID()}).toInt() > 0)
        RaiseError(QStringLiteral(" 已经在单据中发生，故不能删除!!!"));
}

void TJC_DWINFO::AfterDelete()
{
    // The recount runs after the row is gone, so removing a parent's last child clears its marker.
    RecountChildren(dw_sjbm());
}

} // namespace pm
