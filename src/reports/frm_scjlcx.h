#pragma once
#include "app/reportwindow.h"

#include <QDate>

namespace pm {

// "生产进展查询": the unfinished task sheets started by a day, by planned end and priority, with
// the process lines of the current sheet below; sets a sheet's priority and state.
class Tfrm_scjlcx : public ReportWindow {
public:
    explicit Tfrm_scjlcx(QWidget* parent = nullptr);

    // "设置优先级" on the current sheet.
    void SetPriority();

private:
    // The last statement again, on the sheet with this id.
    void reload(int sheetId);

    QDate searched_;   // the day the list was last read for
    bool again_ = false;
};

} // namespace pm
