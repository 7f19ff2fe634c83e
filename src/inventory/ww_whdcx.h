#pragma once
#include "app/reportwindow.h"

namespace pm {

// "委外出库查询": outsourced issue notes with their lines; a note not fully returned is drawn
// light green with red text. Deletes, edits, toggles the audit state and leads to stock-in.
class Tfrm_whdcx : public ReportWindow {
public:
    explicit Tfrm_whdcx(QWidget* parent = nullptr);

    void deleteNote();      // "删除"
    void editNote();        // "编辑"
    void toggleAudit();     // "审核状态"
    void stockIn();         // "入库处理"

private:
    void searchAt(const QVariant& id);
};

} // namespace pm
