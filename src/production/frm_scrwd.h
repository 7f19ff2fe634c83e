#pragma once
#include "app/reportwindow.h"

#include <QVariantMap>
#include <optional>

namespace pm {

// "生产任务单管理": every task sheet in a date range with its process lines below; opens a
// sheet in the entry screen, its lines in the part production sheet, deletes, finishes and
// re-opens sheets. The outsourcing screens use it as their task sheet picker.
class Tfrm_scrwd : public ReportWindow {
    Q_OBJECT
public:
    explicit Tfrm_scrwd(QWidget* parent = nullptr);

    // The picker: the current sheet on "选择" (every field, names in lower case) and the
    // ticked rows in checked; nothing when closed otherwise. With an outsourced process only
    // the sheets with an unfinished outsourced line of it are listed, of any order date.
    static std::optional<QVariantMap> Pick(QWidget* parent, QList<QVariantMap>* checked = nullptr,
                                           const QString& outsourcedProcess = {});
    QList<QVariantMap> checkedRows() const;

    // Tool bar.
    void Choose();        // "选择"
    void AddSheet();      // "新增.&A"
    void EditSheet();     // "编辑.&E"
    void DeleteSheet();   // "删除"
    void Refresh();       // "刷新"
    void Audit();         // "审核" / "反审"
    void ShowBatch();     // "批号"
    // Line menu.
    void AddLine();       // "新增"
    void EditLine();      // "编辑"

private:
    void reload(int sheetId);
    int currentId() const;
    void followState();

    QString outsourced_;   // the picker's process; empty: every sheet
};

} // namespace pm
