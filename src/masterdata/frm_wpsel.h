#pragma once
#include <QDialog>
#include <QVariantMap>
#include <optional>

class QLineEdit;
class QPushButton;

namespace pm {

class DataSet;
class DataGrid;

// "物品供选": the flat chooser of one item that is not a category.
class Tfrm_wpsel : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_wpsel(QWidget* parent = nullptr);

    // "查询": the items whose number, name, 规格 or drawing number contain the text.
    void search(const QString& text);
    // "选择": OK on the current row; nothing on an empty list.
    void choose();

    // Shows the chooser and answers every field of the chosen JC_WPINFO row (ID, WP_NO, WP_MC,
    // WP_XH, WP_GG, WP_JLDW, wp_fzdw, wp_dj, ...), or nothing when cancelled. A search text runs
    // the search before the window shows; with takeSingleMatch a search that finds exactly one
    // item answers it without showing the window.
    static std::optional<QVariantMap> Pick(QWidget* parent, const QString& searchText = QString(),
                                           bool takeSingleMatch = false);

    DataSet* dt_wpsel;
    DataGrid* dbg_wpsel;
    QLineEdit* ed_find;
    QPushButton* bt_find;
    QPushButton* bt_sel;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace pm
