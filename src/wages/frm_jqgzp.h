#pragma once
#include <QDialog>

class QAction;
class QCheckBox;

namespace pm {

class DataGrid;
class DataSet;

// "计件工资处理": the pay periods and, below, the stock-in rows of the current one. A period
// is processed into audited wages ("审核") or reversed ("反审") in one command each.
class Tfrm_jqgzp : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_jqgzp(QWidget* parent = nullptr);

    // The main window opens the periods (and so the first period's rows) before showing it.
    void openLists(int locateId = 0);
    void reloadRows();                   // "刷新"

    DataSet* periods() const { return dt_yj_; }
    DataSet* rows() const { return dt_rkd_; }

    void addPeriod();      // "新增.&A"
    void editPeriod();     // "编辑.&E"
    void deletePeriod();   // "删除"
    void viewSheet();      // "调阅单据"
    void auditPeriod();    // "审核" / "反审"

private:
    int currentPeriod() const;
    void periodChanged();
    void applyZeroFilter();

    DataSet* dt_yj_;
    DataSet* dt_rkd_;
    DataGrid* grid_yj_;
    DataGrid* grid_rkd_;
    QAction* act_sh_;
    QCheckBox* chk_jqwl_;
};

} // namespace pm
