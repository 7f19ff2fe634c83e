/*
 * Shows a data set as an editable table. GridModel lays total-row and caller-chosen colours over
 * DataSetModel, GridDelegate picks each column's editor and paints plain text from cached layouts,
 * GroupHeader draws two-level titles, and FooterBar paints sums and captions under the columns.
 * DataGrid holds the column specs, can lay a second view over its first columns that shares its
 * model and selection, and reserves a strip at the bottom of the viewport for the footer. Data
 * changes only mark the footer dirty; a zero-delay timer then recomputes it once per burst of
 * changes.
 */
#include "datagrid.h"
#include "textlimit.h"

#include "platform/core/fieldlimits.h"

#include "dateedit.h"
#include "gridops.h"
#include "platform/core/db.h"
#include "platform/core/error.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace pm {

namespace {

constexpr int kFooterMargin = 3;   // text to a footer cell's edges

const QColor kTotalBackground(204, 255, 204);

// A row is a total when its marker value, trimmed, reads 合计 either with or without two spaces
// inside; any other text, or null, is an ordinary line.
bool isTotalMark(const QVariant& v)
{
    const QString s = v.toString().trimmed();
    return s == QStringLiteral("合计") || s == QStringLiteral("合  计");
}

// Two-level titles: "上期|数量" puts "上期" above every neighbouring column of that group.
class GroupHeader : public QHeaderView {
public:
    explicit GroupHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
    }

    // One "|" in any title makes the whole header two lines tall, including the titles that have
    // no group.
    bool twoLevel() const
    {
        if (!model())
            return false;
        for (int i = 0; i < count(); ++i)
            if (model()->headerData(i, Qt::Horizontal).toString().contains(QLatin1Char('|')))
                return true;
        return false;
    }

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        const int line = fontMetrics().height() + 8;
        // Each line is the font height plus 8: a font height of 14 gives 22, so a two-level header
        // is exactly 44 and a single-level one at least 22.
        s.setHeight(twoLevel() ? 2 * line : std::max(s.height(), line));
        return s;
    }

protected:
    QString groupOf(int logical) const
    {
        const QString t = model()->headerData(logical, Qt::Horizontal).toString();
        const int bar = t.indexOf(QLatin1Char('|'));
        return bar < 0 ? QString() : t.left(bar);
    }

    void paintSection(QPainter* p, const QRect& rect, int logical) const override
    {
        const QString title = model()->headerData(logical, Qt::Horizontal).toString();
        const int bar = title.indexOf(QLatin1Char('|'));
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.section = logical;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        if (isSortIndicatorShown() && sortIndicatorSection() == logical)
            opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                           : QStyleOptionHeader::SortUp;
        // A title without "|" is drawn as one ordinary section over its whole rect.
        if (bar < 0) {
            opt.rect = rect;
            opt.text = title;
            style()->drawControl(QStyle::CE_Header, &opt, p, this);
            return;
        }
        // The lower half holds the column's own title: "上期|数量" draws 数量 in the bottom half of this
        // section.
        const int half = rect.height() / 2;
        opt.rect = QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
        opt.text = title.mid(bar + 1);
        style()->drawControl(QStyle::CE_Header, &opt, p, this);

        // The group title is drawn across the whole group, clipped to this section's part.
        const QString group = title.left(bar);
        // The group's extent is found by walking visual neighbours left and right while their
        // prefix matches, so a group follows columns the user has moved.
        int first = visualIndex(logical), last = first;
        while (first > 0 && groupOf(logicalIndex(first - 1)) == group)
            --first;
        while (last < count() - 1 && groupOf(logicalIndex(last + 1)) == group)
            ++last;
        const int x0 = sectionViewportPosition(logicalIndex(first));
        const int x1 = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
        p->save();
        // Each section draws the whole group's title box but clipped to its own top half, so
        // neighbouring sections together paint one title spanning the group, with no sort arrow.
        p->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
        opt.rect = QRect(x0, rect.top(), x1 - x0, half);
        opt.text = group;
        opt.sortIndicator = QStyleOptionHeader::None;
        style()->drawControl(QStyle::CE_Header, &opt, p, this);
        p->restore();
    }
};

} // namespace

// Adds the colours of total rows to the data set model.
class GridModel : public DataSetModel {
public:
    using DataSetModel::DataSetModel;
    // Field whose value marks total rows; empty, or absent from the data set, turns total
    // colouring off.
    QString markerField;
    // The caller's per-row colour callback, consulted only for rows that are not totals.
    DataGrid::RowColors rowColors;

    bool isTotal(int row) const
    {
        return dataSet() && !markerField.isEmpty() && dataSet()->hasField(markerField)
               && isTotalMark(dataSet()->value(row, markerField));
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Total rows win over the callback: black text on the fixed green background.
        if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && index.isValid() && isTotal(index.row()))
            return role == Qt::BackgroundRole ? QVariant(QBrush(kTotalBackground)) : QVariant(QBrush(Qt::black));
        if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && index.isValid() && rowColors && dataSet()
            && index.row() < dataSet()->recordCount()) {
            QColor back, text;
            // The callback fills both colours at once; a false return, or an invalid colour for
            // the role asked, falls through to the base model's value.
            if (rowColors(*dataSet(), index.row(), &back, &text)) {
                const QColor& c = role == Qt::BackgroundRole ? back : text;
                if (c.isValid())
                    return QBrush(c);
            }
        }
        return DataSetModel::data(index, role);
    }
};

// Editors by column kind: a pick list chooses by label, dates through a date editor, a column
// with a button gets a "..." action in its line editor.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // A null value in a column with a date format still counts as a date, so an empty dated cell
    // gets a date editor too.
    static bool isDateValue(const QVariant& v, const QString& format)
    {
        return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || isDateFormat(format);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const DataGrid::ColumnSpec* spec = specFor(index.column());
        const ModelColumn& col = grid_->dataModel()->column(index.column());
        if (!col.pickList.isEmpty()) {
            auto* combo = new QComboBox(parent);
            // The label is shown and the stored value kept as item data, so the user chooses by
            // label and the value is written back.
            for (const auto& p : col.pickList)
                combo->addItem(p.second, p.first);
            return combo;
        }
        const QVariant v = index.data(Qt::EditRole);
        // A dated column with a button gets a line editor instead, so that its "..." action is
        // available.
        if (isDateValue(v, col.format) && !(spec && spec->onButton)) {
            return new DateEdit(parent);
        }
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        // Typing stops at what the column holds.
        if (const auto limit = InstalledFieldCatalogue().find(col.field); limit && limit->kind == FieldLimit::Text && limit->length > 0)
            LimitTextLength(line, limit->length);
        if (spec && spec->onButton) {
            QPixmap dots(16, 16);
            dots.fill(Qt::transparent);
            {
                // The painter lives in its own scope so it has finished drawing before the pixmap
                // becomes the icon.
                QPainter p(&dots);
                p.drawText(dots.rect(), Qt::AlignCenter, QStringLiteral("..."));
            }
            QAction* act = line->addAction(QIcon(dots), QLineEdit::TrailingPosition);
            act->setToolTip(QStringLiteral("..."));
            const int column = index.column();
            QObject::connect(act, &QAction::triggered, grid_, [grid = grid_, column] {
                // The click waits for the event loop, because clickButton may close this editor,
                // and with it the action, while the action's own trigger would still be running.
                QTimer::singleShot(0, grid, [grid, column] { grid->clickButton(column); });
            });
        }
        return line;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant v = index.data(Qt::EditRole);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            int at = -1;
            for (int i = 0; i < combo->count(); ++i)
                if (pm::displayText(combo->itemData(i)).trimmed() == pm::displayText(v).trimmed())
                    at = i;
            combo->setCurrentIndex(at);
        } else if (auto* date = qobject_cast<DateEdit*>(editor)) {
            date->setValue(toDate(v));
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(pm::displayText(v));
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // With no selection nothing is written, so the cell keeps its old value.
            if (combo->currentIndex() >= 0)
                model->setData(index, combo->currentData(), Qt::EditRole);
        } else if (auto* date = qobject_cast<DateEdit*>(editor)) {
            // A blank date editor writes a null value, clearing the cell rather than storing an
            // invalid date.
            model->setData(index, date->isBlank() ? QVariant() : QVariant(date->value()), Qt::EditRole);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            model->setData(index, line->text(), Qt::EditRole);
        }
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Plain lines take the cached fast path; check boxes, icons and wrapped or multi-line text
        // are drawn by the style.
        if (isPlainLine(opt))
            paintPlainLine(p, opt);
        else
            styleOf(opt)->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        const DataGrid::ColumnSpec* spec = specFor(index.column());
        // The "..." button is drawn only on the current cell of a button column, in the same rect
        // that mousePressEvent tests for clicks.
        if (spec && spec->onButton && index == grid_->currentIndex()) {
            QStyleOptionButton b;
            b.rect = grid_->buttonRect(option.rect);
            b.text = QStringLiteral("...");
            b.state = QStyle::State_Enabled | QStyle::State_Raised;
            grid_->style()->drawControl(QStyle::CE_PushButton, &b, p, grid_);
        }
    }

private:
    // A plain line of text is drawn from laid-out glyphs kept per text, and its background
    // filled here, so painting a screen of rows neither shapes every cell again nor asks the
    // style for colours per cell; anything else goes the style's way.
    static bool isPlainLine(const QStyleOptionViewItem& opt)
    {
        return !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration
                                 | QStyleOptionViewItem::WrapText))
               && !opt.text.contains(QLatin1Char('\n'));
    }

    static QStyle* styleOf(const QStyleOptionViewItem& opt)
    {
        return opt.widget ? opt.widget->style() : QApplication::style();
    }

    void paintPlainLine(QPainter* p, const QStyleOptionViewItem& opt) const
    {
        const QPalette::ColorGroup cg = colorGroup(opt);
        const bool selected = opt.state & QStyle::State_Selected;
        // The selection highlight replaces any row colour; otherwise the model's background brush,
        // such as the total green, is filled.
        if (selected)
            p->fillRect(opt.rect, opt.palette.brush(cg, QPalette::Highlight));
        else if (opt.backgroundBrush.style() != Qt::NoBrush)
            p->fillRect(opt.rect, opt.backgroundBrush);
        const QWidget* w = opt.widget;
        QStyle* style = styleOf(opt);
        if (!opt.text.isEmpty()) {
            // The text inset is the style's focus-frame margin plus one on each side.
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
            const QRect r = opt.rect.adjusted(margin, 0, -margin, 0);
            p->setPen(opt.palette.color(cg, selected ? QPalette::HighlightedText : QPalette::Text));
            p->setFont(opt.font);
            const QStaticText& st = laidOut(opt.text, opt.font);
            const QSizeF size = st.size();
            // A text wider than the cell is elided through font metrics on each paint, since a
            // prepared static text cannot be cut; only fitting texts use the cache.
            if (size.width() > r.width())
                p->drawText(r, int(opt.displayAlignment),
                            QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, r.width()));
            else
                p->drawStaticText(QStyle::alignedRect(opt.direction, opt.displayAlignment, size.toSize(), r).topLeft(), st);
        }
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // The focus frame copies the item option's base fields, state and palette, before its
            // own rect and flags are set.
            focus.QStyleOption::operator=(opt);
            focus.rect = opt.rect;
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = opt.palette.color(cg, selected ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, w);
        }
    }

    static QPalette::ColorGroup colorGroup(const QStyleOptionViewItem& opt)
    {
        // A disabled widget always paints with the disabled group, whether or not its window is
        // active.
        if (!(opt.state & QStyle::State_Enabled))
            return QPalette::Disabled;
        return opt.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
    }

    const QStaticText& laidOut(const QString& text, const QFont& font) const
    {
        // A layout holds only for the font it was prepared with, so a different font empties the
        // whole cache.
        if (font != cacheFont_) {
            cache_.clear();
            cacheFont_ = font;
        }
        // Past 4096 entries the cache is emptied at once rather than evicted entry by entry, which
        // bounds memory when many distinct texts scroll by.
        if (cache_.size() > 4096)   // a few screens of cells
            cache_.clear();
        auto it = cache_.find(text);
        if (it == cache_.end()) {
            QStaticText st(text);
            st.setTextFormat(Qt::PlainText);
            st.prepare(QTransform(), font);
            it = cache_.insert(text, st);
        }
        return *it;
    }

    // Keyed by text alone, which holds because a font change clears it; mutable because painting
    // is const.
    mutable QHash<QString, QStaticText> cache_;
    mutable QFont cacheFont_;

    const DataGrid::ColumnSpec* specFor(int column) const
    {
        // Null for a column the model has but no spec describes, so callers treat it as a plain
        // column.
        return column >= 0 && column < grid_->specs_.size() ? &grid_->specs_[column] : nullptr;
    }
    DataGrid* grid_;
};

// The strip of sums and captions under the rows, aligned with the columns.
class FooterBar : public QWidget {
public:
    explicit FooterBar(DataGrid* grid) : QWidget(grid), grid_(grid) { setAutoFillBackground(true); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        const QWidget* vp = grid_->viewport();
        // The viewport's offset inside the footer, since both are children of the grid: a cell's
        // left edge is this plus the column's viewport position, so footer cells line up with the
        // rows above.
        const int dx = vp->x() - x();
        const QColor line = palette().mid().color();
        auto drawCell = [&](int c, int left) {
            const QRect r(left, 0, grid_->columnWidth(c), height());
            p.setPen(line);
            p.drawLine(r.topRight(), r.bottomRight());
            const QString text = grid_->footerText(c);
            if (text.isEmpty())
                return;
            // Sums are right-aligned like numbers; a caption, even in a summed column, is
            // left-aligned.
            const bool sum = c < grid_->specs_.size() && grid_->specs_[c].footerSum
                             && !grid_->footerCaptions_.contains(grid_->fieldOf(c).toLower());
            p.setPen(palette().buttonText().color());
            p.drawText(r.adjusted(kFooterMargin, 0, -kFooterMargin, 0), Qt::AlignVCenter | (sum ? Qt::AlignRight : Qt::AlignLeft), text);
        };
        p.save();
        // Clipped to the viewport's width so scrolled cells do not paint past the rows' area.
        p.setClipRect(QRect(dx, 0, vp->width(), height()));
        for (int c = 0; c < grid_->columnCount(); ++c)
            if (!grid_->isColumnHidden(c))
                drawCell(c, dx + grid_->columnViewportPosition(c));
        p.restore();
        // The frozen columns are blanked and redrawn at fixed positions from the left edge,
        // matching the overlay view that hides the scrolled columns beneath it.
        if (grid_->frozen_ && grid_->columnCount() > 0) {
            p.fillRect(QRect(dx, 0, grid_->frozenWidth(), height()), palette().button());
            int left = dx;
            for (int c = 0; c < std::min(grid_->frozenCount_, grid_->columnCount()); ++c)
                if (!grid_->isColumnHidden(c)) {
                    drawCell(c, left);
                    left += grid_->columnWidth(c);
                }
        }
        p.setPen(line);
        // The strip's top border, separating it from the last row.
        p.drawLine(0, 0, width(), 0);
    }

private:
    DataGrid* grid_;
};

// The sort flag starts as the shared one until setSortFlag gives the grid its own.
DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), model_(new GridModel(this)), delegate_(new GridDelegate(this)),
      sortFlag_(&sharedSortFlag())
{
    footer_ = new FooterBar(this);
    // Hidden until a spec sums or a caption is set; placeChildren shows it then.
    footer_->hide();
    setHorizontalHeader(new GroupHeader(this));
    setModel(model_);
    setItemDelegate(delegate_);
    model_->followSelection(selectionModel());

    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    horizontalHeader()->setDefaultSectionSize(80);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 8, which the frozen view copies so their
    // rows line up.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->hide();
    setWordWrap(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    // A resized column changes the frozen view's copy of its width and the footer cell under it.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        applyFrozen();
        footer_->update();
    });
    connect(model_, &DataSetModel::error, this, &DataGrid::refused);
    // A reset can undo per-section header state, so hidden and frozen columns are applied again
    // and the sums scheduled.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        scheduleFooter();
    });
    applyModes();
}

DataGrid::~DataGrid() = default;

// An Error thrown inside becomes the refused signal with its text; any other exception passes on
// to the caller.
template <class F>
void DataGrid::guarded(F&& f)
{
    try {
        f();
    } catch (const Error& e) {
        emit refused(e.text());
    }
}

// ---- columns and data ----------------------------------------------------------------------

void DataGrid::setColumns(const QList<ColumnSpec>& columns)
{
    // Each spec becomes a model column; widths are set only after the model has its columns, since
    // a width needs a section to exist.
    specs_ = columns;
    QList<ModelColumn> mc;
    for (const ColumnSpec& s : specs_) {
        ModelColumn m;
        m.field = s.field;
        m.title = s.title;
        m.format = s.format;
        m.pickList = s.pickList;
        m.readOnly = s.readOnly;
        m.checkBox = s.checkBox;
        m.hideRepeats = s.hideRepeats;
        mc << m;
    }
    model_->setColumns(mc);
    for (int c = 0; c < specs_.size(); ++c)
        setColumnWidth(c, specs_[c].width);
    applyColumns();
    footer_->setVisible(hasFooter());
    scheduleFooter();
    updateGeometries();
}

void DataGrid::applyColumns()
{
    // Columns beyond the specs stay visible.
    for (int c = 0; c < columnCount(); ++c)
        setColumnHidden(c, c < specs_.size() && !specs_[c].visible);
    applyFrozen();
    updateGeometries();
}

int DataGrid::columnCount() const { return model_->columnCount(); }

int DataGrid::columnOf(const QString& field) const { return model_->columnOf(field); }

QString DataGrid::fieldOf(int column) const
{
    return column >= 0 && column < columnCount() ? model_->column(column).field : QString();
}

void DataGrid::setDataSet(DataSet* ds)
{
    // The previous data set's connections are dropped first, so its later changes no longer dirty
    // this grid's footer.
    for (const auto& c : dsConns_)
        disconnect(c);
    dsConns_.clear();
    model_->setDataSet(ds);
    if (ds) {
        // Any reset, changed, inserted or removed row marks the footer for one recomputation; a
        // new current row only repaints.
        const auto dirty = [this] { scheduleFooter(); };
        dsConns_ << connect(ds, &DataSet::reset, this, dirty);
        dsConns_ << connect(ds, &DataSet::rowChanged, this, dirty);
        dsConns_ << connect(ds, &DataSet::rowInserted, this, dirty);
        dsConns_ << connect(ds, &DataSet::rowRemoved, this, dirty);
        dsConns_ << connect(ds, &DataSet::currentChanged, viewport(), [this] { viewport()->update(); });
    }
    applyColumns();
    scheduleFooter();
}

DataSet* DataGrid::dataSet() const { return model_->dataSet(); }

DataSetModel* DataGrid::dataModel() const { return model_; }

// ---- footer --------------------------------------------------------------------------------

bool DataGrid::hasFooter() const
{
    // The footer is shown when any caption exists or any spec sums its column.
    if (!footerCaptions_.isEmpty())
        return true;
    for (const ColumnSpec& s : specs_)
        if (s.footerSum)
            return true;
    return false;
}

void DataGrid::setFooterText(const QString& field, const QString& text)
{
    // A null text removes the caption, while an empty non-null one is kept: it hides that column's
    // sum and keeps the footer shown. Keys are lower-cased so field names match without regard to
    // case.
    if (text.isNull())
        footerCaptions_.remove(field.toLower());
    else
        footerCaptions_.insert(field.toLower(), text);
    footer_->setVisible(hasFooter());
    scheduleFooter();
    updateGeometries();
}

void DataGrid::scheduleFooter()
{
    // The dirty mark is set even without a footer or with a timer already queued, so footerText
    // always recomputes on its next read.
    footerDirty_ = true;
    if (footerQueued_ || !hasFooter())
        return;
    // Summed once per burst of changes, never while painting.
    footerQueued_ = true;
    // At most one timer is pending; all changes before it runs are summed once.
    QTimer::singleShot(0, this, [this] {
        footerQueued_ = false;
        if (footerDirty_)
            recomputeFooter();
        fitFooter();
        footer_->update();
    });
}

void DataGrid::fitFooter()
{
    // A sum wider than its column would run under its neighbour and lose its leading digits,
    // so the column grows to show it whole.
    const QFontMetrics fm = footer_->fontMetrics();
    for (int c = 0; c < std::min<int>(footerTexts_.size(), columnCount()); ++c) {
        if (isColumnHidden(c) || footerTexts_[c].isEmpty())
            continue;
        // A sum 60 pixels wide needs 60 + 2×3 + 2 = 68, so a column of 80 keeps its width while
        // one of 50 grows to 68.
        const int needed = fm.horizontalAdvance(footerTexts_[c]) + 2 * kFooterMargin + 2;   // and the cell's line
        if (columnWidth(c) < needed)
            setColumnWidth(c, needed);
    }
}

double DataGrid::sumWithoutTotals(const DataSet& ds, const QString& field) const
{
    if (marker_.isEmpty() || !ds.hasField(marker_))
        return ds.sum(field);
    // The lines, when any are shown; the total rows when only they are (the "合计" box).
    const int f = ds.fieldIndex(field), m = ds.fieldIndex(marker_);
    double lines = 0, totals = 0;
    bool anyLine = false;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const bool total = isTotalMark(ds.value(r, m));
        anyLine = anyLine || !total;
        const QVariant v = ds.value(r, f);
        // Null cells are skipped; string values are trimmed before conversion, and a text that is
        // not a number counts as 0.
        if (v.isNull())
            continue;
        const double x = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble() : v.toDouble();
        (total ? totals : lines) += x;
    }
    // Rounding to eight places trims floating-point noise, so 0.1 + 0.2 shows as 0.3 and not
    // 0.30000000000000004.
    return roundTo(anyLine ? lines : totals, 8);
}

// One text per model column, in column order: a caption wins over a sum, and a summed column uses
// plain display text when its format is empty or a date format.
void DataGrid::recomputeFooter() const
{
    footerDirty_ = false;
    footerTexts_.clear();
    DataSet* ds = dataSet();
    for (int c = 0; c < columnCount(); ++c) {
        const QString field = fieldOf(c);
        QString text;
        if (footerCaptions_.contains(field.toLower())) {
            text = footerCaptions_.value(field.toLower());
        } else if (c < specs_.size() && specs_[c].footerSum && ds && ds->isOpen() && ds->hasField(field)) {
            const QString& fmt = specs_[c].format;
            const double s = sumWithoutTotals(*ds, field);
            text = fmt.isEmpty() || isDateFormat(fmt) ? displayText(s) : formatValue(s, fmt);
        }
        footerTexts_ << text;
    }
}

QString DataGrid::footerText(int column) const
{
    // Reading recomputes first when dirty, so a paint arriving before the queued timer still shows
    // current sums.
    if (footerDirty_)
        recomputeFooter();
    return footerTexts_.value(column);
}

// The strip is the font height plus 10 when shown, and 0 otherwise, which leaves the viewport's
// full height.
int DataGrid::footerHeight() const { return hasFooter() ? fontMetrics().height() + 10 : 0; }

// ---- look ----------------------------------------------------------------------------------

void DataGrid::setTotalMarker(const QString& field)
{
    // Both the grid's sums and the model's colours read the marker, so both are set together.
    marker_ = field;
    model_->markerField = field;
    scheduleFooter();
    viewport()->update();
}

void DataGrid::setRowColors(RowColors fn)
{
    model_->rowColors = std::move(fn);
    viewport()->update();
}

bool DataGrid::isTotalRow(int row) const { return model_->isTotal(row); }

void DataGrid::setRowNumbers(bool on)
{
    verticalHeader()->setVisible(on);
    updateGeometries();
}

void DataGrid::setReadOnly(bool ro)
{
    readOnly_ = ro;
    applyModes();
}

void DataGrid::setMultiSelect(bool on)
{
    multi_ = on;
    applyModes();
}

void DataGrid::applyModes()
{
    model_->setReadOnly(readOnly_);
    // A read-only or multi-select grid selects whole rows; an editable single-select grid selects
    // cells.
    const bool rows = readOnly_ || multi_;
    setSelectionBehavior(rows ? SelectRows : SelectItems);
    setSelectionMode(multi_ ? ExtendedSelection : SingleSelection);
    setEditTriggers(readOnly_ ? NoEditTriggers
                              : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    model_->setSelectionFlags(rows ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                   : QItemSelectionModel::ClearAndSelect);
    // The frozen view shares the selection model, so it takes the same selection and edit modes as
    // the main view.
    if (frozen_) {
        frozen_->setSelectionBehavior(selectionBehavior());
        frozen_->setSelectionMode(selectionMode());
        frozen_->setEditTriggers(editTriggers());
    }
}

// Rows of every selection range, each listed once, in the order the ranges give rather than
// sorted.
QList<int> DataGrid::selectedRows() const
{
    QList<int> out;
    for (const QItemSelectionRange& r : selectionModel()->selection())
        for (int row = r.top(); row <= r.bottom(); ++row)
            if (!out.contains(row))
                out << row;
    return out;
}

// A null flag returns the grid to the shared sort flag.
void DataGrid::setSortFlag(quint8* flag) { sortFlag_ = flag ? flag : &sharedSortFlag(); }

void DataGrid::titleClicked(int logical)
{
    DataSet* ds = dataSet();
    const QString field = fieldOf(logical);
    // A click on a column with no data set field behind it sorts nothing.
    if (!ds || !ds->isOpen() || !ds->hasField(field))
        return;
    guarded([&] {
        ToggleSort(*ds, field, *sortFlag_);
        // The arrow's direction is read back from the data set's sort text, so it follows whatever
        // ToggleSort chose.
        const bool desc = ds->sortText().endsWith(QLatin1String("DESC"), Qt::CaseInsensitive);
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(logical, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
}

// ---- cells ---------------------------------------------------------------------------------

bool DataGrid::isColumnEditable(int column) const
{
    // Editable only in an editable grid, for an existing, visible column that the model allows to
    // be edited.
    return !readOnly_ && column >= 0 && column < columnCount() && !isColumnHidden(column)
           && model_->isEditable(column);
}

int DataGrid::currentColumn() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

void DataGrid::setCurrentColumn(int column)
{
    DataSet* ds = dataSet();
    // The row comes from the data set's current row, so nothing happens without a current row or
    // with a column out of range.
    if (!ds || ds->currentRow() < 0 || column < 0 || column >= columnCount())
        return;
    const QModelIndex idx = model_->index(ds->currentRow(), column);
    selectionModel()->setCurrentIndex(idx, selectionBehavior() == SelectRows
                                               ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                               : QItemSelectionModel::ClearAndSelect);
    scrollTo(idx);
}

QRect DataGrid::buttonRect(const QRect& cell) const
{
    // The rightmost 20 pixels of the cell, or the whole cell when it is narrower: a cell 15 wide
    // gives a 15-pixel button.
    const int w = std::min(20, cell.width());
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

void DataGrid::clickButton(int column)
{
    if (readOnly_ || column < 0 || column >= specs_.size() || !specs_[column].onButton)
        return;   // a grid only looked at picks nothing
    if (state() == EditingState) {
        // Keep what was typed: the button's picker may use it as its search text.
        QWidget* editor = QApplication::focusWidget();
        if (editor && viewport()->isAncestorOf(editor)) {
            commitData(editor);
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    // The button's column becomes current before the callback runs, so the callback sees the cell
    // it was clicked for.
    if (currentColumn() != column)
        setCurrentColumn(column);
    const auto fn = specs_[column].onButton;
    guarded([&] { fn(*this); });
}

// ---- keys and mouse ------------------------------------------------------------------------

void DataGrid::keyPressEvent(QKeyEvent* e)
{
    // Keypad keys still count as plain, so the keypad's Enter behaves like Return.
    const bool plain = !(e->modifiers() & ~Qt::KeypadModifier);
    // Enter outside an editor moves to the next cell through GridEnterNext; inside an editor it
    // arrives through closeEditor instead.
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState
        && !readOnly_) {
        guarded([&] { GridEnterNext(*this); });
        return;
    }
    // Escape with no cell editor open but the data set in edit mode cancels the pending row edit.
    if (plain && e->key() == Qt::Key_Escape && state() != EditingState && dataSet() && dataSet()->isEditing()) {
        guarded([&] { dataSet()->cancel(); });
        return;
    }
    QTableView::keyPressEvent(e);
}

void DataGrid::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    // A press on the button area of the current cell runs the button after the event and is
    // accepted, so the view neither moves the cursor nor starts editing.
    if (idx.isValid() && idx == currentIndex() && idx.column() < specs_.size() && specs_[idx.column()].onButton
        && buttonRect(visualRect(idx)).contains(e->position().toPoint())) {
        const int column = idx.column();
        QTimer::singleShot(0, this, [this, column] { clickButton(column); });
        e->accept();
        return;
    }
    QTableView::mousePressEvent(e);
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in an editor arrives as SubmitModelCache; it is closed with NoHint and followed by
    // GridEnterNext, so Enter moves the same way whether or not a cell was being edited.
    if (hint == QAbstractItemDelegate::SubmitModelCache && !readOnly_) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        guarded([&] { GridEnterNext(*this); });
        return;
    }
    QTableView::closeEditor(editor, hint);
}

// ---- geometry: footer strip and frozen column ----------------------------------------------

void DataGrid::updateGeometries()
{
    // setViewportMargins below makes the base class call updateGeometries again; this flag stops
    // that recursion.
    if (inGeometry_)
        return;
    inGeometry_ = true;
    QTableView::updateGeometries();
    const int fh = footerHeight();
    if (fh > 0) {
        // The base lays out headers and scroll bars for a viewport that reaches the bottom;
        // take the footer's strip off it and redo the vertical range (per-pixel scrolling).
        const QMargins m = viewportMargins();
        setViewportMargins(m.left(), m.top(), m.right(), fh);
        // The range counts only rows hidden below the shortened viewport: 100 rows of 22 pixels in
        // a viewport 400 high gives a maximum of 2200 − 400 = 1800.
        const int max = std::max(0, verticalHeader()->length() - viewport()->height());
        verticalScrollBar()->setRange(0, max);
        verticalScrollBar()->setPageStep(viewport()->height());
        // The row-number column is cut to the viewport's height so it does not run under the
        // footer.
        if (verticalHeader()->isVisible())
            verticalHeader()->setGeometry(verticalHeader()->x(), verticalHeader()->y(), verticalHeader()->width(),
                                          viewport()->height());
    }
    inGeometry_ = false;
    placeChildren();
}

void DataGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    placeChildren();
}

void DataGrid::placeChildren()
{
    const QRect vg = viewport()->geometry();
    if (hasFooter()) {
        // The footer sits directly under the viewport, from the inside of the frame to the
        // viewport's right edge.
        footer_->setGeometry(frameWidth(), vg.bottom() + 1, vg.right() - frameWidth() + 1, footerHeight());
        footer_->show();
        footer_->raise();
    } else {
        footer_->hide();
    }
    if (frozen_ && columnCount() > 0) {
        // The overlay starts one header height above the viewport with a header of the same
        // height, so its titles and rows line up with the main view's.
        frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
        frozen_->setGeometry(vg.left(), vg.top() - horizontalHeader()->height(), frozenWidth(),
                             vg.height() + horizontalHeader()->height());
    }
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only horizontal scrolling moves footer cells; vertical scrolling leaves them as they are.
    if (dx != 0)
        footer_->update();
}

int DataGrid::frozenWidth() const
{
    // Counts only the visible columns among the first frozenCount_, the same ones the overlay
    // shows.
    int w = 0;
    for (int c = 0; c < std::min(frozenCount_, columnCount()); ++c)
        if (!isColumnHidden(c))
            w += columnWidth(c);
    return w;
}

void DataGrid::setFrozenColumns(int n)
{
    const bool on = n > 0;
    // A negative count is treated as 0, which turns freezing off.
    frozenCount_ = std::max(n, 0);
    // When the overlay already matches, only its columns and widths are refreshed.
    if (on == (frozen_ != nullptr)) {
        applyFrozen();
        return;
    }
    if (!on) {
        delete frozen_;
        frozen_ = nullptr;
        return;
    }
    // A second view over the same model and selection, laid over the first columns.
    frozen_ = new QTableView(this);
    frozen_->setHorizontalHeader(new GroupHeader(frozen_));
    frozen_->setModel(model_);
    // Shared with the main view, so a row selected in either view is selected in both.
    frozen_->setSelectionModel(selectionModel());
    frozen_->setItemDelegate(delegate_);
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(ScrollPerPixel);
    frozen_->setWordWrap(false);
    frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    // The scroll bars follow each other both ways; setValue with an unchanged value emits nothing,
    // which ends the exchange.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(model_, &QAbstractItemModel::columnsInserted, this, [this] { applyFrozen(); });
    applyModes();
    applyFrozen();
    frozen_->show();
    // The viewport is stacked under the overlay so the overlay paints on top, and the footer is
    // raised above both.
    viewport()->stackUnder(frozen_);
    footer_->raise();
    placeChildren();
}

void DataGrid::applyFrozen()
{
    if (!frozen_)
        return;
    for (int c = 0; c < columnCount(); ++c) {
        // The overlay shows only the first frozenCount_ columns that the main view does not hide,
        // each with the main view's width.
        frozen_->setColumnHidden(c, c >= frozenCount_ || isColumnHidden(c));
        if (c < frozenCount_)
            frozen_->setColumnWidth(c, columnWidth(c));
    }
    placeChildren();
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    // Moving left onto a column hidden under the overlay scrolls until its left edge meets the
    // overlay's right: with an overlay 120 wide and the column at 50, the view scrolls back 70.
    if (frozen_ && action == MoveLeft && current.column() >= frozenCount_) {
        const int x = visualRect(current).topLeft().x();
        if (x < frozenWidth())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x - frozenWidth());
    }
    return current;
}

void DataGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!frozen_ || index.column() >= frozenCount_) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // The frozen columns never scroll sideways; only bring the row into view.
    const int h = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(h);
}

} // namespace pm
