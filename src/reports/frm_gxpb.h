#pragma once
#include "app/reportwindow.h"

namespace pm {

// "工序报表": the deliveries of a date range with their process, part and the state of their
// process line.
class Tfrm_gxpb : public ReportWindow {
public:
    explicit Tfrm_gxpb(QWidget* parent = nullptr);
};

} // namespace pm
