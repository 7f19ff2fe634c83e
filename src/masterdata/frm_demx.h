#pragma once
#include <QDialog>

class QAction;
class QToolBar;

namespace pm {

class DataSet;
class DataGrid;

// "定额明细表": the quota rows of one item, read only.
class Tfrm_demx : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_demx(QWidget* parent = nullptr);
    // The list of the item; the tag holds the item's ID.
    void openFor(int itemId);

    int tag() const { return tag_; }

    DataSet* dt_demx;
    DataGrid* dbg_demx;
    QToolBar* ToolBar1;
    QAction *act_add, *act_edit, *act_del, *act_fh;

private:
    int tag_ = 0;
};

} // namespace pm
