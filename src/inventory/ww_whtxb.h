#pragma once
#include "app/reportwindow.h"

namespace pm {

// "交货提醒": outsourced issues due on or before a day and not yet fully returned.
class Tfrm_whtxb : public ReportWindow {
public:
    explicit Tfrm_whtxb(QWidget* parent = nullptr);
};

} // namespace pm
