#include "permission.h"

#include "app/datamodule.h"
#include "platform/widgets/dialogs.h"

namespace pm {

static void refuse() { dialogs().info(QStringLiteral("无权限"), QStringLiteral("提示")); }

bool CheckPermission(const QString& key)
{
    if (CurrentOperator && CurrentOperator->HasPermission(key))
        return true;
    refuse();
    return false;
}

bool CheckAdministrator()
{
    if (CurrentOperator && CurrentOperator->kh_no().trimmed() == QLatin1String("00"))
        return true;
    refuse();
    return false;
}

} // namespace pm
