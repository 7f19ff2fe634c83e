#pragma once
#include "app/reportwindow.h"

namespace pm {

// "操作工台账明细": one worker's ledger rows of one item and process in a date range, each with
// the running balance of everything issued and not yet back, earlier rows included.
class Tfrm_czygzmx : public ReportWindow {
public:
    explicit Tfrm_czygzmx(QWidget* parent = nullptr);

    // The detail of the caller's row, on the current month.
    static Tfrm_czygzmx* For(const QString& worker, const QString& processName, const QString& processCode,
                             const QString& itemName, int itemId);

private:
    int itemId_ = 0;
};

} // namespace pm
