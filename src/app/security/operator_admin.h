#pragma once
#include "data/objects/operators.h"

namespace pm {

// Operator management belongs to the administrator, the operator numbered "00". Its own row
// cannot be edited or deleted there; otherwise it holds permissions like everyone else.

inline const QString AdministratorNo = QStringLiteral("00");
inline const QString NoPermissionText = QStringLiteral("无权限");

bool IsAdministratorNo(const QString& kh_no);
// Whether this operator may open operator management.
bool CanManageOperators(const Tkh_yhyinfo& current);

// The refusal to show before opening the entry window or deleting a row of that number
// ("管理员不能编辑!!!", "管理员不能删除"), or empty when the row may be edited or deleted.
QString OperatorEditRefusal(const QString& kh_no);
QString OperatorDeleteRefusal(const QString& kh_no);

// What the operator entry window edits. Password, kh_qx and kh_iscx are not among them: a new
// operator starts with an empty password, an edited one keeps its own.
struct OperatorEntry {
    QString kh_no;
    QString kh_xm;
    QString kh_lxdw;
    QString kh_qy;
    bool kh_isczy = true;
    bool kh_isgly = false;
};

// Saves a new operator (autoid 0) or the operator `autoid`; returns its autoid. Runs in the
// caller's transaction or one of its own. Throws "管理员不能编辑!!!" for the administrator's row.
int SaveOperator(Db& db, int autoid, const OperatorEntry& entry);
// Deletes the operator; its permission rows stay. Throws "管理员不能删除" for the administrator.
void DeleteOperator(Db& db, int autoid);

// Permission rows of one operator (SYS_CZYQXB).
// Adds a row, not granted, for every key of the catalogue the operator has no row for yet.
void AddMissingPermissions(Db& db, int operatorId);
// Grants or revokes one row (by the row's autoid).
void SetPermissionGranted(Db& db, int rowId, bool granted);
// "全选": grants every row of the operator.
void GrantAllPermissions(Db& db, int operatorId);
// "重新设置": removes every row of the operator, so the next AddMissingPermissions starts unticked.
void ResetPermissions(Db& db, int operatorId);

} // namespace pm
