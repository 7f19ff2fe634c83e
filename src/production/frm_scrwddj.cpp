/*
 * An entry dialog for one task sheet: header boxes bound through FieldBinding to dt_rwd_, and the
 * sheet's process lines in a read-only grid over dt_rwdsub_. OpenNew and OpenStored build the
 * dialog on the stack, prepare its data and run it modally. PrepareNew appends a row with the
 * server date and a drawn number; PrepareStored reads the sheet by its ID. Storing goes through
 * storeInto on a TSC_RWD inside RunScreenCommand, after which openData reads header and lines
 * again by the stored ID. Line buttons first store the header silently so a new sheet has an ID,
 * then hand the line to Tfrm_scrwdgx and re-read the lines and the header figures they change.
 */
#include "frm_scrwddj.h"

#include "app/datamodule.h"
#include "app/screencommand.h"
#include "app/shared/numbering.h"
#include "data/objects/items.h"
#include "data/objects/tasksheet.h"
#include "masterdata/frm_gygxinfo.h"
#include "masterdata/frm_wpsel.h"
#include "masterdata/items_common.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/unsavedguard.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"
#include "platform/widgets/templateprint.h"
#include "platform/widgets/xlsxexport.h"
#include "production/production_common.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace pm {

namespace {

const QString kTip = QStringLiteral("提示");
const QString kTemplate = QStringLiteral("生产任务单");

// Joins the item and route names onto the header. With the ID -1 that PrepareNew passes, no row
// comes back and the set opens empty.
const QString kHeaderSql = QStringLiteral(
    "select b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_cplb,c.gy_gymc, a.* from SC_RWD a "
    "left join JC_WPINFO b on a.WPID=b.ID left join JC_GYINFO c on a.GYLXID=c.ID where a.ID=?");
const QString kLinesSql = QStringLiteral(
    "select a.*,b.gxmc from SC_RWDSUB a left join JC_GXINFO b on a.SUB_GXBH=b.GXBH "
    "where a.SUB_FID=? order by a.sub_jgxh, a.ID");

// The production objects as DbLinkSlot makes them: on the connection, with the operator's settings.
template <class T>
struct WithSettings : T {
    explicit WithSettings(Db& db) : T(db, production::OperatorSettings()) {}
};
using Sheet = WithSettings<TSC_RWD>;
using Line = WithSettings<TSC_RWDSUB>;

// What the sheet prints: the header and the lines as the grid shows them.
TemplateData printData(const DataSet* header, DataGrid* lines)
{
    // With an empty header the master part stays as a default-constructed value, and only the
    // lines are filled.
    TemplateData data;
    if (!header->isEmpty())
        data.master = header->rowMap(header->currentRow());
    data.detail = TemplateData::rowsOf(lines->model());
    return data;
}

} // namespace

// The binding is made here because build binds every editor to it.
Tfrm_scrwddj::Tfrm_scrwddj(QWidget* parent)
    : QDialog(parent), dt_rwd_(new DataSet(this)), dt_rwdsub_(new DataSet(this)), binding_(new FieldBinding(dt_rwd_, this))
{
    setObjectName(QStringLiteral("Tfrm_scrwddj"));
    setWindowTitle(QStringLiteral("生产任务单"));
    dt_rwd_->setObjectName(QStringLiteral("dt_rwd"));
    dt_rwdsub_->setObjectName(QStringLiteral("dt_rwdsub"));

    // The state caption is worked out from wgzt and is never stored.
    dt_rwd_->addCalculatedField(QStringLiteral("djzt"), [](const DataSet& ds, int row) -> QVariant {
        return ds.value(row, QStringLiteral("wgzt")).toInt() != 0 ? QStringLiteral("已完成") : QStringLiteral("未完成");
    });
    // These two fields show kcsl_ and kykc_. computeStock sets both and then refreshes the binding
    // so the boxes show the new values.
    dt_rwd_->addCalculatedField(QStringLiteral("kcsl_c"), [this](const DataSet&, int) { return kcsl_; });
    dt_rwd_->addCalculatedField(QStringLiteral("kykc_c"), [this](const DataSet&, int) { return kykc_; });
    build();
    // Values the binding refuses are shown as errors.
    connect(binding_, &FieldBinding::refused, this, &ShowError);
}

Tfrm_scrwddj::~Tfrm_scrwddj() = default;

void Tfrm_scrwddj::build()
{
    resize(1180, 720);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(6);

    // The kind picks the editor. Date gets a DateEdit; every other kind gets a QLineEdit. Number
    // kinds are right-aligned with format 0.####, and ReadOnly kinds are shown only.
    enum Kind { Text, Number, Date, ReadOnly, ReadOnlyNumber };
    struct Field {
        QString caption, field;
        Kind kind;
    };
    const QList<Field> fields{
        {QStringLiteral("下达时间："), QStringLiteral("XDRQ"), Date},
        {QStringLiteral("产品归属："), QStringLiteral("wp_cplb"), ReadOnly},
        {QStringLiteral("部件名称："), QStringLiteral("wp_mc"), Text},
        {QStringLiteral("工艺路线："), QStringLiteral("gy_gymc"), ReadOnly},
        {QStringLiteral("生产任务单号："), QStringLiteral("RWDH"), Text},
        {QStringLiteral("计划数量："), QStringLiteral("JLSL"), Number},
        {QStringLiteral("计划开始日期："), QStringLiteral("JLKSRQ"), Date},
        {QStringLiteral("计划结束日期："), QStringLiteral("JLJSRQ"), Date},
        {QStringLiteral("材料及规格："), QStringLiteral("wp_gg"), ReadOnly},
        {QStringLiteral("单件用量："), QStringLiteral("clyl"), Number},
        {QStringLiteral("计划投料量："), QStringLiteral("jltlsl"), Number},
        {QStringLiteral("单据状态："), QStringLiteral("djzt"), ReadOnly},
        {QStringLiteral("实际完工数量："), QStringLiteral("SJWGSL"), ReadOnlyNumber},
        {QStringLiteral("回用品数量："), QStringLiteral("hypsl"), ReadOnlyNumber},
        {QStringLiteral("报废数量："), QStringLiteral("pfsl"), ReadOnlyNumber},
        {QStringLiteral("实际开始日期："), QStringLiteral("sjksrq"), Date},
        {QStringLiteral("实际完工日期："), QStringLiteral("sjwgrq"), Date},
        {QStringLiteral("生产批号："), QStringLiteral("scph"), Text},
        {QStringLiteral("实际库存数量："), QStringLiteral("kcsl_c"), ReadOnlyNumber},
        {QStringLiteral("可用库存数量："), QStringLiteral("kykc_c"), ReadOnlyNumber},
    };
    const QString numberFormat = QStringLiteral("0.####");
    for (int k = 0; k < fields.size(); ++k) {
        const Field& f = fields[k];
        auto* label = new QLabel(f.caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QWidget* editor = nullptr;
        if (f.kind == Date) {
            auto* d = new DateEdit(this);
            binding_->bind(d, f.field);
            dates_.insert(f.field, d);
            editor = d;
        } else {
            auto* e = new QLineEdit(this);
            const bool number = f.kind == Number || f.kind == ReadOnlyNumber;
            binding_->bind(e, f.field, number ? numberFormat : QString());
            if (number)
                e->setAlignment(Qt::AlignRight);
            if (f.kind == ReadOnly || f.kind == ReadOnlyNumber)
                items::ShowOnly(e);
            lines_.insert(f.field, e);
            editor = e;
        }
        editor->setObjectName(f.field);
        label->setBuddy(editor);
        editor->setMinimumWidth(130);

        // Only the item name and the route name carry a "..." button. Its item flag chooses
        // between ChooseItem and ChooseRoute.
        QWidget* cell = editor;
        if (f.field == QLatin1String("wp_mc") || f.field == QLatin1String("gy_gymc")) {
            // The "..." that opens the picker sits at the box's right end.
            cell = new QWidget(this);
            auto* h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(2);
            h->addWidget(editor, 1);
            auto* dots = new QToolButton(cell);
            dots->setText(QStringLiteral("..."));
            dots->setFocusPolicy(Qt::NoFocus);
            const bool item = f.field == QLatin1String("wp_mc");
            dots->setObjectName(item ? QStringLiteral("btn_wp") : QStringLiteral("btn_gy"));
            connect(dots, &QToolButton::clicked, this, [this, item] {
                if (item)
                    ChooseItem();
                else
                    ChooseRoute();
            });
            h->addWidget(dots);
        }
        // Four label and editor pairs fit on a row. For example k=5 (JLSL) lands in row 1, with
        // the label in column 2 and the editor in column 3; the 20 fields fill five rows.
        const int row = k / 4, column = (k % 4) * 2;
        if (column > 0)
            label->setContentsMargins(12, 0, 0, 0);   // keeps the pairs apart
        form->addWidget(label, row, column);
        form->addWidget(cell, row, column + 1);
    }
    // Only the editor columns 1, 3, 5 and 7 stretch, so the labels keep their width.
    for (int c = 1; c < 8; c += 2)
        form->setColumnStretch(c, 1);

    // Enter in the item name box opens the item picker with the trimmed typed text as its search.
    connect(lines_.value(QStringLiteral("wp_mc")), &QLineEdit::returnPressed, this,
            [this] { ChooseItem(lines_.value(QStringLiteral("wp_mc"))->text().trimmed()); });
    // Enter in the planned quantity box works out the planned feed again at once.
    connect(lines_.value(QStringLiteral("JLSL")), &QLineEdit::returnPressed, this, [this] { RecomputeFeed(); });

    // Lines.
    grd_rwdsub_ = new DataGrid(this);
    grd_rwdsub_->setObjectName(QStringLiteral("grd_rwdsub"));
    QList<DataGrid::ColumnSpec> cols{
        Col(QStringLiteral("sub_jgxh"), QStringLiteral("序号"), 45).format(QStringLiteral("0")).hideRepeats(),
        Col(QStringLiteral("SUB_GXBH"), QStringLiteral("工序编号"), 70),
        Col(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 110),
        Col(QStringLiteral("SUB_JLSL"), QStringLiteral("计划数量"), 75).format(QStringLiteral("0.##")),
        Col(QStringLiteral("SUB_TLSL"), QStringLiteral("投入数量"), 75).format(QStringLiteral("0.##")),
        Col(QStringLiteral("SUB_ZPSL"), QStringLiteral("正品"), 65).format(QStringLiteral("0.##")),
        Col(QStringLiteral("SUB_HYPSL"), QStringLiteral("回用品数量"), 80).format(QStringLiteral("0.##")),
        Col(QStringLiteral("SUB_PFSL"), QStringLiteral("报废数量"), 75).format(QStringLiteral("0.##")),
        Col(QStringLiteral("SUB_ZT"), QStringLiteral("状态"), 60).pick({{0, QStringLiteral("未完成")}, {1, QStringLiteral("已完成")}}),
        Col(QStringLiteral("SUB_WHF"), QStringLiteral("委外否"), 55).check(),
        Col(QStringLiteral("SUB_JSFS"), QStringLiteral("结算方式"), 65).pick({{0, QStringLiteral(" 计件")}, {1, QStringLiteral("计时")}}),
        Col(QStringLiteral("SUB_JSKSRQ"), QStringLiteral("实际开始日期"), 95).format(QStringLiteral("yyyy-MM-dd")),
        Col(QStringLiteral("SUB_JSJSRQ"), QStringLiteral("实际完工日期"), 95).format(QStringLiteral("yyyy-MM-dd")),
        Col(QStringLiteral("sub_czy"), QStringLiteral("领料人"), 130),
        Col(QStringLiteral("SUB_BZ"), QStringLiteral("备注"), 160),
    };
    grd_rwdsub_->setColumns(cols);
    // Lines are never typed into here; they are changed only through Tfrm_scrwdgx.
    grd_rwdsub_->setReadOnly(true);
    grd_rwdsub_->setDataSet(dt_rwdsub_);
    ShowRefusals(grd_rwdsub_);
    connect(grd_rwdsub_, &QAbstractItemView::doubleClicked, this, [this] { BitBtn7Click(); });
    // The finish button's caption follows the current line, and also follows a full reload of the
    // lines.
    connect(dt_rwdsub_, &DataSet::currentChanged, this, [this] { updateFinishCaption(); });
    connect(dt_rwdsub_, &DataSet::reset, this, [this] { updateFinishCaption(); });

    // Buttons.
    const auto button = [this](const char* name, const QString& text, void (Tfrm_scrwddj::*fn)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Without auto-default the buttons do not become the dialog's default, so Enter does not
        // press one by accident.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, fn);
        return b;
    };
    auto* bar = new QHBoxLayout;
    bar->addWidget(button("BitBtn2", QStringLiteral("新增"), &Tfrm_scrwddj::BitBtn2Click));
    bar->addWidget(button("BitBtn3", QStringLiteral("编辑"), &Tfrm_scrwddj::BitBtn3Click));
    bar->addWidget(button("BitBtn7", QStringLiteral("查看"), &Tfrm_scrwddj::BitBtn7Click));
    bar->addWidget(button("BitBtn4", QStringLiteral("删除"), &Tfrm_scrwddj::BitBtn4Click));
    BitBtn5_ = button("BitBtn5", QStringLiteral("工序完成"), &Tfrm_scrwddj::BitBtn5Click);
    bar->addWidget(BitBtn5_);
    bar->addStretch();

    auto* printButton = new QPushButton(QStringLiteral("打印"), this);
    printButton->setObjectName(QStringLiteral("btn_dy"));
    printButton->setAutoDefault(false);
    auto* menu = new QMenu(printButton);
    AddAction(menu, "act_dy", QStringLiteral("打    印"), this, &Tfrm_scrwddj::PrintClick);
    AddAction(menu, "act_dysj", QStringLiteral("打印设计"), this, &Tfrm_scrwddj::PrintDesignClick);
    menu->addSeparator();
    AddAction(menu, "act_dcexcel", QStringLiteral("导出EXCEL"), this, &Tfrm_scrwddj::ExportClick);
    printButton->setMenu(menu);
    bar->addWidget(printButton);
    bar->addSpacing(16);
    bar->addWidget(button("BitBtn1", QStringLiteral("确定更改"), &Tfrm_scrwddj::BitBtn1Click));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("BitBtn6"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bar->addWidget(close);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addSpacing(4);
    lay->addWidget(grd_rwdsub_, 1);
    lay->addLayout(bar);
    installEnterMovesNext(this);

    // The header is what "确定更改" stores; the lines are stored by their own sheet.
    UnsavedGuard* guard = UnsavedGuard::of(this);
    // Only the header is tracked. Its save step runs BitBtn1Click and counts as done only when
    // that left the header clean; openData marks it clean after a successful store.
    guard->track(dt_rwd_);
    guard->setSave([this, guard] {
        BitBtn1Click();
        return !guard->isModified();
    });
}

// ---- opening

void Tfrm_scrwddj::OpenNew(QWidget* parent)
{
    // A sheet that cannot be read is not shown: the error was.
    Tfrm_scrwddj f(parent);
    // When the empty set cannot be opened, the dialog is not shown; Guarded has already reported
    // the error.
    if (!f.PrepareNew())
        return;
    f.setWindowState(f.windowState() | Qt::WindowMaximized);
    ExecModal(&f);
}

void Tfrm_scrwddj::OpenStored(QWidget* parent, int sheetId)
{
    Tfrm_scrwddj f(parent);
    if (!f.PrepareStored(sheetId))
        return;
    f.setWindowState(f.windowState() | Qt::WindowMaximized);
    ExecModal(&f);
}

bool Tfrm_scrwddj::PrepareNew()
{
    // An ID of 0 makes the later store create a new sheet.
    sheetId_ = 0;
    if (!Guarded([this] { openData(-1); }))
        return false;
    // Defaults that fail are reported, but the dialog still opens.
    Guarded([this] {
        dt_rwd_->append();
        dt_rwd_->setValue(QStringLiteral("XDRQ"), Adoc().serverDate());
        dt_rwd_->setValue(QStringLiteral("wgzt"), 0);
        dt_rwd_->post();
    });
    // Without a number the user may still type one.
    Guarded([this] {
        dt_rwd_->setValue(QStringLiteral("RWDH"), NextDocumentNumber(Adoc(), QStringLiteral("RWDH"), 3));
        dt_rwd_->post();
    });
    // The defaults do not count as unsaved changes.
    UnsavedGuard::of(this)->markClean();
    return true;
}

bool Tfrm_scrwddj::PrepareStored(int sheetId)
{
    return Guarded([&] {
        openData(sheetId);
        // When no row is found, sheetId_ stays 0 and the dialog behaves as for a new sheet.
        sheetId_ = dt_rwd_->isEmpty() ? 0 : sheetId;
    });
}

void Tfrm_scrwddj::openData(int id)
{
    Db& db = Adoc();
    dt_rwd_->open(db, kHeaderSql, {id});
    // The number as stored. BitBtn1Click uses it so that a failed store of an unchanged number
    // does not draw a new one.
    loadedRwdh_ = dt_rwd_->isEmpty() ? QString() : dt_rwd_->asString(QStringLiteral("RWDH")).trimmed();
    dt_rwdsub_->open(db, kLinesSql, {id});
    // Stock depends on the header's dywpid, so it is worked out after the header opens. The finish
    // caption needs the lines, so it waits until they open.
    computeStock();
    updateFinishCaption();
    UnsavedGuard::of(this)->markClean();
}

void Tfrm_scrwddj::computeStock()
{
    // Cleared first, so a header with no dywpid item shows empty stock boxes rather than old
    // values.
    kcsl_ = kykc_ = QVariant();
    const int material = dt_rwd_->isEmpty() ? 0 : dt_rwd_->asInt(QStringLiteral("dywpid"));
    if (material > 0) {
        TJC_WPINFO item(Adoc());
        item.LoadById(material);
        kcsl_ = item.StockOnHand();
        kykc_ = item.AvailableStock();
    }
    binding_->refresh();
}

void Tfrm_scrwddj::reloadLines(int locateId)
{
    // Reopening, locating and re-reading the figures share one Guarded block, so a failure in one
    // step skips the rest. The caption is updated even then.
    Guarded([&] {
        dt_rwdsub_->reopen();
        if (locateId > 0)
            dt_rwdsub_->locate(QStringLiteral("ID"), locateId);
        refreshFigures();
    });
    updateFinishCaption();
}

// What the lines change on the sheet (totals, state, approver) is read again, leaving the
// user's pending header entries as they are.
void Tfrm_scrwddj::refreshFigures()
{
    // A new or empty sheet has nothing stored to read back.
    if (isNewMode() || dt_rwd_->isEmpty())
        return;
    static const QStringList figures{QStringLiteral("SJWGSL"), QStringLiteral("hypsl"), QStringLiteral("pfsl"),
                                     QStringLiteral("sjtlsl"), QStringLiteral("cztksl"), QStringLiteral("wgzt"),
                                     QStringLiteral("ZT"), QStringLiteral("shy"), QStringLiteral("gxbh")};
    // All the figures come from one query. If the sheet row is missing nothing is set, but the
    // header is still posted and the stock worked out again.
    QSqlQuery q = Adoc().exec(QStringLiteral("select ") + figures.join(QLatin1Char(',')) + QStringLiteral(" from SC_RWD where ID=?"),
                              {sheetId_});
    if (q.next())
        for (int k = 0; k < figures.size(); ++k)
            dt_rwd_->setValue(figures[k], q.value(k));
    q.finish();
    dt_rwd_->post();
    computeStock();
}

void Tfrm_scrwddj::updateFinishCaption()
{
    // Calls that arrive before build has made the button do nothing.
    if (!BitBtn5_)
        return;
    // With no lines the caption is "工序完成". A current line with SUB_ZT 1 shows "取消完成", and one with
    // 0 shows "设定完成".
    if (!dt_rwdsub_->isOpen() || dt_rwdsub_->isEmpty())
        BitBtn5_->setText(QStringLiteral("工序完成"));
    else
        BitBtn5_->setText(dt_rwdsub_->asInt(QStringLiteral("SUB_ZT")) != 0 ? QStringLiteral("取消完成")
                                                                          : QStringLiteral("设定完成"));
}

int Tfrm_scrwddj::currentLineId() const
{
    // Gives 0 when the lines are closed or empty, and callers treat 0 as no line.
    return dt_rwdsub_->isOpen() && !dt_rwdsub_->isEmpty() ? dt_rwdsub_->asInt(QStringLiteral("ID")) : 0;
}

QVariant Tfrm_scrwddj::headerValue(const QString& field) const
{
    return dt_rwd_->isOpen() && !dt_rwd_->isEmpty() ? dt_rwd_->value(field) : QVariant();
}

// Gives false, after Guarded has shown the error, when the header is not open or its pending edits
// cannot be posted.
bool Tfrm_scrwddj::postHeader()
{
    return Guarded([this] {
        if (!dt_rwd_->isOpen())
            throw Error(QStringLiteral("错误:数据集没有打开"));
        dt_rwd_->checkBrowseMode();
    });
}

// ---- header

void Tfrm_scrwddj::ChooseItem(const QString& searchText)
{
    // Pending header edits are posted before the picker's values are written into the row.
    if (!postHeader())
        return;
    // The search text is empty from the "..." button and holds the typed name when Enter was
    // pressed.
    const std::optional<QVariantMap> chosen = Tfrm_wpsel::Pick(this, searchText);
    if (!chosen)
        return;
    Guarded([&] {
        Db& db = Adoc();
        TJC_WPINFO item(db);
        item.LoadById(chosen->value(QStringLiteral("ID")));
        // An item that can no longer be loaded leaves the header unchanged.
        if (!item.Found)
            return;
        // The route name is looked up only when the item has a route. Otherwise it is empty, and
        // GYLXID still takes the item's wp_gyid.
        const QString route = item.wp_gyid() > 0
                                  ? db.scalar(QStringLiteral("select GY_GYMC from JC_GYINFO where ID=?"), {item.wp_gyid()}).toString()
                                  : QString();
        dt_rwd_->setValue(QStringLiteral("wp_no"), item.WP_NO());
        dt_rwd_->setValue(QStringLiteral("wp_mc"), item.WP_MC());
        dt_rwd_->setValue(QStringLiteral("wp_xh"), item.WP_XH());
        dt_rwd_->setValue(QStringLiteral("wp_gg"), item.WP_GG());
        dt_rwd_->setValue(QStringLiteral("wp_cplb"), item.wp_cplb());
        dt_rwd_->setValue(QStringLiteral("clyl"), item.wp_yl());
        dt_rwd_->setValue(QStringLiteral("WPID"), item.ID());
        dt_rwd_->setValue(QStringLiteral("GYLXID"), item.wp_gyid());
        dt_rwd_->setValue(QStringLiteral("gy_gymc"), route);
        // dywpid names the item whose stock the two stock boxes show, so computeStock follows it.
        dt_rwd_->setValue(QStringLiteral("dywpid"), item.wp_dywpid());
        dt_rwd_->post();
        computeStock();
    });
}

void Tfrm_scrwddj::ChooseRoute()
{
    if (!postHeader())
        return;
    const std::optional<QVariantMap> chosen = Tfrm_gygxinfo::Pick(this);
    if (!chosen)
        return;
    Guarded([&] {
        dt_rwd_->setValue(QStringLiteral("GYLXID"), chosen->value(QStringLiteral("ID")).toInt());
        dt_rwd_->setValue(QStringLiteral("gy_gymc"), chosen->value(QStringLiteral("GY_GYMC")));
        dt_rwd_->post();
    });
}

void Tfrm_scrwddj::RecomputeFeed()
{
    Guarded([this] {
        if (!dt_rwd_->isOpen() || dt_rwd_->isEmpty())
            return;
        // The planned feed is the planned quantity times the usage per piece, rounded to four
        // places. For example JLSL 120 and clyl 0.25 give jltlsl 30.
        const double feed = toNumber(dt_rwd_->value(QStringLiteral("JLSL"))) * toNumber(dt_rwd_->value(QStringLiteral("clyl")));
        dt_rwd_->setValue(QStringLiteral("jltlsl"), roundTo(feed, 4));
        dt_rwd_->post();
    });
}

void Tfrm_scrwddj::storeInto(TSC_RWD& sheet)
{
    // A new sheet starts unfinished, with wgzt and ZT at 0. A stored one is loaded first, so its
    // figures that are not written below keep their stored values.
    if (isNewMode()) {
        sheet.CreateNew();
        sheet.setwgzt(0);
        sheet.setZT(0);
    } else {
        sheet.LoadById(sheetId_);
    }
    const auto text = [this](const char* f) { return headerValue(QString::fromLatin1(f)).toString(); };
    const auto number = [this](const char* f) { return toNumber(headerValue(QString::fromLatin1(f))); };
    const auto date = [this](const char* f) { return toDate(headerValue(QString::fromLatin1(f))); };
    sheet.setRWDH(text("RWDH").trimmed());
    sheet.setXDRQ(date("XDRQ"));
    sheet.setWPID(headerValue(QStringLiteral("WPID")).toInt());
    sheet.setGYLXID(headerValue(QStringLiteral("GYLXID")).toInt());
    sheet.setBZ(text("BZ"));
    sheet.setJLSL(number("JLSL"));
    sheet.setJLKSRQ(date("JLKSRQ"));
    sheet.setJLJSRQ(date("JLJSRQ"));
    sheet.setjltlsl(number("jltlsl"));
    // zdy takes the current operator's name, or an empty text when no operator is set.
    sheet.setzdy(CurrentOperator ? CurrentOperator->kh_xm() : QString());
    sheet.setsjksrq(date("sjksrq"));
    sheet.setsjwgrq(date("sjwgrq"));
    sheet.setscph(text("scph").trimmed());
    sheet.setdywpid(headerValue(QStringLiteral("dywpid")).toInt());
    sheet.setclyl(number("clyl"));
    // If this check throws, Save is never reached and nothing is stored.
    sheet.CheckNotCompleted();
    sheet.Save();
}

void Tfrm_scrwddj::BitBtn1Click()
{
    if (!postHeader())
        return;
    // The stored jltlsl then always matches JLSL × clyl, even without Enter in the quantity box.
    RecomputeFeed();
    // Both are taken before storing because the clash check after a failure needs the number as it
    // was sent.
    const bool wasNew = isNewMode();
    const QString number = headerValue(QStringLiteral("RWDH")).toString().trimmed();
    int id = sheetId_;
    // The lines come from the route in the same transaction as the sheet: a failure half way
    // leaves neither a sheet without its route nor a route half made.
    const bool ok = RunScreenCommand([&] {
        DbLinkSlot<Sheet> sheet(&tdblink::SC_RWD);
        storeInto(*sheet);
        // The ID is read before the lines are generated, so a new sheet's ID is known for the
        // re-read below.
        id = sheet->ID();
        sheet->GenerateLinesFromRoute();
    });
    if (!ok) {
        // Another client may have taken the number: draw a fresh one, so that pressing
        // "确定更改" again stores the sheet.
        Guarded([&] {
            Db& db = Adoc();
            // For a new sheet, any stored row with the same number is a clash; for example an
            // existing "RWDH" equal to the typed one counts 1 and a new number is drawn. For a
            // stored sheet the count is 0 while the number equals loadedRwdh_, so an unchanged
            // number is kept.
            const int clashes =
                wasNew ? db.scalar(QStringLiteral("select count(*) from SC_RWD where RWDH=?"), {number}).toInt()
                       : db.scalar(QStringLiteral("select count(*) from SC_RWD where RWDH=? and RWDH<>?"), {number, loadedRwdh_})
                             .toInt();
            if (clashes > 0) {
                dt_rwd_->setValue(QStringLiteral("RWDH"), NextDocumentNumber(db, QStringLiteral("RWDH"), 3));
                dt_rwd_->post();
            }
        });
        return;
    }
    // Unfinished sheets for the same item are counted. More than one, which includes this sheet,
    // adds the duplicate warning to the message.
    int open = 0;
    Guarded([&] {
        open = Adoc()
                   .scalar(QStringLiteral("select count(*) from SC_RWD where WPID=? and coalesce(wgzt,0)=0"),
                           {headerValue(QStringLiteral("WPID")).toInt()})
                   .toInt();
    });
    Info((open > 1 ? QStringLiteral("已经产生了，重复的记录数 ,") : QString()) + QStringLiteral("保存成功!!!"), kTip);
    // From here on the dialog works on the stored sheet. openData also shows the lines that were
    // just made from the route.
    sheetId_ = id;
    Guarded([&] { openData(id); });
}

// Stores the header like BitBtn1Click does, but makes no lines from the route, shows no message
// and draws no new number on failure. The line buttons use it so that a new sheet has an ID before
// a line refers to it.
bool Tfrm_scrwddj::storeHeaderSilently()
{
    if (!postHeader())
        return false;
    int id = sheetId_;
    const bool ok = RunScreenCommand([&] {
        DbLinkSlot<Sheet> sheet(&tdblink::SC_RWD);
        storeInto(*sheet);
        id = sheet->ID();
    });
    if (!ok)
        return false;
    sheetId_ = id;
    return Guarded([&] { openData(id); });
}

// ---- lines

Tfrm_scrwdgx::NewLine Tfrm_scrwddj::NewLineProposal()
{
    Tfrm_scrwdgx::NewLine line;
    Db& db = Adoc();
    line.sheetId = sheetId_;
    line.rwdh = headerValue(QStringLiteral("RWDH")).toString().trimmed();
    line.wpid = headerValue(QStringLiteral("WPID")).toInt();
    line.wp_no = headerValue(QStringLiteral("wp_no")).toString();
    line.wp_mc = headerValue(QStringLiteral("wp_mc")).toString();
    line.wp_xh = headerValue(QStringLiteral("wp_xh")).toString();
    line.wp_gg = headerValue(QStringLiteral("wp_gg")).toString();
    line.jlsl = toNumber(headerValue(QStringLiteral("JLSL")));
    line.jlksrq = toDate(headerValue(QStringLiteral("JLKSRQ")));
    line.jlwgrq = toDate(headerValue(QStringLiteral("JLJSRQ")));
    line.jltlsl = toNumber(headerValue(QStringLiteral("jltlsl")));
    line.xdrq = toDate(headerValue(QStringLiteral("XDRQ")));

    // The next sequence number is one past the highest one stored. For example lines up to
    // sub_jgxh 3 give 4, and route step gy_xh 4 is looked up.
    QSqlQuery q = db.exec(QStringLiteral("select count(*), coalesce(max(sub_jgxh),0) from SC_RWDSUB where SUB_FID=?"), {sheetId_});
    q.next();
    const int lines = q.value(0).toInt();
    const int last = q.value(1).toInt();
    q.finish();
    line.jgxh = last + 1;
    // The route step after the last line is proposed; none when the route has no such step.
    if (lines > 0) {
        // When the route has several rows for this step, the one with the lowest ID is taken.
        const QVariant code = db.scalar(QStringLiteral("select GY_GXBH from JC_GXGY where GY_fID=? and gy_xh=? order by ID limit 1"),
                                        {headerValue(QStringLiteral("GYLXID")).toInt(), last + 1});
        if (code.isValid() && !code.isNull()) {
            QSqlQuery p = db.exec(QStringLiteral("select GXBH, GXMC from JC_GXINFO where GXBH=?"), {code.toString()});
            if (p.next()) {
                line.gxbh = p.value(0).toString();
                line.gxmc = p.value(1).toString();
            }
            p.finish();
        }
    }
    return line;
}

void Tfrm_scrwddj::BitBtn2Click()
{
    // A new sheet must be stored first, because the line refers to sheetId_.
    if (!storeHeaderSilently())
        return;
    Tfrm_scrwdgx::NewLine line;
    if (!Guarded([&] { line = NewLineProposal(); }))
        return;
    if (Tfrm_scrwdgx::OpenNew(this, line))
        reloadLines();
}

void Tfrm_scrwddj::BitBtn3Click()
{
    // Read before storing, because openData reopens the lines and moves the cursor; the line is
    // located again afterwards.
    const int remembered = currentLineId();
    if (!storeHeaderSilently())
        return;
    if (dt_rwdsub_->isEmpty())
        return;
    if (remembered > 0)
        dt_rwdsub_->locate(QStringLiteral("ID"), remembered);
    const int id = currentLineId();
    if (Tfrm_scrwdgx::OpenStored(this, id, false))
        reloadLines(id);
}

void Tfrm_scrwddj::BitBtn7Click()
{
    const int id = currentLineId();
    if (id <= 0)
        return;
    // Opened for viewing only. The lines are still read again when the viewer reports a change.
    if (Tfrm_scrwdgx::OpenStored(this, id, true))
        reloadLines(id);
}

void Tfrm_scrwddj::BitBtn4Click()
{
    const int id = currentLineId();
    if (id <= 0)
        return;
    if (!ConfirmDelete(QStringLiteral("删除当前记录吗?")))
        return;
    int records = 0;
    if (!Guarded([&] {
            Db& db = Adoc();
            // Rows in SC_RKD and SC_LLD that refer to this line, added together. Any such row asks
            // for a second confirmation.
            records = db.scalar(QStringLiteral("select count(*) from SC_RKD where SUB_FID=?"), {id}).toInt()
                      + db.scalar(QStringLiteral("select count(*) from SC_LLD where SUB_FID=?"), {id}).toInt();
        }))
        return;
    if (records > 0 && !ConfirmDelete(QStringLiteral("当前已经有发生的记录，确认删除吗?")))
        return;
    if (!DeleteStored<Line>(&tdblink::SC_RWDSUB, id))
        return;
    Info(QStringLiteral("删除成功!!"), kTip);
    reloadLines();
}

void Tfrm_scrwddj::BitBtn5Click()
{
    // A missing operator is refused like one without the "gxsh" permission.
    if (!CurrentOperator || !CurrentOperator->HasPermission(QStringLiteral("gxsh"))) {
        Info(QStringLiteral("无工序审核权限"), kTip);
        return;
    }
    const int id = currentLineId();
    if (id <= 0)
        return;
    const bool ok = RunScreenCommand([&] {
        DbLinkSlot<Line> line(&tdblink::SC_RWDSUB);
        line->LoadById(id);
        // Finished lines (SUB_ZT not 0) are cancelled, and unfinished ones are approved.
        if (line->SUB_ZT() != 0)
            line->CancelApprove();
        else
            line->Approve();
    });
    if (!ok)
        return;
    // Reading the lines again also reads the header figures that the line's state changes.
    reloadLines(id);
    Info(QStringLiteral("设置完成!!"), kTip);
}

// ---- print and export

void Tfrm_scrwddj::PrintClick()
{
    // Pending header edits are posted first, so the printed master matches what the boxes show.
    if (postHeader())
        TemplatePrinter().preview(kTemplate, printData(dt_rwd_, grd_rwdsub_));
}

void Tfrm_scrwddj::PrintDesignClick()
{
    if (postHeader())
        TemplatePrinter().design(kTemplate, printData(dt_rwd_, grd_rwdsub_));
}

// Exports the lines grid only; the header is not part of the file.
void Tfrm_scrwddj::ExportClick() { ExportGridToExcel(grd_rwdsub_); }

} // namespace pm
