#pragma once
#include <QDialog>
#include <QVariantMap>
#include <optional>

class QPushButton;

namespace pm {

class DataSet;
class DataGrid;
class RecordNavigator;

// "工序管理": the processes, grouped by trade, edited in place. Tag 0 manages them; tag 1 is
// the process chooser, which closes with OK on the chosen process.
class Tfrm_gxinfo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_gxinfo(QWidget* parent = nullptr, int tag = 0);
    ~Tfrm_gxinfo() override;

    // The process chooser: the chosen process as GXBH, GXMC, gzmc, ljmc, xsgz, whf, or
    // nothing when the user closed it without choosing.
    static std::optional<QVariantMap> Pick(QWidget* parent);

    int tag() const { return tag_; }
    DataSet* dt_gz() const { return dt_gz_; }   // trades
    DataSet* dt_gx() const { return dt_gx_; }   // processes of the current trade

    void BitBtnChooseClick();   // "选中"
    void RefreshTrades();       // "刷新" of the trade list

    // Saves a pending edit first; a refused one keeps the window open.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void savePost(DataSet& ds);
    void deleteRow(DataSet& ds);
    void showSaved(const QString& trade, const QString& code);

    int tag_;
    DataSet* dt_gz_;
    DataSet* dt_gx_;
    DataGrid* grd_gz_;
    DataGrid* grd_gx_;
    RecordNavigator* nav_;
    QString editedCode_;   // the code of the row being edited, as it was loaded
};

} // namespace pm
