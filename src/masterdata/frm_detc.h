#pragma once
#include <QDialog>

class QPushButton;
class QRadioButton;

namespace pm {

class DataSet;
class DataGrid;

// "定额导出": all quotas, the zero ones or the others, to a spreadsheet file.
class Tfrm_detc : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_detc(QWidget* parent = nullptr);

    // "确定": loads the chosen quotas into the hidden grid and exports it.
    void exportChosen();

    QRadioButton *rb_all, *rb_zero, *rb_nonzero;
    QPushButton *bt_ok, *bt_cancel;
    DataSet* dt_detc;
    DataGrid* dbg_detc;   // never shown: it gives the export its columns
};

} // namespace pm
