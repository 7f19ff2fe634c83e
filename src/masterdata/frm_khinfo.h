#pragma once
#include <QDialog>
#include <QStringList>

namespace pm {

class DataGrid;
class DataSet;

// "单位资料管理": the partner unit tree, browsed one level at a time (double-click or Enter
// goes down to a unit's sub-units, "返回" goes up and closes at the top level).
class Tfrm_khinfo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_khinfo(QWidget* parent = nullptr);

    DataSet* list() const { return list_; }
    DataGrid* grid() const { return grid_; }
    int level() const { return level_; }
    QString pathAt(int level) const { return path_.value(level); }

    // The commands, as the tool bar and the context menu run them.
    void goDown();
    void back();          // "返回"
    void addUnit();       // "新增.&A"
    void addSubUnit();    // "分类新增"
    void editUnit();      // "编辑.&E"
    void deleteUnit();    // "删除"
    void find();          // "查找"
    void cancelFind();    // "取消查找"

private:
    void openLevel(const QString& parentCode);
    void reopenAt(int id);
    DataSet* list_;
    DataGrid* grid_;
    QStringList path_;    // path_[0] is the top level "00000"
    int level_ = 0;
};

} // namespace pm
