#pragma once
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pm {

class DataSet;
class DataGrid;
class TJC_WPINFO;

// "定额管理": the items of the first three levels as a tree, and the quota rows of the item
// clicked.
class Tfrm_dhglA : public QDialog {
    Q_OBJECT
public:
    static constexpr int ItemIdRole = Qt::UserRole + 1;

    explicit Tfrm_dhglA(QWidget* parent = nullptr);
    ~Tfrm_dhglA() override;

    // Builds the tree from the item table.
    void buildTree();
    // A click on a node: its item becomes the current one and its quotas are listed.
    void selectNode(QTreeWidgetItem* node);
    // The node of an item, or null when the tree does not show it.
    QTreeWidgetItem* nodeOf(int itemId) const;

    void addQuota();      // "新增"
    void editQuota();     // "编辑"
    void deleteQuota();   // "删除"

    // The item clicked last; null before any click.
    TJC_WPINFO* currentItem() const { return item_.get(); }

    QTreeWidget* tv_wp;
    QLabel* lb_ml;
    DataSet* dt_de;
    DataGrid* dbg_de;
    QPushButton *bt_add, *bt_edit, *bt_del, *bt_close;

private:
    // False, with the message, when the current item is a category.
    bool takesQuotas();
    void reopenAt(int quotaId);

    std::unique_ptr<TJC_WPINFO> item_;
};

} // namespace pm
