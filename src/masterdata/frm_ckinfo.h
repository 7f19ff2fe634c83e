#pragma once
#include <QDialog>
#include <QVariantMap>
#include <optional>

class QAction;

namespace pm {

class DataGrid;
class DataSet;

// "仓库资料": the warehouse list with add, edit and delete. As a chooser (tag 1) a
// double-click, Enter or "选择" closes it with OK on the current warehouse.
class Tfrm_ckinfo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ckinfo(QWidget* parent = nullptr);

    void openList();   // the main window opens the list before showing the window
    void setPicking(bool on);
    int tag() const { return picking_ ? 1 : 0; }

    DataSet* list() const { return list_; }
    DataGrid* grid() const { return grid_; }

    void addStore();      // "新增.&A"
    void editStore();     // "编辑.&E"
    void deleteStore();   // "删除"
    void choose();        // "选择", chooser only

    // Shows the list as a chooser; returns the chosen warehouse's ID, CK_NO and CK_MC.
    static std::optional<QVariantMap> Pick(QWidget* parent);

private:
    void activated();
    DataSet* list_;
    DataGrid* grid_;
    QAction* choose_;
    bool picking_ = false;
};

} // namespace pm
