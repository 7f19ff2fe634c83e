#pragma once
#include "datagrid.h"
#include "gridcol.h"
#include "templateprint.h"

#include "platform/core/querybuilder.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QVBoxLayout;

namespace pm {

class DateEdit;
class Db;
class FlowLayout;

// What the standard buttons and print-menu entries of a report do.
enum class ReportAction {
    Search,        // "查找": run the statement
    Print,         // "打印": template preview, or PrintGrid
    Preview,       // "打印预览": the same
    PrintDirect,   // "直接打印": template to the printer without preview
    Design,        // "打印设计": the template in the designer
    Export,        // "导出EXCEL"
    Lookup,        // "调阅单据": the look-up hook on the current row
    Close,         // "关闭"
};

// The base of every report window: a filter panel across the top (filters, then buttons),
// one read-only grid with footer sums and light green total rows, optionally a detail grid
// below that follows the current row. A report is configuration: it adds its filters, gives
// its statement as a function of them, its columns and its print; the base searches (with the
// wait box), prints, exports, looks documents up and closes.
//
// The widget sits in an MDI sub-window (a child of the main window) or in a ReportDialog
// (modal); "关闭" closes whichever holds it.
class ReportScreen : public QWidget {
    Q_OBJECT
public:
    explicit ReportScreen(Db& db, QWidget* parent = nullptr);
    ~ReportScreen() override;

    Db& db() const { return db_; }

    // ---- filter panel ------------------------------------------------------------------
    // Filters are laid out left to right in the order added and wrap in a narrow window;
    // addRowBreak() starts a new line. The buttons follow, at the right.
    // Each control gets the name given (tests and the report find it by objectName).

    // From-date and to-date, set to MonthStart(server date) .. server date.
    void addDateRange(const QString& label = QStringLiteral("日期："), const QString& toLabel = QStringLiteral("至"),
                      const QString& fromName = QStringLiteral("dtp_from"),
                      const QString& toName = QStringLiteral("dtp_to"));
    QDate from() const;
    QDate to() const;
    void setRange(const QDate& from, const QDate& to);
    // One date, the server date unless given.
    DateEdit* addDate(const QString& name, const QString& label, const QDate& value = {});
    QDate date(const QString& name) const;
    void setDate(const QString& name, const QDate& value);
    // A text; Enter in it runs onEnter, by default "查找".
    QLineEdit* addText(const QString& name, const QString& label, int width = 120,
                       std::function<void()> onEnter = {});
    QString text(const QString& name) const;   // blanks trimmed
    void setText(const QString& name, const QString& text);
    // A fixed drop-down list.
    QComboBox* addCombo(const QString& name, const QString& label, const QStringList& items, int current = 0,
                        int width = 100);
    // allText first (its value is invalid: "no condition"), then a row per result row of the
    // statement: one column gives text and value, two give value (first) and text (second).
    QComboBox* addComboSql(const QString& name, const QString& label, const QString& allText, const QString& sql,
                           const QVariantList& binds = {}, int width = 120);
    QString comboText(const QString& name) const;
    int comboIndex(const QString& name) const;
    QVariant comboValue(const QString& name) const;
    void setComboIndex(const QString& name, int index);
    // A check box; onToggle runs when the user ticks or unticks it (e.g. an in-memory filter).
    QCheckBox* addCheck(const QString& name, const QString& text, bool checked = false,
                        std::function<void(bool)> onToggle = {});
    bool checked(const QString& name) const;
    void setChecked(const QString& name, bool on);
    // Radio buttons named name_0, name_1, ...; choice() is the index of the chosen one.
    void addChoice(const QString& name, const QString& label, const QStringList& options, int current = 0);
    int choice(const QString& name) const;
    void setChoice(const QString& name, int index);
    QLabel* addLabel(const QString& text, const QString& name = {});
    void addRowBreak();
    QWidget* control(const QString& name) const;

    // ---- grid --------------------------------------------------------------------------
    DataGrid* grid() const { return grid_; }
    DataSet* dataSet() const { return ds_; }
    void setColumns(const QList<DataGrid::ColumnSpec>& columns);
    // Rows whose field reads "合计" / "合  计" are total rows: light green, left out of sums.
    void setTotalMarker(const QString& field);
    void setFooterText(const QString& field, const QString& text);
    // Object names of the data set and the grid (default "dt_report", "grid").
    void setNames(const QString& dataSetName, const QString& gridName = QStringLiteral("grid"));
    bool hasRows() const;
    QVariantMap currentRow() const;   // every field of the current row, names in lower case; empty when none
    QVariant current(const QString& field) const;

    // A second grid below the first on the rows of a second statement. With detailField empty
    // the statement has one "?" that follows masterField of the current row (read again on
    // every move); otherwise it is read whole with each search and shows the rows whose
    // detailField equals the master's masterField.
    DataGrid* setDetail(const QString& sql, const QString& masterField, const QString& detailField,
                        const QList<DataGrid::ColumnSpec>& columns, const QString& dataSetName = QStringLiteral("dt_detail"),
                        const QString& gridName = QStringLiteral("grid_detail"));
    DataGrid* detailGrid() const { return detailGrid_; }
    DataSet* detailSet() const { return detailDs_; }

    // ---- statement ---------------------------------------------------------------------
    using QueryFn = std::function<Query()>;
    void setQuery(QueryFn fn);
    // A builder on this screen's connection, starting with the given text.
    QueryBuilder builder(const QString& start = {}) const;
    // Runs the statement with the wait box shown; an error is shown and leaves the grid empty.
    bool search();
    void setWaitText(const QString& text) { waitText_ = text; }
    std::function<void()> beforeSearch;   // e.g. switch an in-memory filter off
    std::function<void()> afterSearch;    // e.g. apply a filter on the new rows

    // ---- in-memory filters (stay on across searches until switched off) ----------------
    void filterContains(const QStringList& fields, const QString& text);   // empty text: off
    void filterEquals(const QString& field, const QVariant& value);
    void filterTotals(bool on);                                              // only total rows
    void clearRowFilter();
    // "合计" box: ticked shows only the total rows, unticked all rows.
    QCheckBox* addTotalsCheck(const QString& name = QStringLiteral("chk_hj"), const QString& text = QStringLiteral("合计"));
    // A button filtering the loaded rows with the text of a text filter over the fields.
    QPushButton* addFilterButton(const QString& name, const QString& caption, const QString& textName,
                                 const QStringList& fields);

    // ---- printing ----------------------------------------------------------------------
    // "打印" prints the grid as shown, under this title.
    void setPrintGrid(const QString& title);
    // "打印" fills the template (pri/<name>.html) with the grid's rows and these variables.
    void setPrintTemplate(const QString& name, std::function<QVariantMap()> vars = {});
    QString printTemplate() const { return template_; }
    // What a template receives: detail = every shown row (its fields, the grid's labels for
    // coded values), vars = the report's variables.
    TemplateData printData() const;

    // ---- document look-up --------------------------------------------------------------
    // "调阅单据": called with currentRow(); nothing happens when the grid is empty.
    void setLookup(std::function<void(const QVariantMap& row)> fn);

    // ---- buttons -----------------------------------------------------------------------
    // Standard buttons with their usual captions and names (btn_cx, btn_dy, btn_dc, btn_dydj,
    // btn_gb); the report gives another caption or name where its screen has one.
    QPushButton* addButton(ReportAction action, const QString& caption = {}, const QString& name = {});
    QPushButton* addButton(const QString& name, const QString& caption, std::function<void()> fn);
    // "打印" with a drop-down menu; entries are actions named act_dy, act_yl, act_zjdy, act_sj, act_dc.
    QPushButton* addPrintMenu(const QList<QPair<ReportAction, QString>>& entries,
                              const QString& caption = QStringLiteral("打印"),
                              const QString& name = QStringLiteral("btn_dy"));
    // "查找", "打印", "导出EXCEL", "关闭".
    void addStandardButtons();
    QPushButton* button(const QString& name) const;
    void run(ReportAction action);
    // A label "排序方式：" naming the column whose title was clicked last.
    QLabel* showSortCaption(const QString& name = QStringLiteral("lbl_px"));

    // ---- window ------------------------------------------------------------------------
    // "关闭": closes the MDI sub-window or the dialog holding the screen, or the screen itself.
    void closeScreen();
    void setMaximizedOnOpen(bool on) { maximized_ = on; }
    bool maximizedOnOpen() const { return maximized_; }

signals:
    void searched(int rows);

private:
    QWidget* group(const QList<QWidget*>& parts);
    QLabel* label(const QString& text, QWidget* buddy, const QString& name);
    void addField(const QString& label, QWidget* w, const QString& name);
    template <class W> W* need(const QString& name) const;
    void perform(ReportAction action);
    void print(ReportAction action);
    void openDetail();
    void showError(const QString& text);
    static QString actionCaption(ReportAction a);
    static QString actionName(ReportAction a, bool menu);

    Db& db_;
    FlowLayout* flow_;
    QHBoxLayout* buttons_;
    QSplitter* split_;
    DataSet* ds_;
    DataGrid* grid_;
    DataSet* detailDs_ = nullptr;
    DataGrid* detailGrid_ = nullptr;
    QString detailSql_, detailMaster_, detailField_;
    QHash<QString, QButtonGroup*> choices_;
    QString fromName_, toName_;
    QueryFn query_;
    QString waitText_ = QStringLiteral("正在查询数据，请稍候...");
    QString printTitle_, template_;
    std::function<QVariantMap()> vars_;
    std::function<void(const QVariantMap&)> lookup_;
    bool maximized_ = false;
};

// The modal frame of a report: holds the screen, takes its caption, closes on "关闭" or Esc.
class ReportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportDialog(ReportScreen* screen, QWidget* parent = nullptr);
    ReportScreen* screen() const { return screen_; }
    static ReportScreen* screenOf(QDialog* dialog);

private:
    ReportScreen* screen_;
};

// Shows the report modally (through ExecModal) and frees it afterwards.
int ExecReport(ReportScreen* screen, QWidget* parent = nullptr);

} // namespace pm
