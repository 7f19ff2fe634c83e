#pragma once
#include "frm_gxhzmx.h"

#include <QDialog>

namespace pm {

class DataGrid;
class DataSet;
class DateEdit;

// "工序汇总表": the date range and the processes (at most ten, in the chosen order) of the task
// sheet summary. Both lists change only in memory; "确定" opens a summary for the choice and
// leaves the window open for another one.
class Tfrm_gxhzb : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_gxhzb(QWidget* parent = nullptr);

    // "已选" opens empty, "可选" with every process; the range is the current month.
    void openLists();
    QList<ProcessChoice> chosen() const;

    void add();        // "<"
    void remove();     // ">"
    void addAll();     // "<<"
    void removeAll();  // ">>"
    void confirm();    // "确定"

private:
    static void move(DataSet* from, DataSet* to);

    DateEdit* from_;
    DateEdit* to_;
    DataSet* chosen_;
    DataSet* available_;
    DataGrid* chosenGrid_;
    DataGrid* availableGrid_;
};

} // namespace pm
