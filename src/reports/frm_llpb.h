#pragma once
#include "app/reportwindow.h"

namespace pm {

// "领料报表": the process lines of the task sheets issued in a date range, with what was planned to feed,
// issued and delivered; by requisition state.
class Tfrm_llpb : public ReportWindow {
public:
    explicit Tfrm_llpb(QWidget* parent = nullptr);
};

} // namespace pm
