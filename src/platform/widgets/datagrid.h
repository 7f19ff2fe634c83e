#pragma once
#include "platform/core/dataset.h"
#include "platform/core/datasetmodel.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QTableView>
#include <functional>

namespace pm {

class GridModel;
class GridDelegate;

// The data grid of every screen: a table view over a DataSet with column specs, a footer strip
// of sums or captions, title-click sort, total rows in light green, an optional frozen first
// column and Enter moving to the next editable cell.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    struct ColumnSpec {
        QString field, title;                       // "上期|数量": group title above, own title below
        int width = 80;
        bool visible = true, readOnly = false;
        QString format;                             // "0.00", "#,##0.00", "yyyy-MM-dd"
        QList<QPair<QVariant, QString>> pickList;   // coded values shown and chosen by label
        bool footerSum = false;
        bool hideRepeats = false;                   // a value equal to the row above shows blank
        std::function<void(DataGrid&)> onButton;    // shows a "..." button in the current cell
        bool checkBox = false;                      // a 0/1 flag shown as a check box
    };

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setColumns(const QList<ColumnSpec>& columns);
    const QList<ColumnSpec>& columns() const { return specs_; }
    int columnCount() const;
    int columnOf(const QString& field) const;
    QString fieldOf(int column) const;

    void setDataSet(DataSet* ds);
    DataSet* dataSet() const;
    DataSetModel* dataModel() const;

    // Footer strip under the rows: sums of the footerSum columns, formatted like the column,
    // and fixed captions such as "合计".
    void setFooterText(const QString& field, const QString& text);
    QString footerText(int column) const;
    bool hasFooter() const;

    // Rows whose marker field reads "合计" or "合  计" are drawn light green with black text.
    // Footer sums leave them out (their figures are already in the lines they total) unless
    // only total rows are shown.
    void setTotalMarker(const QString& field);
    QString totalMarker() const { return marker_; }
    bool isTotalRow(int row) const;
    // Colours of other rows, e.g. a note not yet fully returned: answer true and set either
    // colour (an invalid colour keeps the default). Total rows keep their own colours.
    using RowColors = std::function<bool(const DataSet& ds, int row, QColor* background, QColor* text)>;
    void setRowColors(RowColors fn);

    void setFrozenFirstColumn(bool on) { setFrozenColumns(on ? 1 : 0); }
    bool isFirstColumnFrozen() const { return frozen_ != nullptr; }
    // The first n columns stay in place while the others scroll sideways; 0 frees them.
    void setFrozenColumns(int n);
    int frozenColumns() const { return frozen_ ? frozenCount_ : 0; }
    void setRowNumbers(bool on);
    void setMultiSelect(bool on);
    bool isMultiSelect() const { return multi_; }
    QList<int> selectedRows() const;
    void setReadOnly(bool ro);
    bool isReadOnly() const { return readOnly_; }
    // Where title clicks keep their direction; by default the flag all grids share.
    void setSortFlag(quint8* flag);

    bool isColumnEditable(int column) const;   // visible, not read-only, grid not read-only
    int currentColumn() const;
    void setCurrentColumn(int column);           // on the data set's current row
    // Runs the column's "..." button on the current row, as a click on it does.
    void clickButton(int column);

signals:
    // A data set hook refused an edit, a post or a move; the text is the hook's error.
    void refused(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* e) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    friend class GridDelegate;
    friend class FooterBar;
    void applyColumns();
    void applyModes();
    void applyFrozen();
    void placeChildren();
    void titleClicked(int logical);
    void scheduleFooter();
    void recomputeFooter() const;
    void fitFooter();
    double sumWithoutTotals(const DataSet& ds, const QString& field) const;
    int footerHeight() const;
    QRect buttonRect(const QRect& cell) const;
    template <class F> void guarded(F&& f);

    GridModel* model_;
    GridDelegate* delegate_;
    QWidget* footer_ = nullptr;
    QTableView* frozen_ = nullptr;
    int frozenCount_ = 0;
    int frozenWidth() const;   // the frozen columns' width on screen
    QList<ColumnSpec> specs_;
    QHash<QString, QString> footerCaptions_;   // lower-case field → caption
    mutable QStringList footerTexts_;
    mutable bool footerDirty_ = true;
    bool footerQueued_ = false;
    QString marker_;
    bool multi_ = false;
    bool readOnly_ = false;
    bool inGeometry_ = false;
    quint8* sortFlag_;
    QList<QMetaObject::Connection> dsConns_;
};

} // namespace pm
