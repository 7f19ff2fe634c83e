#pragma once
#include "app/reportwindow.h"

namespace pm {

// "完工零件清单": the good pieces the last process of each route delivered in a date range, each
// part's rows followed by a "合  计" row; "不显示合计" hides the total rows.
class Tfrm_wgljqd : public ReportWindow {
public:
    explicit Tfrm_wgljqd(QWidget* parent = nullptr);
};

} // namespace pm
