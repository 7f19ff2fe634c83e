#pragma once
#include "platform/core/dataset.h"

#include <QDialog>

class QAction;
class QToolBar;

namespace pm {

class Db;
class DataGrid;

// "业务员管理": the staff list with entry, delete, permissions and the system settings.
// Opened by operator management, which only the administrator (number "00") may run.
class Tfrm_yhy : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_yhy(Db& db, QWidget* parent = nullptr);

    DataSet& rows() { return ds_; }
    DataGrid* grid() const { return grid_; }

public slots:
    void actNewExecute();      // "新增.&A"
    void actEditExecute();     // "编辑.&E"
    void actDeleteExecute();   // "删除.&D"
    void actPrintExecute();    // "打印"
    void actRightsExecute();   // "权限"
    void actConfigExecute();   // "配置"
    void actExportExecute();   // "导出EXCEL"

private:
    void reload();

    Db& db_;
    DataSet ds_;
    DataGrid* grid_;
};

} // namespace pm
