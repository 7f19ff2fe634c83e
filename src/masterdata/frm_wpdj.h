#pragma once
#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace pm {

class DataSet;
class FieldBinding;

// "物品资料": entry of one item. Tag 0 new, 1 edit; OK after a successful save.
class Tfrm_wpdj : public QDialog {
    Q_OBJECT
public:
    Tfrm_wpdj(QWidget* parent, int tag);

    // New mode: an empty row under the parent code; isProduct unset leaves "产品" empty.
    void openNew(const QString& parentCode, std::optional<bool> isProduct);
    // Edit mode: the row of that item.
    void openEdit(int id);

    // "保存": the row through the item object in one transaction; closes with OK on success.
    void save();
    // Material "...": the item chooser; the chosen item becomes the material.
    void pickMaterial();

    int tag() const { return tag_; }
    // The item written by the last successful save.
    int savedId() const { return savedId_; }

    DataSet* dt_wpdj;
    DataSet* dt_gy;   // the route list of "工艺："
    QLineEdit *WP_NO, *WP_MC, *WP_XH, *WP_GG, *WP_BZ, *wp_dj, *wp_yl, *wp_fzdw;
    QComboBox *WP_JLDW, *wp_gyid, *wp_cplb;
    QCheckBox* WP_ISCPF;
    QLineEdit *dywpno, *dywpmc, *dywpgg, *dywpjldw;
    QToolButton* bt_cl;
    QPushButton *bt_save, *bt_cancel;

    // The product lines offered by "产品归属：".
    static QStringList ProductLines();

private:
    void openRow(int id);
    void fillRoutes();
    void showProductLine();

    int tag_;
    int savedId_ = 0;
    FieldBinding* binding_;
};

} // namespace pm
