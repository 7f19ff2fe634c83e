#pragma once
#include <QDialog>
#include <QList>

namespace pm {

class DataSet;
class DataGrid;

// "工艺批量更新": the user moves processes from the list of all processes (right) into a work
// list (left) and types the quota each is to get. Nothing is written here; the route screen
// applies the work list to the routes it was opened for.
class Tfrm_gydepl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_gydepl(QWidget* parent = nullptr);

    struct WorkRow {
        QString code;
        QString name;
        double quota = 0;
    };
    QList<WorkRow> workList() const;

    DataSet* dt_gx() const { return dt_gx_; }       // every process
    DataSet* dt_gxde() const { return dt_gxde_; }   // the work list

    void AddClick();      // "<"
    void RemoveClick();   // ">"
    void SaveClick();     // "保存"

private:
    DataSet* dt_gx_;
    DataSet* dt_gxde_;
    DataGrid* grd_gx_;
    DataGrid* grd_gxde_;
    bool adding_ = false;
};

} // namespace pm
