#pragma once
#include <QDialog>
#include <optional>

namespace pm {

class DataGrid;
class DataSet;
class RecordNavigator;

// "颜色资料": the colour list, edited in the grid and written straight to JC_YSINFO. As a
// chooser (tag 1) a double-click closes it with OK on the current colour.
class Tfrm_ysinfo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ysinfo(QWidget* parent = nullptr);

    void setTag(int tag);
    int tag() const { return tag_; }
    DataSet* list() const { return list_; }
    DataGrid* grid() const { return grid_; }

    void choose();   // a double-click in chooser mode

    // The chosen colour's name (the list's second column), or nothing when cancelled.
    static std::optional<QString> Pick(QWidget* parent);

public slots:
    void reject() override;   // "关闭": a pending change is posted first

private:
    void beforePost(DataSet& ds);
    void beforeDelete(DataSet& ds);
    DataSet* list_;
    DataGrid* grid_;
    RecordNavigator* navigator_;
    int tag_ = 0;
};

} // namespace pm
