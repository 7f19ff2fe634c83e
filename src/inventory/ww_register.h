#pragma once

namespace pm {

// The outsourcing commands: the note, its query, the delivery reminder and the summary.
void RegisterOutsourcingScreens();

} // namespace pm
