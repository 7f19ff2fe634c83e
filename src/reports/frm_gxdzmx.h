#pragma once
#include "app/reportwindow.h"

namespace pm {

// "工序台账明细": the ledger entries of one part at one process, each with the difference
// (issued less everything accounted for) of all entries up to it.
class Tfrm_gxdzmx : public ReportWindow {
public:
    explicit Tfrm_gxdzmx(QWidget* parent = nullptr);
    // Set up for one part and process, on the current month.
    static Tfrm_gxdzmx* For(int partId, const QString& partName, const QString& processCode, const QString& processName);

private:
    int partId_ = 0;
};

} // namespace pm
