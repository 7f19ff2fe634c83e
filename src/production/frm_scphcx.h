#pragma once
#include "app/reportwindow.h"

#include <optional>

class QTabWidget;

namespace pm {

// "批号查询": every stock movement and every task sheet whose batch number contains a text,
// on two tabs, and the document behind a row.
class Tfrm_scphcx : public ReportWindow {
    Q_OBJECT
public:
    explicit Tfrm_scphcx(QWidget* parent = nullptr);

    DataSet* dt_scrwd() const { return sheets_; }
    DataGrid* sheetGrid() const { return sheetGrid_; }
    QTabWidget* tabs() const { return tabs_; }
    // "调阅单据" on the tab in front.
    void OpenDocument();

private:
    QTabWidget* tabs_;
    DataSet* sheets_;
    DataGrid* sheetGrid_;
};

// "批号选择": the batch numbers of one item that still have stock; the chosen one, or nothing.
class Tfrm_phsel : public ReportWindow {
    Q_OBJECT
public:
    // warehouse 0: the stock of every warehouse counts.
    explicit Tfrm_phsel(int itemId, QWidget* parent = nullptr, int warehouse = 0);
    static std::optional<QString> Pick(QWidget* parent, int itemId, int warehouse = 0);
    void Choose();   // "选中"

private:
    int item_;
    int warehouse_ = 0;
};

} // namespace pm
