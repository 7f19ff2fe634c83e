#pragma once
#include "app/reportwindow.h"

namespace pm {

// "未完成汇总表": per item, the planned and delivered quantities of the task sheets in progress
// ordered in a date range (paused and finished ones left out).
class Tfrm_wwchzb : public ReportWindow {
public:
    explicit Tfrm_wwchzb(QWidget* parent = nullptr);
};

} // namespace pm
