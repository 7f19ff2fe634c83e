#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace pm {

class DataSet;
class DataGrid;
class FieldBinding;

// "定额管理登记": one quota with the outsourced units' own fees. Tag 0 new, 1 edit; OK after a
// successful save.
class Tfrm_dhdjglA : public QDialog {
    Q_OBJECT
public:
    Tfrm_dhdjglA(QWidget* parent, int tag);

    // New mode: an empty quota of that item with no unit fees.
    void openNew(int itemId, const QString& itemNo, const QString& itemName);
    // Edit mode: the quota and its unit fees.
    void openEdit(int quotaId);

    void pickProcess();   // process "..."
    void pickItem();      // item "..."
    void pickUnit();      // unit "..." in the fee grid
    void addFee();        // a new fee row
    void deleteFee();     // the current fee row off the list
    // "确认": the quota and the whole list of unit fees in one transaction.
    void confirm();

    int tag() const { return tag_; }
    int savedId() const { return savedId_; }

    DataSet* dt_de;     // the quota row
    DataSet* dt_whde;   // its unit fees
    QTabWidget* PageControl1;
    QLineEdit *GXBH, *DJJE, *wp_no, *wp_mc, *gxmc;
    QToolButton *bt_gx, *bt_wp;
    DataGrid* dbg_whde;
    QToolButton *bt_addrow, *bt_delrow;
    QPushButton *bt_ok, *bt_cancel;

private:
    void openFees(int quotaId);

    int tag_;
    int savedId_ = 0;
    FieldBinding* binding_;
};

} // namespace pm
