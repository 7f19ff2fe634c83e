#pragma once

namespace pm {

// Registers the openers of the item catalogue ("act_wpzl") and the quota management screen
// ("act_jqgzde", "计件工资定额", guarded by the key jqgzde).
void RegisterItemScreens();

} // namespace pm
