#pragma once
#include "app/reportwindow.h"

namespace pm {

// "工序出入台账": what went into and came out of each process for each part, over every task
// sheet, with the shortfall still unaccounted for.
class Tfrm_gxdzpb : public ReportWindow {
public:
    explicit Tfrm_gxdzpb(QWidget* parent = nullptr);
};

} // namespace pm
