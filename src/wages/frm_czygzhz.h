#pragma once
#include "app/reportwindow.h"

namespace pm {

// "操作工台账汇总表": the worker ledger summed per worker, item and process over all time:
// issued, delivered back and what the worker still holds ("余缺").
class Tfrm_czygzhz : public ReportWindow {
public:
    explicit Tfrm_czygzhz(QWidget* parent = nullptr);
};

} // namespace pm
