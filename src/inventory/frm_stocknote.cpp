/*
 * Implements the editor for stock-in and stock-out notes; one dialog class serves both, switching
 * columns, captions, numbering key and extra behaviour on isIssue(). The header row lives in
 * dt_wpjl_, bound to the form through binding_, and the lines live in dt_wpjlsub_, shown in grid_.
 * dt_rwdsub_ follows the current line's sub_scph to list task sheets. OpenStockNote builds the
 * dialog and calls PrepareNew or PrepareStored before showing it modally; both read the ids of
 * this note type for first/prior/next/last navigation. store() gathers header and lines into a
 * StockNote for StoreStockNote, and UnsavedGuard asks before changes are lost by closing or
 * navigating.
 */
#include "frm_stocknote.h"

#include "platform/widgets/unsavedguard.h"

#include "app/datamodule.h"
#include "app/screencommand.h"
#include "app/shared/numbering.h"
#include "data/objects/stocknote.h"
#include "masterdata/frm_dwinfo.h"
#include "masterdata/frm_wpfl.h"
#include "masterdata/frm_wpsel.h"
#include "masterdata/frm_ysinfo.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/gridops.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"
#include "platform/widgets/templateprint.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace pm {

namespace {

// Caption of the Info messages shown by store().
const QString kTip = QStringLiteral("提示");

BatchPicker& batchPicker()
{
    // A function-local static, so the picker exists on first use. SetBatchPicker replaces it, and
    // ChooseBatch does nothing while it is empty.
    static BatchPicker picker;
    return picker;
}

// Enter in the "商品名称" cell of the stock-out lines: on to the next cell, then the item search.
class ItemCellEnter : public QObject {
public:
    // Parented to the grid, so the filter is deleted together with the grid.
    ItemCellEnter(DataGrid* grid, std::function<void()> search) : QObject(grid), grid_(grid), search_(std::move(search)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Any other key, or Enter in any column but wp_mc, passes through to the grid untouched.
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || grid_->fieldOf(grid_->currentColumn()).compare(QLatin1String("wp_mc"), Qt::CaseInsensitive) != 0)
            return false;
        // The cell moves on first and the search runs after. Returning true keeps the grid from
        // handling the same Enter a second time.
        GridEnterNext(*grid_);
        search_();
        return true;
    }

private:
    DataGrid* grid_;
    std::function<void()> search_;
};

} // namespace

void SetBatchPicker(BatchPicker picker) { batchPicker() = std::move(picker); }

StockNoteScreen::StockNoteScreen(int type, QWidget* parent)
    : QDialog(parent), type_(type), dt_wpjl_(new DataSet(this)), dt_wpjlsub_(new DataSet(this)), dt_rwdsub_(new DataSet(this)),
      warehouses_(new DataSet(this)), binding_(new FieldBinding(dt_wpjl_, this))
{
    setObjectName(isIssue() ? QStringLiteral("Tfrm_qtckdgl") : QStringLiteral("Tfrm_qtrkdgl"));
    setWindowTitle(isIssue() ? QStringLiteral("其他出库单") : QStringLiteral("其他入库单"));
    dt_wpjl_->setObjectName(QStringLiteral("dt_wpjl"));
    dt_wpjlsub_->setObjectName(QStringLiteral("dt_wpjlsub"));
    dt_rwdsub_->setObjectName(QStringLiteral("dt_rwdsub"));
    // ckid_l shows the CK_MC of the warehouses_ row whose ID equals ckid. warehouses_ is only
    // filled later, in build().
    dt_wpjl_->addLookupField(QStringLiteral("ckid_l"), QStringLiteral("ckid"), warehouses_, QStringLiteral("ID"),
                             QStringLiteral("CK_MC"));
    // kcs reads stock_, which refreshStock fills. A line whose item has no entry, which covers
    // every line of a stock-in note, shows an empty value.
    dt_wpjlsub_->addCalculatedField(QStringLiteral("kcs"), [this](const DataSet& ds, int row) -> QVariant {
        const int item = ds.value(row, QStringLiteral("sub_wpid")).toInt();
        return stock_.contains(item) ? QVariant(stock_.value(item)) : QVariant();
    });
    // Each row change recomputes the amount. The guards in computeAmount stop its own write to
    // sub_wpje from recursing.
    connect(dt_wpjlsub_, &DataSet::rowChanged, this, [this](int row) { computeAmount(row); });
    // build() must come after the data sets and binding_ exist, because it binds editors and the
    // grid to them.
    build();
    connect(binding_, &FieldBinding::refused, this, &ShowError);
}

StockNoteScreen::~StockNoteScreen() = default;

void StockNoteScreen::build()
{
    resize(1100, 680);
    auto* heading = new QLabel(isIssue() ? QStringLiteral("原材料及工量具出库单") : QStringLiteral("原材料及工量具入库单"), this);
    heading->setAlignment(Qt::AlignCenter);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    heading->setFont(big);

    auto* form = new QGridLayout;
    const auto place = [&](int row, int column, const QString& caption, QWidget* editor) {
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(editor);
        form->addWidget(label, row, column * 2);
        form->addWidget(editor, row, column * 2 + 1);
    };
    // Creates a line edit whose object name equals its field and binds it to that field of the
    // header.
    const auto text = [&](const char* field) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(field));
        binding_->bind(e, QString::fromLatin1(field));
        return e;
    };

    unit_ = text("dw_mc");
    // Enter searches units using the typed text; the ... button opens the unit list without a
    // starting text.
    connect(unit_, &QLineEdit::returnPressed, this, [this] { ChooseUnit(true); });
    auto* unitCell = new QWidget(this);
    auto* h = new QHBoxLayout(unitCell);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(unit_, 1);
    auto* dots = new QToolButton(unitCell);
    dots->setObjectName(QStringLiteral("btn_dw"));
    dots->setText(QStringLiteral("..."));
    // NoFocus keeps the button out of the Enter and Tab order of the form fields.
    dots->setFocusPolicy(Qt::NoFocus);
    connect(dots, &QToolButton::clicked, this, [this] { ChooseUnit(false); });
    h->addWidget(dots);
    place(0, 0, QStringLiteral("单位名称："), unitCell);

    auto* date = new QDateEdit(this);
    date->setObjectName(QStringLiteral("DJRQ"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setMinimumDate(QDate(1900, 1, 1));
    binding_->bind(date, QStringLiteral("DJRQ"));
    place(0, 1, QStringLiteral("登记日期："), date);
    place(0, 2, QStringLiteral("单据编号："), text("djbh"));

    auto* warehouse = new QComboBox(this);
    warehouse->setObjectName(QStringLiteral("ckid_l"));
    // The warehouse read runs inside Guarded. Each combo entry carries the warehouse ID as item
    // data, and the ByCode binding below matches ckid against that data.
    Guarded([&] {
        warehouses_->open(Adoc(), QStringLiteral("select * from jc_ckinfo order by ID"));
        for (int r = 0; r < warehouses_->recordCount(); ++r)
            warehouse->addItem(warehouses_->value(r, QStringLiteral("CK_MC")).toString(), warehouses_->value(r, QStringLiteral("ID")));
    });
    binding_->bind(warehouse, QStringLiteral("ckid"), FieldBinding::ByCode);
    place(1, 0, QStringLiteral("仓库名称："), warehouse);
    place(1, 1, QStringLiteral("备    注："), text("bz"));
    place(1, 2, QStringLiteral("制单员："), text("zdr"));
    // The stretch goes to editor columns 1, 3 and 5, so the label columns keep their natural
    // width.
    for (int c = 1; c < 6; c += 2)
        form->setColumnStretch(c, 1);

    // Lines.
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grd_wpjlsub"));
    Col batch(QStringLiteral("sub_scph"), QStringLiteral("批号"), 90);
    batch.editable();
    // Only stock-out lines get a batch picker button. Stock-in batches are typed into the editable
    // cell.
    if (isIssue())
        batch.onButton = [this](DataGrid&) { ChooseBatch(); };
    Col item(QStringLiteral("wp_mc"), QStringLiteral("商品名称"), 130);
    item.onButton = [this](DataGrid&) { ChooseItem(); };
    Col colour(QStringLiteral("sub_a1"), QStringLiteral("颜色"), 70);
    colour.onButton = [this](DataGrid&) { ChooseColour(); };
    const Col quantity = Col(QStringLiteral("sub_wpsl"), isIssue() ? QStringLiteral("出库数量") : QStringLiteral("入库数量"), 75)
                             .format(QStringLiteral("0.####")).editable();
    const Col price = Col(QStringLiteral("sub_wpdj"), QStringLiteral("单价"), 70).format(QStringLiteral("0.00##")).editable();
    QList<DataGrid::ColumnSpec> cols{batch, item, Col(QStringLiteral("wp_xh"), QStringLiteral("型号"), 80),
                                     Col(QStringLiteral("wp_gg"), QStringLiteral("规格"), 80),
                                     Col(QStringLiteral("wp_jldw"), QStringLiteral("计量单位"), 60)};
    // Stock-out shows the price before the quantity, and stock-in the reverse. computeAmount
    // treats both the same way.
    if (isIssue())
        cols << price << quantity;
    else
        cols << quantity << price;
    Col amount(QStringLiteral("sub_wpje"), QStringLiteral("金额"), 80);
    amount.format(QStringLiteral("0.00"));
    if (isIssue())
        amount.sum();
    cols << amount << Col(QStringLiteral("sub_fzsl"), QStringLiteral("辅助数量"), 70).format(QStringLiteral("0.####")).editable();
    if (!isIssue())
        cols << Col(QStringLiteral("wp_fzdw"), QStringLiteral("辅助单位"), 60);
    cols << colour;
    // The stock column exists only on stock-out, matching refreshStock, which fills stock_ only
    // for stock-out notes.
    if (isIssue())
        cols << Col(QStringLiteral("kcs"), QStringLiteral("库存数量"), 70).format(QStringLiteral("0.####"));
    cols << Col(QStringLiteral("sub_bz"), QStringLiteral("备注"), 140).editable();
    grid_->setColumns(cols);
    grid_->setDataSet(dt_wpjlsub_);
    ShowRefusals(grid_);
    if (isIssue())
        grid_->installEventFilter(new ItemCellEnter(grid_, [this] { SearchItem(); }));

    // Task sheets of the current line's batch.
    auto* sheets = new DataGrid(this);
    sheets->setObjectName(QStringLiteral("grd_rwdsub"));
    sheets->setColumns({Col(QStringLiteral("RWDH"), QStringLiteral("生产任务单"), 110), Col(QStringLiteral("wp_mc"), QStringLiteral("物品名称"), 120),
                        Col(QStringLiteral("wp_xh"), QStringLiteral("型号规格"), 90), Col(QStringLiteral("wp_gg"), QStringLiteral("图号"), 90),
                        Col(QStringLiteral("wp_jldw"), QStringLiteral("计量单位"), 60),
                        Col(QStringLiteral("XDRQ"), QStringLiteral("下单日期"), 85).format(QStringLiteral("yyyy-MM-dd")),
                        Col(QStringLiteral("JLKSRQ"), QStringLiteral("计划开始日期"), 85).format(QStringLiteral("yyyy-MM-dd")),
                        Col(QStringLiteral("JLJSRQ"), QStringLiteral("计划结束日期"), 85).format(QStringLiteral("yyyy-MM-dd")),
                        Col(QStringLiteral("JLSL"), QStringLiteral("计划数量"), 70).format(QStringLiteral("0.##")),
                        Col(QStringLiteral("BZ"), QStringLiteral("备注"), 120)});
    sheets->setReadOnly(true);
    sheets->setDataSet(dt_rwdsub_);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(grid_);
    split->addWidget(sheets);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    const auto button = [this](const char* name, const QString& caption, void (StockNoteScreen::*fn)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, Enter pressed in the form moves focus through
        // installEnterMovesNext instead of pressing a button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, fn);
        return b;
    };
    auto* bar = new QHBoxLayout;
    bar->addWidget(button("btn_sh", QStringLiteral("删行"), &StockNoteScreen::DeleteLine));
    bar->addStretch();
    bar->addWidget(button("btn_dy", QStringLiteral("打印(&P)"), &StockNoteScreen::Print));
    bar->addWidget(button("btn_bc", QStringLiteral("保存"), &StockNoteScreen::Save));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btn_gb"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bar->addWidget(close);

    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The step codes for Navigate are -2 for first, -1 for prior, 1 for next and 2 for last.
    AddAction(this, "act_first", QStringLiteral("首    张"), this, [this] { Navigate(-2); });
    AddAction(this, "act_prior", QStringLiteral("上一张"), this, [this] { Navigate(-1); });
    AddAction(this, "act_next", QStringLiteral("下一张"), this, [this] { Navigate(1); });
    AddAction(this, "act_last", QStringLiteral("末    张"), this, [this] { Navigate(2); });
    AddAction(this, "act_dysj", QStringLiteral("打印设计"), this, &StockNoteScreen::PrintDesign);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(form);
    lay->addWidget(split, 1);
    lay->addLayout(bar);
    installEnterMovesNext(this);

    // Header and lines are stored together by "保存": closing with changes asks first.
    UnsavedGuard* guard = UnsavedGuard::of(this);
    guard->track(dt_wpjl_);
    guard->track(dt_wpjlsub_);
    // The guard saves through store(), not Save(), so a save requested while closing or navigating
    // does not also accept() the dialog.
    guard->setSave([this] { return store(); });
}

// ---- opening

void OpenStockNote(int type, int id)
{
    // The screen lives on the stack and ExecModal blocks until it closes. An id of zero or less
    // opens a new note.
    StockNoteScreen f(type, nullptr);
    if (id > 0)
        f.PrepareStored(id);
    else
        f.PrepareNew();
    ExecModal(&f);
}

void StockNoteScreen::openNote(int id)
{
    Db& db = Adoc();
    // Both the id and djlx must match, so an id belonging to another note type gives an empty
    // header. PrepareNew passes -1 to get empty sets that still have their columns.
    dt_wpjl_->open(db, QStringLiteral("select a.*, b.dw_no, b.dw_mc from dbjl a left join jc_dwinfo b on a.dwid=b.id "
                                      "where a.id=? and a.djlx=?"),
                   {id, type_});
    dt_wpjlsub_->open(db, QStringLiteral("select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw, b.wp_fzdw from dbjlsub a "
                                         "left join jc_wpinfo b on a.sub_wpid=b.id where a.sub_id=? order by a.autoid"),
                      {id});
    // The task-sheet set is opened only once, with a null scph, and then linked to the lines'
    // sub_scph. Later notes reuse that link instead of opening it again.
    if (!dt_rwdsub_->isOpen()) {
        dt_rwdsub_->open(db, QStringLiteral("select a.*, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw from SC_RWD a "
                                            "left join jc_wpinfo b on a.wpid=b.id where a.scph=? order by a.ID"),
                         {QVariant()});
        dt_rwdsub_->setMasterLink(dt_wpjlsub_, QStringLiteral("sub_scph"));
    }
    // The stock is read before the binding refreshes, so the kcs values are ready when the lines
    // are shown.
    refreshStock();
    binding_->refresh();
    // A note that has just been read counts as unmodified.
    UnsavedGuard::of(this)->markClean();
}

// The notes of this type by id, read once; the stock-in list stands on its last note, the
// stock-out list on its first.
void StockNoteScreen::readNavigationList()
{
    QSqlQuery q = Adoc().exec(QStringLiteral("select ID from dbjl where DJLX=? order by ID"), {type_});
    while (q.next())
        ids_ << q.value(0).toInt();
    // For example, ids 4, 9 and 15 give at_ 2 on stock-in and 0 on stock-out. With no ids, at_ is
    // -1 and Navigate returns early.
    at_ = ids_.isEmpty() ? -1 : (isIssue() ? 0 : int(ids_.size()) - 1);
}

void StockNoteScreen::PrepareNew()
{
    // noteId_ 0 makes store() send id 0, which marks the note as new for StoreStockNote.
    noteId_ = 0;
    Guarded([this] {
        Db& db = Adoc();
        readNavigationList();
        openNote(-1);
        dt_wpjl_->append();
        dt_wpjl_->setValue(QStringLiteral("DJLX"), type_);
        dt_wpjl_->setValue(QStringLiteral("DJRQ"), db.serverDate());
        dt_wpjl_->setValue(QStringLiteral("zdr"), CurrentOperator ? CurrentOperator->kh_xm() : QString());
        // The first warehouse is proposed: most workshops keep one.
        if (!warehouses_->isEmpty())
            dt_wpjl_->setValue(QStringLiteral("ckid"), warehouses_->value(0, QStringLiteral("ID")));
        // The number comes from NextDocumentNumber with a key that differs per note kind, so
        // stock-in and stock-out notes are numbered separately.
        dt_wpjl_->setValue(QStringLiteral("djbh"),
                           NextDocumentNumber(db, isIssue() ? QStringLiteral("ck_qtckd") : QStringLiteral("ck_qtrkd"), 3));
        // The header is posted so the binding and the guard start from a stored row. The following
        // markClean then treats these defaults as unchanged.
        dt_wpjl_->post();
        binding_->refresh();
    });
    UnsavedGuard::of(this)->markClean();   // a fresh note's defaults are no change
}

void StockNoteScreen::PrepareStored(int id)
{
    Guarded([&] {
        readNavigationList();
        openNote(id);
        // When no header of this type has that id, noteId_ stays 0. store() then refuses to save
        // anyway, because the header is empty.
        noteId_ = dt_wpjl_->isEmpty() ? 0 : id;
    });
}

void StockNoteScreen::Navigate(int step)
{
    if (ids_.isEmpty())
        return;
    // For example, with three ids and at_ 2, step 1 returns at once, while step -1 targets 1.
    // First and last always proceed, even when already there.
    int to = at_;
    if (step == -2)
        to = 0;
    else if (step == 2)
        to = int(ids_.size()) - 1;
    else if ((step < 0 && at_ > 0) || (step > 0 && at_ < ids_.size() - 1))
        to = at_ + step;
    else
        return;
    // Moving to another note drops what was typed here: ask as closing would.
    if (UnsavedGuard::of(this)->isModified() && !UnsavedGuard::of(this)->confirmClose())
        return;
    // at_ moves only after the user agrees to drop the unsaved changes, so a refusal leaves the
    // position unchanged.
    at_ = to;
    Guarded([&] {
        openNote(ids_[at_]);
        noteId_ = ids_[at_];
    });
}

// ---- lines

void StockNoteScreen::computeAmount(int row)
{
    // Only the row being edited is handled, and never while this method writes sub_wpje, since
    // that write raises rowChanged again.
    if (computing_ || row != dt_wpjlsub_->currentRow() || !dt_wpjlsub_->isEditing())
        return;
    // For example, quantity 3 and price 2.5 give 7.5. The product is rounded to 4 decimals before
    // the comparison.
    const double amount = roundTo(toNumber(dt_wpjlsub_->value(QStringLiteral("sub_wpsl"))) * toNumber(dt_wpjlsub_->value(QStringLiteral("sub_wpdj"))), 4);
    // An amount that already equals the product is left alone. A null amount is always written, so
    // quantity 0 still stores 0 in an empty cell.
    if (roundTo(toNumber(dt_wpjlsub_->value(QStringLiteral("sub_wpje"))), 4) == amount && !dt_wpjlsub_->value(QStringLiteral("sub_wpje")).isNull())
        return;
    computing_ = true;
    dt_wpjlsub_->setValue(QStringLiteral("sub_wpje"), amount);
    computing_ = false;
}

// The stock of every item on the lines, over all warehouses, in one grouped statement of the
// kept item stock (a row a warehouse, however long the items' history).
void StockNoteScreen::refreshStock()
{
    stock_.clear();
    // Stock-in keeps stock_ empty, so its kcs stays blank and no query runs.
    if (!isIssue())
        return;
    QVariantList items;
    for (int r = 0; r < dt_wpjlsub_->recordCount(); ++r) {
        const int item = dt_wpjlsub_->value(r, QStringLiteral("sub_wpid")).toInt();
        // Duplicates and lines without an item are skipped. For example, lines for items 7, 7, 0
        // and 12 give the list 7, 12.
        if (item > 0 && !items.contains(item))
            items << item;
    }
    if (items.isEmpty())
        return;
    // The fixed "1=1" condition gives addIn an existing where clause to extend.
    QueryBuilder stock(Adoc(), QStringLiteral("select kc_wpid, sum(kc_sl) from ck_stock where 1=1"));
    stock.addIn(QStringLiteral("kc_wpid"), items);
    stock.add(QStringLiteral(" group by kc_wpid"));
    QSqlQuery q = Adoc().exec(stock.sql, stock.binds);
    while (q.next())
        stock_.insert(q.value(0).toInt(), roundTo(toNumber(q.value(1)), 4));
}

void StockNoteScreen::takeItem(const QVariantMap& item, bool withPrice)
{
    Guarded([&] {
        // With no lines, one is appended so the picked item has a row to land in. Otherwise the
        // current line is overwritten.
        if (dt_wpjlsub_->isEmpty())
            dt_wpjlsub_->append();
        for (const char* f : {"wp_no", "wp_mc", "wp_xh", "wp_gg", "wp_jldw"})
            dt_wpjlsub_->setValue(QString::fromLatin1(f), item.value(QString::fromLatin1(f).toUpper()));
        if (!isIssue())
            dt_wpjlsub_->setValue(QStringLiteral("wp_fzdw"), item.value(QStringLiteral("wp_fzdw")));
        dt_wpjlsub_->setValue(QStringLiteral("sub_wpid"), item.value(QStringLiteral("ID")).toInt());
        // The price is copied only when withPrice is set. ChooseItem passes isIssue(), and
        // SearchItem passes false.
        if (withPrice)
            dt_wpjlsub_->setValue(QStringLiteral("sub_wpdj"), item.value(QStringLiteral("wp_dj")));
        // The stock is re-read so the kcs of the newly chosen item appears at once.
        refreshStock();
    });
}

void StockNoteScreen::ChooseItem()
{
    const std::optional<QVariantMap> chosen = Tfrm_wpfl::Pick(itemPicker_);
    if (!chosen)
        return;
    takeItem(*chosen, isIssue());
    // After taking the item, the cursor moves to the next cell as if Enter had been pressed.
    GridEnterNext(*grid_);
}

void StockNoteScreen::SearchItem()
{
    // The current line's trimmed wp_no is the starting text. It is empty when there are no lines.
    const QString no = dt_wpjlsub_->isEmpty() ? QString() : dt_wpjlsub_->asString(QStringLiteral("wp_no")).trimmed();
    const std::optional<QVariantMap> chosen = Tfrm_wpsel::Pick(this, no, true);
    if (chosen)
        takeItem(*chosen, false);
}

void StockNoteScreen::ChooseBatch()
{
    // A line with an item id of 1 or more, and an installed picker, are both required. Otherwise
    // the button does nothing.
    if (dt_wpjlsub_->isEmpty() || dt_wpjlsub_->asInt(QStringLiteral("sub_wpid")) < 1 || !batchPicker())
        return;
    // The picker receives the line's item and the header's warehouse, so the batches it offers can
    // depend on both.
    const std::optional<QString> batch =
        batchPicker()(this, dt_wpjlsub_->asInt(QStringLiteral("sub_wpid")), dt_wpjl_->asInt(QStringLiteral("ckid")));
    if (batch)
        Guarded([&] {
            dt_wpjlsub_->setValue(QStringLiteral("sub_scph"), *batch);
            // The batch is posted at once, so the master link to dt_rwdsub_ sees the new sub_scph.
            dt_wpjlsub_->post();
        });
}

void StockNoteScreen::ChooseColour()
{
    const std::optional<QString> colour = Tfrm_ysinfo::Pick(this);
    if (colour)
        Guarded([&] {
            dt_wpjlsub_->setValue(QStringLiteral("sub_a1"), *colour);
            dt_wpjlsub_->post();
        });
}

void StockNoteScreen::ChooseUnit(bool fromEnter)
{
    // From Enter, the typed text is passed along with the fromEnter flag. From the button, an
    // empty text is passed.
    const std::optional<QVariantMap> unit = Tfrm_dwinfo::Pick(this, fromEnter ? unit_->text().trimmed() : QString(), fromEnter);
    if (unit)
        Guarded([&] {
            // DWID is the field store() checks. dw_no and dw_mc are only copied for display.
            dt_wpjl_->setValue(QStringLiteral("DWID"), unit->value(QStringLiteral("ID")).toInt());
            dt_wpjl_->setValue(QStringLiteral("dw_no"), unit->value(QStringLiteral("dw_no")));
            dt_wpjl_->setValue(QStringLiteral("dw_mc"), unit->value(QStringLiteral("dw_mc")));
            dt_wpjl_->post();
        });
    // Focus moves on only after Enter, and it moves even when no unit was chosen.
    if (fromEnter)
        focusNextChild();
}

void StockNoteScreen::DeleteLine()
{
    if (dt_wpjlsub_->isEmpty())
        return;
    Guarded([this] {
        // Removes the current line, then re-reads the stock so stock_ drops an item that is no
        // longer on any line.
        dt_wpjlsub_->remove();
        refreshStock();
    });
}

// ---- store

void StockNoteScreen::Save()
{
    // The dialog closes only when the store succeeds; otherwise it stays open with its edits.
    if (store())
        accept();
}

bool StockNoteScreen::store()
{
    // Pending grid edits and the header edit are posted first. If either fails, nothing is saved.
    if (!PostPending(grid_) || !Guarded([this] { dt_wpjl_->checkBrowseMode(); }))
        return false;
    // A note without a unit is refused, even when its lines are filled in.
    if (dt_wpjl_->isEmpty() || dt_wpjl_->asInt(QStringLiteral("DWID")) <= 0) {
        Info(QStringLiteral("单位名称为空，故不能保存!!!"), kTip);
        return false;
    }
    StockNote note;
    note.id = noteId_;
    note.type = type_;
    note.unit = dt_wpjl_->asInt(QStringLiteral("DWID"));
    note.date = toDate(dt_wpjl_->value(QStringLiteral("DJRQ")));
    note.number = dt_wpjl_->asString(QStringLiteral("djbh")).trimmed();
    note.remark = dt_wpjl_->asString(QStringLiteral("bz"));
    note.maker = dt_wpjl_->asString(QStringLiteral("zdr"));
    note.warehouse = dt_wpjl_->asInt(QStringLiteral("ckid"));
    // Every line is sent as it stands, including lines whose sub_wpid is 0.
    for (int r = 0; r < dt_wpjlsub_->recordCount(); ++r) {
        const auto v = [&](const char* f) { return dt_wpjlsub_->value(r, QString::fromLatin1(f)); };
        // The brace order must follow the declaration order of the line type's members.
        note.lines.push_back({v("sub_wpid").toInt(), toNumber(v("sub_wpsl")), toNumber(v("sub_wpdj")), toNumber(v("sub_wpje")),
                              toNumber(v("sub_fzsl")), v("sub_scph").toString(), v("sub_a1").toString(), v("sub_bz").toString()});
    }
    // On failure, the guard keeps the modified state, so closing will still ask.
    if (!RunScreenCommand([&] { StoreStockNote(Adoc(), note); }))
        return false;
    UnsavedGuard::of(this)->markClean();
    Info(QStringLiteral("保存成功!!!"), kTip);
    return true;
}

// ---- print

QString StockNoteScreen::templateName() const
{
    // The template name equals the window title, so print and design use the same template.
    return isIssue() ? QStringLiteral("其他出库单") : QStringLiteral("其他入库单");
}

// The header as master, the lines as the grid shows them as detail.
TemplateData StockNoteScreen::printData() const
{
    TemplateData data;
    // An empty header leaves the master part empty.
    if (!dt_wpjl_->isEmpty())
        data.master = dt_wpjl_->rowMap(dt_wpjl_->currentRow());
    data.detail = TemplateData::rowsOf(grid_->model());
    return data;
}

void StockNoteScreen::Print()
{
    // Pending cell edits are posted first, so they appear in the preview. If posting fails,
    // nothing is printed.
    if (PostPending(grid_))
        TemplatePrinter().preview(templateName(), printData());
}

void StockNoteScreen::PrintDesign()
{
    // Design uses the same data as print, so the designer sees the fields that printing will fill.
    if (PostPending(grid_))
        TemplatePrinter().design(templateName(), printData());
}

} // namespace pm
