#pragma once
#include "app/reportwindow.h"

namespace pm {

// "计划投料量": the planned feed per product and material of the task sheets issued in a date range, beside the
// stock of the material and what is still to buy.
class Tfrm_jltlb : public ReportWindow {
public:
    explicit Tfrm_jltlb(QWidget* parent = nullptr);
};

} // namespace pm
