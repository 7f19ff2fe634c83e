#pragma once
#include <QDialog>
#include <QList>
#include <QPair>
#include <QVariantMap>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace pm {

class DataSet;
class DataGrid;
class RecordNavigator;
class Tfrm_gyinfo;

// "工序管理" over the routes: the route list with its steps, edited in place, each step
// saved at once through the route step object (which carries its quota to every item on the
// route). Also the route chooser: "选择" closes with OK on the current route.
class Tfrm_gygxinfo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_gygxinfo(QWidget* parent = nullptr);
    ~Tfrm_gygxinfo() override;

    // The route chooser. A non-empty search text is looked for exactly first (as the item
    // catalogue does with a drawing number). The chosen route as ID, GY_GYMC, gy_gyth,
    // gy_ljmc, or nothing when the user closed the window.
    static std::optional<QVariantMap> Pick(QWidget* parent, const QString& exactSearch = {});

    // Copied steps (process code, sequence number); kept for the whole run so one copy can
    // be pasted into several routes.
    static QList<QPair<QString, int>>& StepClipboard();

    DataSet* dt_gy() const { return dt_gy_; }       // routes
    DataSet* dt_gxgy() const { return dt_gxgy_; }   // steps of the current route
    QLineEdit* edt_cx() const { return edt_cx_; }   // search text
    QCheckBox* chk_jqcz() const { return chk_jqcz_; }   // "精确查找"
    std::optional<QVariantMap> currentRoute() const;

    void Search(const QString& text, bool exact);   // fills the box and the tick, then "查找"
    void BitBtnSearchClick();                       // "查找"
    void ReopenRoutes();
    void NewRouteClick();      // "新增"
    void EditRouteClick();     // "修改"
    void DeleteRouteClick();   // "删除"
    void BatchUpdateClick();   // "批量更新"
    void AddStepByChooser();   // double-click on the steps
    void CopyStepsClick();     // "复制"
    void PasteStepsClick();    // "粘贴"
    void ChooseClick();        // "选择"

    // Saves a pending edit first; a refused one keeps the window open.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void saveStep(DataSet& ds);
    void deleteStep(DataSet& ds);
    bool postPendingStep();
    QString routeName(int id) const;
    void runRouteEntry(Tfrm_gyinfo& entry);   // shows the route entry, then the saved route

    DataSet* dt_gy_;
    DataSet* dt_gxgy_;
    DataSet* dt_gxlookup_;
    DataGrid* grd_gy_;
    DataGrid* grd_gxgy_;
    RecordNavigator* nav_;
    QLineEdit* edt_cx_;
    QCheckBox* chk_jqcz_;
};

} // namespace pm
