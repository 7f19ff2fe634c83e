#pragma once

namespace pm {

// Registers the openers of the item catalogue ("act_wpzl") and the quota management screen
// ("Tfrm_dhglA", guarded by the key jqgzde).
void RegisterItemScreens();

} // namespace pm
