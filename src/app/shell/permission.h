#pragma once
#include <QString>

namespace pm {

class DataSet;

// The one permission check of every guarded command: true when CurrentOperator holds the key;
// otherwise "无权限" (caption "提示") and false, and the command ends without anything more.
// Without a logged-in operator every key is missing.
bool CheckPermission(const QString& key);

// A screen that also serves as a picker changes rows only with the key of the command that
// normally opens it. Inside a row hook (beforePost, beforeDelete): without the key, "无权限",
// the typed row is dropped and the operation refused.
void RequirePermissionForRow(DataSet& ds, const QString& key);

// Operator management belongs to the operator numbered "00" (blanks around it do not count).
// Same refusal as CheckPermission.
bool CheckOperatorAdmin();
// The same test without the message, for greying the command out.
bool IsOperatorAdmin();

} // namespace pm
