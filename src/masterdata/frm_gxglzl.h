#pragma once
#include <QDialog>

namespace pm {

class DataSet;
class DataGrid;

// "工序管理" by process: the processes on the left; on the right every route step of the
// chosen process, once for every item on the step's route. Sequence numbers and quotas are
// edited in place; "批量更新" gives the chosen steps one quota.
class Tfrm_gxglzl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_gxglzl(QWidget* parent = nullptr);
    ~Tfrm_gxglzl() override;

    // Opens the process list and the step list; the opener does it before showing.
    void OpenLists();

    DataSet* dt_gx() const { return dt_gx_; }       // processes
    DataSet* dt_gxgy() const { return dt_gxgy_; }   // steps of the current process, per item
    DataGrid* grd_gxgy() const { return grd_gxgy_; }

    void BatchUpdateClick();   // "批量更新"
    void ExportClick();        // "导出EXCEL"

    // Saves a pending edit first; a refused one keeps the window open.
    void reject() override;

private:
    void saveStep(DataSet& ds);
    void scheduleReload();
    void reloadSteps();

    DataSet* dt_gx_;
    DataSet* dt_gxgy_;
    DataGrid* grd_gx_;
    DataGrid* grd_gxgy_;
    bool reloadQueued_ = false;
};

} // namespace pm
