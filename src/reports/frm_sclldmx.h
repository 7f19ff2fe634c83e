#pragma once
#include "app/reportwindow.h"

namespace pm {

// "生产领料明细": the issues of a date range, of one worker or of every worker whose name contains the text
// ("相似").
class Tfrm_sclldmx : public ReportWindow {
public:
    explicit Tfrm_sclldmx(QWidget* parent = nullptr);
};

} // namespace pm
