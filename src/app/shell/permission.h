#pragma once
#include <QString>

namespace pm {

// The one permission check every guarded command runs: without the operator's flag for the
// key it shows "无权限" (caption "提示") and answers false; the command then ends silently.
bool CheckPermission(const QString& key);

// Operator management is for the administrator (number "00") alone.
bool CheckAdministrator();

} // namespace pm
