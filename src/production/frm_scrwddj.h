#pragma once
#include "frm_scrwdgx.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QVariant>

class QAction;
class QLineEdit;
class QPushButton;

namespace pm {

class DataSet;
class DateEdit;
class DataGrid;
class FieldBinding;
class TSC_RWD;

// "生产任务单": the header of one task sheet and the hub of its process lines. The first
// store of a sheet also makes its lines from the route, in the same transaction.
class Tfrm_scrwddj : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_scrwddj(QWidget* parent = nullptr);
    ~Tfrm_scrwddj() override;

    // A new sheet ("生产任务单制订", also the management screen's "新增"): a fresh number
    // and the server's date; shown modally. The caller has checked the permission.
    static void OpenNew(QWidget* parent);
    // A stored sheet, for document look-up from other screens; shown modally.
    static void OpenStored(QWidget* parent, int sheetId);

    // The preparations of the two openers, without showing the window.
    // False (the error shown) when the sheet cannot be read.
    bool PrepareNew();
    bool PrepareStored(int sheetId);

    bool isNewMode() const { return sheetId_ <= 0; }
    int sheetId() const { return sheetId_; }
    DataSet* dt_rwd() const { return dt_rwd_; }
    DataSet* dt_rwdsub() const { return dt_rwdsub_; }
    DataGrid* grid() const { return grd_rwdsub_; }

    // Header commands.
    void ChooseItem(const QString& searchText = QString());   // "..." beside "部件名称："
    void ChooseRoute();                                         // "..." beside "工艺路线："
    void RecomputeFeed();                                       // Enter in "计划数量："

    // Buttons.
    void BitBtn1Click();   // "确定更改"
    void BitBtn2Click();   // "新增"
    void BitBtn3Click();   // "编辑"
    void BitBtn7Click();   // "查看"
    void BitBtn4Click();   // "删除"
    void BitBtn5Click();   // "工序完成"
    void PrintClick();         // "打    印"
    void PrintDesignClick();   // "打印设计"
    void ExportClick();        // "导出EXCEL"

    // The line "新增" hands to the part production sheet, for the stored sheet as it stands.
    Tfrm_scrwdgx::NewLine NewLineProposal();

private:
    void build();
    void openData(int id);
    void reloadLines(int locateId = 0);
    void refreshFigures();
    void computeStock();
    void updateFinishCaption();
    int currentLineId() const;
    bool postHeader();
    // Copies the header into a sheet object and saves it; the caller holds the transaction.
    void storeInto(TSC_RWD& sheet);
    // "新增" and "编辑" store the header first, without the number recovery.
    bool storeHeaderSilently();
    QVariant headerValue(const QString& field) const;

    DataSet* dt_rwd_;
    DataSet* dt_rwdsub_;
    FieldBinding* binding_;
    DataGrid* grd_rwdsub_;
    QHash<QString, QLineEdit*> lines_;
    QHash<QString, DateEdit*> dates_;
    QPushButton* BitBtn5_ = nullptr;
    int sheetId_ = 0;
    QString loadedRwdh_;
    QVariant kcsl_, kykc_;   // stock of the material item; null when there is none
};

} // namespace pm
