#pragma once

namespace pm {

// Registers the openers of the process and route commands: "act_gxzl" (工序信息),
// "Tfrm_gxglzl" (工序信息更改) and "act_gxlxsz" (加工流程及对应定额).
void RegisterProcessScreens();

} // namespace pm
