#pragma once
#include <QDialog>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace pm {

class DataSet;
class DataGrid;

// "工序供选": chooses one step of a route. The caller loads the steps (with the process
// columns joined) and reads GXBH and GXMC of the chosen row.
class Tfrm_gxsel : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_gxsel(QWidget* parent = nullptr);

    // The steps of one route in step order: every column of JC_GXGY and JC_GXINFO.
    static QString RouteStepsSql();
    void OpenRoute(int routeId);
    // Any statement listing steps with gy_xh, GXBH and GXMC; binds as Db::exec takes them.
    void Open(const QString& sql, const QVariantList& binds = {});

    // The chosen step (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj, GXBH, GXMC, ...), or nothing
    // when the user closed the window.
    static std::optional<QVariantMap> Pick(QWidget* parent, int routeId);
    static std::optional<QVariantMap> Pick(QWidget* parent, const QString& sql, const QVariantList& binds);

    DataSet* dt_gxsel() const { return ds_; }
    void BitBtnChooseClick();   // "选中"

private:
    static std::optional<QVariantMap> run(Tfrm_gxsel& f);
    DataSet* ds_;
    DataGrid* grid_;
};

} // namespace pm
