#pragma once
#include <QDialog>
#include <QVariantMap>
#include <optional>

class QLineEdit;

namespace pm {

class DataGrid;
class DataSet;

// "单位登记": the partner unit chooser of the stock notes. Lists every unit matching the
// search by contact or name; only a unit that is not a category can be chosen.
class Tfrm_dwinfo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_dwinfo(QWidget* parent = nullptr);

    DataSet* list() const { return list_; }
    DataGrid* grid() const { return grid_; }
    QLineEdit* searchBox() const { return search_; }

    void search();     // "确定" (and Enter in the box)
    void choose();     // "选择": OK on a unit that is not a category
    void openUnits();  // "单位资料"
    bool currentIsChoosable() const;

    // Shows the chooser and returns the chosen unit: ID, dw_no, dw_mc and its other columns (keys
    // spelt so). With takeSingleMatch, a search text matching exactly one choosable unit
    // returns that unit without showing the window.
    static std::optional<QVariantMap> Pick(QWidget* parent, const QString& searchText = {},
                                           bool takeSingleMatch = false);

protected:
    void showEvent(QShowEvent* e) override;

private:
    DataSet* list_;
    DataGrid* grid_;
    QLineEdit* search_;
    bool searchedOnShow_ = false;
};

} // namespace pm
