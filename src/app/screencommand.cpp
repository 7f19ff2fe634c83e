/*
 * Gives the screens DM->adoc and runs one command on it with errors shown.
 */
#include "screencommand.h"

#include "platform/core/error.h"
#include "platform/widgets/screenerrors.h"

namespace pm {

namespace {
const QString kNotConnected = QStringLiteral("错误:数据库没有连接");
}

Db& Adoc()
{
    if (!DM)
        throw Error(kNotConnected);
    return DM->adoc;
}

bool RunScreenCommand(const std::function<void()>& body)
{
    // Unlike Adoc, a missing connection is shown rather than thrown, and it counts as not
    // committed.
    if (!DM) {
        ShowError(kNotConnected);
        return false;
    }
    return RunCommand(DM->adoc, body, ShowError);
}

} // namespace pm
