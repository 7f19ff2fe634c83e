#pragma once
#include <QDialog>
#include <QVariantMap>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolBar;

namespace pm {

class DataSet;
class DataGrid;

// "物品管理": the item catalogue, browsed one level of the code tree at a time. Tag 0 is the
// management screen, tag 1 the item picker of the stock notes.
class Tfrm_wpfl : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxLevel = 5;   // codes hold five groups of five digits

    explicit Tfrm_wpfl(QWidget* parent = nullptr, int tag = 0);
    ~Tfrm_wpfl() override;

    int tag() const { return tag_; }
    int level() const { return level_; }
    // The code whose children level k lists ("00000" for the top).
    QString pathCode(int k) const { return path_[size_t(k)]; }

    // Double-click on a row: down into a category; in picker mode a plain item is chosen.
    void goDown();
    // "返回": up one level; at the top the window closes.
    void back();
    // "查找" with the search panel's settings.
    void find();
    void addItem();      // "新增.&A"
    void addChild();     // "分类新增"
    void editItem();     // "编辑.&E"
    void deleteItem();   // "删除"
    void quotaTable();   // "定额表"
    void quotaExport();  // "定额导出"
    void route();        // "工艺"
    void print();        // "打印"
    void exportExcel();  // "导出Excel"

    // The picker of the stock notes. The caller keeps the window in keeper, so a later call
    // reopens it at the level and filter where the user left it; the window has no owner. Answers every field of the
    // chosen row (ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, wp_fzdw, wp_dj, ...) or nothing.
    static std::optional<QVariantMap> Pick(std::unique_ptr<Tfrm_wpfl>& keeper);

    DataSet* dt_wpinfo;
    DataSet* dt_gy;   // route names for the "工艺" column
    DataGrid* dbg_wpinfo;
    QToolBar* ToolBar1;
    QAction *act_add, *act_edit, *act_del, *act_addfl, *act_scmk, *act_deb, *act_gy, *act_fh;
    QAction *act_print, *act_excel, *act_dedc;
    QComboBox* cb_find;
    QLineEdit* ed_find;
    QRadioButton *rb_dw, *rb_gl;
    QCheckBox* ck_all;
    QPushButton* bt_find;
    QStatusBar* StatusBar1;
    QLabel* sb_pos;    // first panel: position in the list
    QLabel* sb_path;   // where in the tree the list is

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void openLevel(int k);
    void openRoutes();
    void reopenAt(int id);
    void showPosition();
    void showPath();
    int currentId() const;

    int tag_;
    int level_ = 0;
    std::array<QString, MaxLevel + 1> path_;
    std::array<QString, MaxLevel + 1> pathNames_;
    bool wholeCatalogue_ = false;   // "所有范围内 " replaced the level's list
};

} // namespace pm
