#pragma once
#include "app/reportwindow.h"

namespace pm {

// "生产领料单": the issues per worker, part and process, with a total row per worker.
class Tfrm_sclld : public ReportWindow {
public:
    explicit Tfrm_sclld(QWidget* parent = nullptr);
};

} // namespace pm
