#pragma once
#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QLabel;

namespace pm {

class DataGrid;
class DataSet;
class FieldBinding;

// "委外出库单": one outsourced issue note, its header and the pieces of several task sheets
// sent to one outside unit. "保存" stores it through StoreOutsourcedNote in one transaction.
class Tfrm_whckd : public QDialog {
    Q_OBJECT
public:
    // Ticked rows of a picker for the note's process: task sheet ids ("选择") or process line
    // ids ("快选"), in list order; nothing when the user cancelled.
    using RowPicker = std::function<std::optional<QList<int>>(QWidget* parent, const QString& gxbh)>;
    // The task sheet manager in picking mode, listing sheets with an unfinished outsourced
    // line of the process; and the process line search over the process's unfinished lines.
    // Until one is set its button stays greyed.
    static void SetSheetPicker(RowPicker picker);
    static void SetLinePicker(RowPicker picker);

    explicit Tfrm_whckd(QWidget* parent = nullptr);
    ~Tfrm_whckd() override;

    // A new note: numbered and dated by the server; shown modally.
    static void OpenNew(QWidget* parent);
    // A stored note with its audit state shown; true when it was saved.
    static bool OpenStored(QWidget* parent, int noteId, bool audited);

    void PrepareNew();
    void PrepareStored(int noteId, bool audited);

    DataSet* dt_lld() const { return dt_lld_; }
    DataSet* dt_lldsub() const { return dt_lldsub_; }
    DataGrid* grid() const { return grid_; }
    int noteId() const { return noteId_; }

    void ChooseUnit();      // "..." beside "单位名称："
    void ChooseProcess();   // "..." beside "工序名称："
    void PickSheets();      // "选择"
    void QuickPick();       // "快选"
    void DeleteLine();      // "删行"
    bool SaveNote();        // "保存"
    void PrintNote();       // "打印"
    void DesignPrint();     // "打印设计"

private:
    void build();
    void openData(int id);
    bool postHeader();
    QString process() const;
    // Appends a line per row of the statement, each row one picked id.
    void appendLines(const QString& sql, const QList<int>& ids);

    DataSet* dt_lld_;
    DataSet* dt_lldsub_;
    FieldBinding* binding_;
    DataGrid* grid_ = nullptr;
    QLabel* status_ = nullptr;
    int noteId_ = 0;
};

} // namespace pm
