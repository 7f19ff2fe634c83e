#pragma once
// What the task sheet and the part production sheet share.
#include "app/datamodule.h"
#include "data/objects/tasksheet.h"

namespace pm::production {

// The logged-in operator's production settings; the defaults when nobody is logged in.
inline ProductionSettings OperatorSettings()
{
    return CurrentOperator ? ProductionSettings::Of(*CurrentOperator) : ProductionSettings{};
}

} // namespace pm::production
