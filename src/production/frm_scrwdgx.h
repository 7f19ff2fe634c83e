#pragma once
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pm {

class DataGrid;
class DataSet;
class FieldBinding;
struct TemplateData;

// "部件生产单": one process line of a task sheet with its issue ("领用记录") and intake
// ("入库记录") rows. Rows are entered in the grids and written only by "保存", which stores
// the line, replaces its issues and intakes, rolls the totals up and balances the issues
// against what came back, all in one transaction.
class Tfrm_scrwdgx : public QDialog {
    Q_OBJECT
public:
    // A new line of a stored sheet (the task sheet's "新增"): the values copied in from the
    // sheet. xdrq is the line's order date; left empty, the user must enter it before saving.
    struct NewLine {
        int sheetId = 0;
        QString rwdh;
        int wpid = 0;
        QString wp_no, wp_mc, wp_xh, wp_gg;
        double jlsl = 0;
        QDate jlksrq, jlwgrq;
        double jltlsl = 0;
        int jgxh = 0;
        QString gxbh, gxmc;   // the proposed process; empty when none
        QDate xdrq;
    };

    // Opens a new line; true when the user stored it ("保存" closed the window with OK).
    static bool OpenNew(QWidget* parent, const NewLine& line);
    // Opens a stored line: "编辑" (readOnly false) or "查看" (readOnly true, "保存" hidden).
    static bool OpenStored(QWidget* parent, int lineId, bool readOnly);

    explicit Tfrm_scrwdgx(QWidget* parent = nullptr);
    ~Tfrm_scrwdgx() override;

    // Tag 0: the line does not exist yet and is filled from the sheet; its grids are empty.
    // False (the error shown) when the lists cannot be read.
    bool PrepareNew(const NewLine& line);
    // Tag 1: the line, its issues and its intakes as stored.
    bool PrepareStored(int lineId, bool readOnly = false);
    int tag() const { return tag_; }

    DataSet* dt_rwdsub() const { return dt_rwdsub_; }
    DataSet* dt_lyd() const { return dt_lyd_; }
    DataSet* dt_rkd() const { return dt_rkd_; }
    DataSet* dt_djinfo() const { return dt_djinfo_; }   // rows of the sheet print
    DataGrid* grd_lyd() const { return grd_lyd_; }
    DataGrid* grd_rkd() const { return grd_rkd_; }
    QString quotaText() const;                          // "计件定额：", blank when none

    // "..." beside "工序名称：" and Enter in it: a step of the sheet's route, or any process
    // when the route has no steps.
    void ChooseProcess();
    // "..." in an "操作员" cell: a worker, or an outside unit on an outsourced line.
    void ChooseWorker(DataGrid* grid);
    // "保存": true when stored (the window then closes with OK).
    bool BitBtn2Click();

    // The print menu.
    void PrintFillIn();        // "1.套打"
    void DesignFillIn();       // "2.套打设计"
    void PrintCard();          // "3.加工卡打印"
    void DesignCard();         // "4.加工卡设计"
    void PrintSheet();         // "5.打    印"
    void DesignSheet();        // "7.打印设计"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrids();
    void setupEntryGrid(DataGrid* grid, DataSet* ds, const char* deleteName);
    void openRows(int lineId);
    void refreshQuota();
    void pickWorker(DataGrid* grid, int row, const QString& text, bool typed);
    bool postAll();
    void store();
    QString settlementText() const;
    TemplateData fillInData();
    TemplateData cardData();
    TemplateData sheetData();
    void fillPrintRows();

    int tag_ = 0;
    bool readOnly_ = false;
    DataSet* dt_rwdsub_;
    DataSet* dt_lyd_;
    DataSet* dt_rkd_;
    DataSet* dt_djinfo_;
    FieldBinding* binding_;
    DataGrid* grd_lyd_ = nullptr;
    DataGrid* grd_rkd_ = nullptr;
    QLineEdit* gxmc_ = nullptr;
    QComboBox* jsfs_ = nullptr;
    QLabel* quota_ = nullptr;
    QPushButton* save_ = nullptr;
    QHash<DataGrid*, QString> workerBefore_;   // the "操作员" cell as it was when entered
};

} // namespace pm
