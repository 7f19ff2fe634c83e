#pragma once
#include "app/reportwindow.h"

namespace pm {

// "生产入库汇总表": per worker, one row per item and process with what was delivered and
// earned, and a total row ("合计") per worker.
class Tfrm_jqgzgl : public ReportWindow {
public:
    explicit Tfrm_jqgzgl(QWidget* parent = nullptr);
};

} // namespace pm
