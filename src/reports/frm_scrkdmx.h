#pragma once
#include "app/reportwindow.h"

namespace pm {

// "生产入库明细": the stock-in rows of the process lines in a date range, for one worker or
// every worker whose name contains the text ("相似"), with the sum of their wages.
class Tfrm_scrkdmx : public ReportWindow {
public:
    explicit Tfrm_scrkdmx(QWidget* parent = nullptr);
};

} // namespace pm
