/*
 * A report screen. A wrapping filter panel of named controls, with the action buttons kept at its
 * right end, sits above a read-only grid on a data set; an optional linked detail grid shares a
 * vertical splitter with it. Controls are found again by object name and type, and a missing one
 * throws. search() builds the statement from the installed query function, opens the data set and
 * then the detail, and closes both on error. Printing uses either a named template fed with the
 * rows or a plain grid print. ReportDialog and ExecReport show a screen as a modal dialog.
 */
#include "reportscreen.h"

#include "dateedit.h"
#include "dialogs.h"
#include "flowlayout.h"
#include "gridcolumns.h"
#include "gridprint.h"
#include "modal.h"
#include "waitbox.h"
#include "xlsxexport.h"

#include "platform/core/db.h"
#include "platform/core/error.h"
#include "platform/core/kvntool.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace pm {

// ---- construction --------------------------------------------------------------------------

namespace {

// Both spellings of the total label count, after surrounding spaces are trimmed.
bool isTotalText(const QVariant& v)
{
    const QString s = v.toString().trimmed();
    return s == QStringLiteral("合计") || s == QStringLiteral("合  计");
}

DateEdit* newDateEdit(QWidget* parent, const QDate& value)
{
    auto* e = new DateEdit(parent);
    e->setValue(value);
    // The width of a sample date text plus 40 pixels, so the whole date shows.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("2000-00-00")) + 40);
    return e;
}

} // namespace

ReportScreen::ReportScreen(Db& db, QWidget* parent) : QWidget(parent), db_(db)
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnl_filter"));
    // Filters wrap onto more lines in a narrow window; the buttons keep to the right.
    flow_ = new FlowLayout(panel, 16, 6);
    flow_->setContentsMargins(8, 6, 8, 6);
    flow_->setLastAtRight(true);
    auto* bar = new QWidget(panel);
    bar->setObjectName(QStringLiteral("pnl_buttons"));
    buttons_ = new QHBoxLayout(bar);
    buttons_->setContentsMargins(0, 0, 0, 0);
    buttons_->setSpacing(6);
    // The button bar is the flow layout's last item; group() inserts every filter before it, so it
    // stays last and at the right.
    flow_->addWidget(bar);

    ds_ = new DataSet(this);
    ds_->setObjectName(QStringLiteral("dt_report"));
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setReadOnly(true);
    grid_->setDataSet(ds_);
    // Refusals from the grid go to the error box like every other error of the screen.
    connect(grid_, &DataGrid::refused, this, &ReportScreen::showError);

    split_ = new QSplitter(Qt::Vertical, this);
    split_->setChildrenCollapsible(false);
    split_->addWidget(grid_);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(panel);
    lay->addWidget(split_, 1);
    resize(1000, 600);
}

// The data sets are children of the screen and are deleted later by QObject's child cleanup, after
// the grids are gone.
ReportScreen::~ReportScreen()
{
    // The grids go before the data sets they show.
    delete split_;
}

void ReportScreen::showError(const QString& text) { dialogs().error(text); }

// ---- filter panel --------------------------------------------------------------------------

void ReportScreen::addRowBreak() { flow_->addBreak(); }

QWidget* ReportScreen::group(const QList<QWidget*>& parts)
{
    auto* g = new QWidget(this);
    auto* lay = new QHBoxLayout(g);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    for (QWidget* w : parts)
        lay->addWidget(w);
    // count() - 1 is the button bar's position, so the new group lands just before it.
    flow_->insertWidget(flow_->count() - 1, g);   // before the buttons
    return g;
}

QLabel* ReportScreen::label(const QString& text, QWidget* buddy, const QString& name)
{
    auto* l = new QLabel(text, this);
    // Labels are named "lbl_" plus the control's name, so a screen or test can find the caption of
    // a named control.
    l->setObjectName(QStringLiteral("lbl_") + name);
    l->setBuddy(buddy);
    return l;
}

void ReportScreen::addField(const QString& text, QWidget* w, const QString& name)
{
    w->setObjectName(name);
    if (text.isEmpty())
        group({w});
    else
        group({label(text, w, name), w});
}

template <class W>
W* ReportScreen::need(const QString& name) const
{
    // The type must match as well: a name that belongs to a control of another type throws just
    // like a missing name.
    W* w = findChild<W*>(name);
    if (!w)
        throw Error(QStringLiteral("错误:没有这个条件: ") + name);
    return w;
}

QWidget* ReportScreen::control(const QString& name) const { return findChild<QWidget*>(name); }

void ReportScreen::addDateRange(const QString& text, const QString& toText, const QString& fromName,
                                const QString& toName)
{
    // Both dates come from the server's date, not the workstation clock: from starts at
    // TKVNTOOL::MonthStart of it, to at the date itself.
    const QDate today = db_.serverDate();
    // Only one range is remembered; a second call replaces the names that from() and to() read.
    fromName_ = fromName;
    toName_ = toName;
    DateEdit* from = newDateEdit(this, TKVNTOOL::MonthStart(today));
    from->setObjectName(fromName);
    DateEdit* to = newDateEdit(this, today);
    to->setObjectName(toName);
    group({label(text, from, fromName), from, label(toText, to, toName), to});
}

// A screen without a date range gets a null QDate here rather than an error.
QDate ReportScreen::from() const { return fromName_.isEmpty() ? QDate() : date(fromName_); }

QDate ReportScreen::to() const { return toName_.isEmpty() ? QDate() : date(toName_); }

void ReportScreen::setRange(const QDate& from, const QDate& to)
{
    setDate(fromName_, from);
    setDate(toName_, to);
}

DateEdit* ReportScreen::addDate(const QString& name, const QString& label, const QDate& value)
{
    // An invalid value, such as the default, starts at the server's date.
    auto* e = newDateEdit(this, value.isValid() ? value : db_.serverDate());
    addField(label, e, name);
    return e;
}

QDate ReportScreen::date(const QString& name) const { return need<DateEdit>(name)->value(); }

void ReportScreen::setDate(const QString& name, const QDate& value) { need<DateEdit>(name)->setValue(value); }

QLineEdit* ReportScreen::addText(const QString& name, const QString& label, int width, std::function<void()> onEnter)
{
    auto* e = new QLineEdit(this);
    e->setFixedWidth(width);
    addField(label, e, name);
    // Enter runs onEnter when one is given; otherwise it searches, but only once a query is
    // installed.
    connect(e, &QLineEdit::returnPressed, this, [this, onEnter] {
        if (onEnter)
            onEnter();
        else if (query_)
            search();
    });
    return e;
}

// Surrounding spaces are trimmed, so a filter of only spaces reads as empty.
QString ReportScreen::text(const QString& name) const { return need<QLineEdit>(name)->text().trimmed(); }

void ReportScreen::setText(const QString& name, const QString& text) { need<QLineEdit>(name)->setText(text); }

QComboBox* ReportScreen::addCombo(const QString& name, const QString& label, const QStringList& items, int current,
                                  int width)
{
    auto* c = new QComboBox(this);
    c->addItems(items);
    c->setCurrentIndex(current);
    c->setMinimumWidth(width);
    addField(label, c, name);
    return c;
}

QComboBox* ReportScreen::addComboSql(const QString& name, const QString& label, const QString& allText,
                                     const QString& sql, const QVariantList& binds, int width)
{
    auto* c = new QComboBox(this);
    c->setMinimumWidth(width);
    // A null allText adds no "all" entry. An empty but non-null one adds a blank entry whose data
    // is a null QVariant.
    if (!allText.isNull())
        c->addItem(allText, QVariant());
    try {
        QSqlQuery q = db_.exec(sql, binds);
        // With two or more columns the first is the stored value and the second the shown text; a
        // single column serves as both.
        const bool coded = q.record().count() > 1;
        while (q.next())
            c->addItem(q.value(coded ? 1 : 0).toString(), q.value(0));
    } catch (const Error& e) {
        showError(e.text());
    }
    // The first entry, the "all" entry when there is one, is selected; an empty box gets -1.
    c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    addField(label, c, name);
    return c;
}

QString ReportScreen::comboText(const QString& name) const { return need<QComboBox>(name)->currentText(); }

int ReportScreen::comboIndex(const QString& name) const { return need<QComboBox>(name)->currentIndex(); }

QVariant ReportScreen::comboValue(const QString& name) const
{
    QComboBox* c = need<QComboBox>(name);
    // No selection gives a null QVariant, the same value the "all" entry carries.
    return c->currentIndex() < 0 ? QVariant() : c->currentData();
}

void ReportScreen::setComboIndex(const QString& name, int index) { need<QComboBox>(name)->setCurrentIndex(index); }

QCheckBox* ReportScreen::addCheck(const QString& name, const QString& text, bool on, std::function<void(bool)> onToggle)
{
    auto* c = new QCheckBox(text, this);
    c->setChecked(on);
    addField(QString(), c, name);
    if (onToggle)
        connect(c, &QCheckBox::toggled, this, [onToggle](bool v) { onToggle(v); });
    return c;
}

bool ReportScreen::checked(const QString& name) const { return need<QCheckBox>(name)->isChecked(); }

void ReportScreen::setChecked(const QString& name, bool on) { need<QCheckBox>(name)->setChecked(on); }

void ReportScreen::addChoice(const QString& name, const QString& label, const QStringList& options, int current)
{
    auto* box = new QWidget(this);
    auto* lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < options.size(); ++i) {
        auto* b = new QRadioButton(options.at(i), box);
        // The radio buttons are named name_0, name_1 and so on, and each button's id in the group
        // is its position.
        b->setObjectName(name + QLatin1Char('_') + QString::number(i));
        // A current outside the options leaves every button unchecked, and choice() then returns
        // -1.
        b->setChecked(i == current);
        group->addButton(b, i);
        lay->addWidget(b);
    }
    // Choices are looked up in choices_, not by object name, because the name belongs to the box
    // that holds the buttons.
    choices_.insert(name, group);
    addField(label, box, name);
}

int ReportScreen::choice(const QString& name) const
{
    QButtonGroup* g = choices_.value(name);
    if (!g)
        throw Error(QStringLiteral("错误:没有这个条件: ") + name);
    return g->checkedId();
}

void ReportScreen::setChoice(const QString& name, int index)
{
    QButtonGroup* g = choices_.value(name);
    if (!g)
        throw Error(QStringLiteral("错误:没有这个条件: ") + name);
    // An index with no button is ignored, leaving the selection unchanged.
    if (QAbstractButton* b = g->button(index))
        b->setChecked(true);
}

QLabel* ReportScreen::addLabel(const QString& text, const QString& name)
{
    auto* l = new QLabel(text, this);
    addField(QString(), l, name);
    return l;
}

// ---- grid ----------------------------------------------------------------------------------

void ReportScreen::setColumns(const QList<DataGrid::ColumnSpec>& columns) { grid_->setColumns(columns); }

void ReportScreen::setTotalMarker(const QString& field) { grid_->setTotalMarker(field); }

void ReportScreen::setFooterText(const QString& field, const QString& text) { grid_->setFooterText(field, text); }

void ReportScreen::setNames(const QString& dataSetName, const QString& gridName)
{
    ds_->setObjectName(dataSetName);
    grid_->setObjectName(gridName);
}

bool ReportScreen::hasRows() const { return ds_->isOpen() && !ds_->isEmpty(); }

QVariantMap ReportScreen::currentRow() const
{
    QVariantMap out;
    if (!hasRows() || ds_->currentRow() < 0)
        return out;
    // Lower case: SQLite names a column as its table declares it, PostgreSQL in lower case.
    const QVariantMap row = ds_->rowMap(ds_->currentRow());
    // When two keys differ only in case, the one later in the map's order overwrites the other.
    for (auto it = row.begin(); it != row.end(); ++it)
        out.insert(it.key().toLower(), it.value());
    return out;
}

QVariant ReportScreen::current(const QString& field) const
{
    // With no rows or an unknown field the result is a null QVariant, not an error.
    return hasRows() && ds_->hasField(field) ? ds_->value(field) : QVariant();
}

DataGrid* ReportScreen::setDetail(const QString& sql, const QString& masterField, const QString& detailField,
                                  const QList<DataGrid::ColumnSpec>& columns, const QString& dataSetName,
                                  const QString& gridName)
{
    // The detail grid and its data set are made on the first call only; later calls just
    // reconfigure them.
    if (!detailGrid_) {
        detailDs_ = new DataSet(this);
        detailGrid_ = new DataGrid(this);
        detailGrid_->setReadOnly(true);
        detailGrid_->setDataSet(detailDs_);
        connect(detailGrid_, &DataGrid::refused, this, &ReportScreen::showError);
        connect(detailDs_, &DataSet::openFailed, this, &ReportScreen::showError);
        split_->addWidget(detailGrid_);
        // Master and detail share the height roughly 3 to 2 as the splitter grows.
        split_->setStretchFactor(0, 3);
        split_->setStretchFactor(1, 2);
    }
    detailDs_->setObjectName(dataSetName);
    detailGrid_->setObjectName(gridName);
    detailGrid_->setColumns(columns);
    detailSql_ = sql;
    detailMaster_ = masterField;
    detailField_ = detailField;
    // Two modes. With detailField empty, setMasterLink is used and openDetail gives the statement
    // the master's masterField value as its one bind. Otherwise setMasterFilter is used and the
    // statement is opened with no binds.
    if (detailField.isEmpty())
        detailDs_->setMasterLink(ds_, masterField);
    else
        detailDs_->setMasterFilter(ds_, masterField, detailField);
    return detailGrid_;
}

void ReportScreen::openDetail()
{
    if (!detailDs_)
        return;
    if (detailField_.isEmpty()) {
        // After the first read the link itself follows the master's moves and reloads.
        if (!detailDs_->isOpen())
            detailDs_->open(db_, detailSql_, {current(detailMaster_)});
    } else {
        // In the filter mode the whole detail statement is read again on every search.
        detailDs_->open(db_, detailSql_);
    }
}

// ---- statement -----------------------------------------------------------------------------

void ReportScreen::setQuery(QueryFn fn) { query_ = std::move(fn); }

QueryBuilder ReportScreen::builder(const QString& start) const { return QueryBuilder(db_, start); }

bool ReportScreen::search()
{
    if (!query_)
        return false;
    try {
        // beforeSearch runs before the wait box appears, but an Error it throws still goes through
        // the handler below.
        if (beforeSearch)
            beforeSearch();
        // The statement is composed inside the wait: look-ups it makes count as the search.
        ShowWait(waitText_);
        const Query q = query_();
        ds_->open(db_, q.sql, q.binds);
        openDetail();
        HideWait();
        if (afterSearch)
            afterSearch();
    } catch (const Error& e) {
        // The wait box is hidden and both data sets closed, so the grids never show rows from an
        // earlier search beside the error.
        HideWait();
        ds_->close();
        if (detailDs_)
            detailDs_->close();
        showError(e.text());
        return false;
    }
    // searched is emitted only after a successful search, with the number of rows read.
    emit searched(ds_->recordCount());
    return true;
}

// ---- in-memory filters ---------------------------------------------------------------------

void ReportScreen::filterContains(const QStringList& fields, const QString& text)
{
    // A field the rows lack leaves the rows as they were: filter errors are ignored.
    ds_->setFilterContains(fields, text);
}

void ReportScreen::filterEquals(const QString& field, const QVariant& value) { ds_->setFilterEquals(field, value); }

void ReportScreen::filterTotals(bool on)
{
    const QString marker = grid_->totalMarker();
    // Switched off, or with no total marker set, the row filter is simply cleared.
    if (!on || marker.isEmpty()) {
        ds_->clearFilter();
        return;
    }
    // Keeps only rows whose marker field reads 合计 or 合  计; a data set without that field shows no
    // rows at all.
    ds_->setFilter([marker](const DataSet& ds, int row) {
        return ds.hasField(marker) && isTotalText(ds.value(row, marker));
    });
}

void ReportScreen::clearRowFilter() { ds_->clearFilter(); }

QCheckBox* ReportScreen::addTotalsCheck(const QString& name, const QString& text)
{
    return addCheck(name, text, false, [this](bool on) { filterTotals(on); });
}

QPushButton* ReportScreen::addFilterButton(const QString& name, const QString& caption, const QString& textName,
                                           const QStringList& fields)
{
    return addButton(name, caption, [this, textName, fields] { filterContains(fields, text(textName)); });
}

// ---- printing and export -------------------------------------------------------------------

void ReportScreen::setPrintGrid(const QString& title)
{
    printTitle_ = title;
    // Setting a grid print title drops any template, so print() takes the grid path.
    template_.clear();
}

void ReportScreen::setPrintTemplate(const QString& name, std::function<QVariantMap()> vars)
{
    template_ = name;
    vars_ = std::move(vars);
}

TemplateData ReportScreen::printData() const
{
    TemplateData d;
    // vars are filled even when the data set is not open; detail then stays empty.
    if (vars_)
        d.vars = vars_();
    if (!ds_->isOpen())
        return d;
    const QAbstractItemModel* m = grid_->model();
    for (int r = 0; r < ds_->recordCount(); ++r) {
        QVariantMap row = ds_->rowMap(r);
        // The grid's own view of a column (a coded value's label) replaces the raw field.
        const QVariantMap shown = TemplateData::rowOf(m, r);
        for (auto it = shown.begin(); it != shown.end(); ++it) {
            // A raw key that differs from the grid's key only in case is removed first, so each
            // column appears once under the grid's spelling. For example, raw "SUB_ZPSL" is
            // replaced by shown "sub_zpsl".
            for (auto k = row.begin(); k != row.end(); ++k)
                if (k.key().compare(it.key(), Qt::CaseInsensitive) == 0 && k.key() != it.key()) {
                    row.erase(k);
                    break;
                }
            row.insert(it.key(), it.value());
        }
        d.detail << row;
    }
    return d;
}

void ReportScreen::print(ReportAction action)
{
    if (!template_.isEmpty()) {
        TemplatePrinter printer;
        // Print, Preview and Export all fall to the default and open the template's preview; only
        // PrintDirect prints at once and only Design opens the designer. Each branch builds the
        // data again from the current rows.
        switch (action) {
        case ReportAction::PrintDirect:
            printer.print(template_, printData());
            break;
        case ReportAction::Design:
            printer.design(template_, printData());
            break;
        default:
            printer.preview(template_, printData());
            break;
        }
        return;
    }
    if (action == ReportAction::Design)
        return;   // a grid print has no layout to design
    QStringList footer;
    // Footer texts are collected by grid column index, matching the logical-column indexing
    // PrintGrid expects.
    if (grid_->hasFooter())
        for (int c = 0; c < grid_->columnCount(); ++c)
            footer << grid_->footerText(c);
    // Without a print title the window title heads the pages.
    PrintGrid(grid_, printTitle_.isEmpty() ? windowTitle() : printTitle_, footer);
}

// ---- look-up -------------------------------------------------------------------------------

void ReportScreen::setLookup(std::function<void(const QVariantMap& row)> fn) { lookup_ = std::move(fn); }

// ---- buttons -------------------------------------------------------------------------------

QString ReportScreen::actionCaption(ReportAction a)
{
    switch (a) {
    case ReportAction::Search: return QStringLiteral("查找");
    case ReportAction::Print: return QStringLiteral("打印");
    case ReportAction::Preview: return QStringLiteral("打印预览");
    case ReportAction::PrintDirect: return QStringLiteral("直接打印");
    case ReportAction::Design: return QStringLiteral("打印设计");
    case ReportAction::Export: return QStringLiteral("导出EXCEL");
    case ReportAction::Lookup: return QStringLiteral("调阅单据");
    case ReportAction::Close: return QStringLiteral("关闭");
    }
    // Reached only for a value outside the enum.
    return {};
}

QString ReportScreen::actionName(ReportAction a, bool menu)
{
    switch (a) {
    case ReportAction::Search: return QStringLiteral("btn_cx");
    // Print actions are named act_ in a menu and btn_ as a button, so a screen can have both
    // without a name clash.
    case ReportAction::Print: return menu ? QStringLiteral("act_dy") : QStringLiteral("btn_dy");
    case ReportAction::Preview: return menu ? QStringLiteral("act_yl") : QStringLiteral("btn_yl");
    case ReportAction::PrintDirect: return menu ? QStringLiteral("act_zjdy") : QStringLiteral("btn_zjdy");
    case ReportAction::Design: return menu ? QStringLiteral("act_sj") : QStringLiteral("btn_sj");
    case ReportAction::Export: return menu ? QStringLiteral("act_dc") : QStringLiteral("btn_dc");
    case ReportAction::Lookup: return QStringLiteral("btn_dydj");
    case ReportAction::Close: return QStringLiteral("btn_gb");
    }
    return {};
}

void ReportScreen::run(ReportAction action)
{
    try {
        // Errors from perform are shown here and never passed on to the button or menu that ran
        // it.
        perform(action);
    } catch (const Error& e) {
        showError(e.text());
    }
}

void ReportScreen::perform(ReportAction action)
{
    switch (action) {
    case ReportAction::Search:
        search();
        break;
    case ReportAction::Print:
    case ReportAction::Preview:
    case ReportAction::PrintDirect:
    case ReportAction::Design:
        print(action);
        break;
    case ReportAction::Export:
        ExportGridToExcel(grid_);
        break;
    case ReportAction::Lookup:
        // Lookup does nothing when no lookup function is set or there are no rows.
        if (lookup_ && hasRows())
            lookup_(currentRow());
        break;
    case ReportAction::Close:
        closeScreen();
        break;
    }
}

QPushButton* ReportScreen::addButton(ReportAction action, const QString& caption, const QString& name)
{
    return addButton(name.isEmpty() ? actionName(action, false) : name,
                     caption.isEmpty() ? actionCaption(action) : caption, [this, action] { run(action); });
}

QPushButton* ReportScreen::addButton(const QString& name, const QString& caption, std::function<void()> fn)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Enter in a filter runs the search, never whichever button happens to be the default.
    b->setAutoDefault(false);
    // At least 72 pixels, or the caption's width plus 24 pixels when that is more.
    b->setMinimumWidth(std::max(72, b->fontMetrics().horizontalAdvance(caption) + 24));
    buttons_->addWidget(b);
    if (fn)
        connect(b, &QPushButton::clicked, this, [this, fn] {
            try {
                fn();
            } catch (const Error& e) {
                showError(e.text());
            }
        });
    return b;
}

QPushButton* ReportScreen::addPrintMenu(const QList<QPair<ReportAction, QString>>& entries, const QString& caption,
                                        const QString& name)
{
    // The menu button gets no click function; the actions in its menu run the report actions.
    QPushButton* b = addButton(name, caption, {});
    auto* menu = new QMenu(b);
    for (const auto& e : entries) {
        QAction* act = menu->addAction(e.second.isEmpty() ? actionCaption(e.first) : e.second);
        act->setObjectName(actionName(e.first, true));
        const ReportAction a = e.first;
        connect(act, &QAction::triggered, this, [this, a] { run(a); });
    }
    b->setMenu(menu);
    return b;
}

void ReportScreen::addStandardButtons()
{
    addButton(ReportAction::Search);
    addButton(ReportAction::Print);
    addButton(ReportAction::Export);
    addButton(ReportAction::Close);
}

QPushButton* ReportScreen::button(const QString& name) const { return findChild<QPushButton*>(name); }

QLabel* ReportScreen::showSortCaption(const QString& name)
{
    QLabel* l = addLabel(QStringLiteral("排序方式："), name);
    // Runs after the grid's own handler (connected first), which does the sort.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, l, [this, l](int logical) {
        QString group, title;
        // A click on a column beyond the declared columns leaves title empty, so the label reads
        // just its prefix.
        if (logical < grid_->columns().size())
            splitTitle(grid_->columns().at(logical).title, &group, &title);
        l->setText(QStringLiteral("排序方式：") + title);
    });
    return l;
}

// ---- window --------------------------------------------------------------------------------

void ReportScreen::closeScreen()
{
    // Closes whatever holds the screen: a dialog is rejected, an MDI sub-window closed, and
    // otherwise the screen closes itself.
    QWidget* holder = parentWidget();
    if (auto* dlg = qobject_cast<QDialog*>(holder))
        dlg->reject();
    else if (auto* sub = qobject_cast<QMdiSubWindow*>(holder))
        sub->close();
    else
        close();
}

ReportDialog::ReportDialog(ReportScreen* screen, QWidget* parent) : QDialog(parent), screen_(screen)
{
    setObjectName(screen->objectName());
    setWindowTitle(screen->windowTitle());
    // The dialog's title follows later changes to the screen's title.
    connect(screen, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(screen);
    // The dialog takes the screen's size, 1000×600 unless the screen was resized after
    // construction.
    resize(screen->size());
    if (screen->maximizedOnOpen())
        setWindowState(windowState() | Qt::WindowMaximized);
}

ReportScreen* ReportDialog::screenOf(QDialog* dialog)
{
    if (auto* rd = qobject_cast<ReportDialog*>(dialog))
        return rd->screen();
    // Any other dialog is searched for a ReportScreen child; a null dialog gives null.
    return dialog ? dialog->findChild<ReportScreen*>() : nullptr;
}

int ExecReport(ReportScreen* screen, QWidget* parent)
{
    // With no parent given, the active window becomes the dialog's parent.
    auto* dlg = new ReportDialog(screen, parent ? parent : QApplication::activeWindow());
    const int result = ExecModal(dlg);
    // addWidget made the screen a child of the dialog, so deleting the dialog deletes the screen
    // as well.
    delete dlg;
    return result;
}

} // namespace pm
