#pragma once
#include "platform/core/dataset.h"

#include <QDialog>

namespace pm {

class Db;
class DataGrid;

// "系统配置": the behaviour switches of SYS_CS. Only the value is editable; a changed value
// is written when its row is posted.
class Tfrm_xtpz : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_xtpz(Db& db, QWidget* parent = nullptr);

    DataSet& rows() { return ds_; }
    DataGrid* grid() const { return grid_; }

protected:
    void done(int r) override;

private:
    Db& db_;
    DataSet ds_;
    DataGrid* grid_;
};

} // namespace pm
