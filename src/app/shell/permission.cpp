/*
 * Every guarded command asks CheckPermission or CheckOperatorAdmin. Both share one refusal that
 * shows NoPermissionText and yields false. The row hook adds dropping the edit on top of that
 * refusal.
 */
#include "permission.h"

#include "app/datamodule.h"
#include "app/security/operator_admin.h"
#include "platform/core/dataset.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/screenerrors.h"

namespace pm {

namespace {
// The message always comes before the false, so each caller that just returns the result has
// already informed the user.
bool refuse()
{
    Info(NoPermissionText, QStringLiteral("提示"));
    return false;
}
} // namespace

bool CheckPermission(const QString& key)
{
    if (!CurrentOperator || !CurrentOperator->HasPermission(key))
        return refuse();
    return true;
}

void RequirePermissionForRow(DataSet& ds, const QString& key)
{
    if (CheckPermission(key))
        return;
    // The typed row is cancelled first, and only then is the operation refused, so nothing
    // half-typed remains after the refusal.
    ds.cancel();
    RefuseSilently();
}

bool IsOperatorAdmin() { return CurrentOperator && CanManageOperators(*CurrentOperator); }

bool CheckOperatorAdmin() { return IsOperatorAdmin() ? true : refuse(); }

} // namespace pm
