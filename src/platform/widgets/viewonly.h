#pragma once

class QWidget;

namespace pm {

// A form opened to look at ("查看"): no box takes typing, no grid adds or changes a row, no
// command that would store is enabled, and closing never asks about saving. Buttons and
// actions whose object names are listed stay usable (printing, closing).
void MakeViewOnly(QWidget* form, const char* const* keep = nullptr);

} // namespace pm
