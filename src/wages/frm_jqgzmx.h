#pragma once
#include "app/reportwindow.h"

namespace pm {

// "计件工资明细表": one worker's stock-in rows with their wages and the wage per good piece.
class Tfrm_jqgzmx : public ReportWindow {
public:
    explicit Tfrm_jqgzmx(QWidget* parent = nullptr);
};

} // namespace pm
