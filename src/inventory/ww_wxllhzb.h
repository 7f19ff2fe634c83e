#pragma once
#include "app/reportwindow.h"

namespace pm {

// "外协加工汇总表": what each outside unit was issued of each item against what it returned.
class Tfrm_wxllhzb : public ReportWindow {
public:
    explicit Tfrm_wxllhzb(QWidget* parent = nullptr);
};

} // namespace pm
