#pragma once
#include "app/reportwindow.h"

namespace pm {

// "生产投料汇总表": the material that entered production, summed per item: issues to the first process of each
// task sheet only.
class Tfrm_sctlhzb : public ReportWindow {
public:
    explicit Tfrm_sctlhzb(QWidget* parent = nullptr);
};

} // namespace pm
