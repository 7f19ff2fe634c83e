#pragma once
#include "app/reportwindow.h"

namespace pm {

// "计件工资汇总表": what each worker or outside unit delivered and earned in a date range,
// for all process lines, the in-house ones ("自制") or the outsourced ones ("委外").
class Tfrm_jqgzpb : public ReportWindow {
public:
    explicit Tfrm_jqgzpb(QWidget* parent = nullptr);
};

} // namespace pm
