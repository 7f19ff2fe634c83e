#pragma once
#include "platform/core/dataset.h"

#include <QDialog>

class QLineEdit;

namespace pm {

class Db;
class DataGrid;

// "用户权限": the permission rows of one operator, one tick box per key. A tick is written as
// soon as its row is posted.
class Tfrm_yhyqx : public QDialog {
    Q_OBJECT
public:
    Tfrm_yhyqx(Db& db, int ryid, const QString& kh_no, const QString& kh_xm, QWidget* parent = nullptr);

    DataSet& rows() { return ds_; }
    DataGrid* grid() const { return grid_; }

public slots:
    void btnSelectAllClick();   // "全选"
    void btnResetClick();       // "重新设置"
    void btnCloseClick();       // "关闭"

protected:
    void done(int r) override;

private:
    bool postPending();

    Db& db_;
    int ryid_;
    DataSet ds_;
    DataGrid* grid_;
};

} // namespace pm
