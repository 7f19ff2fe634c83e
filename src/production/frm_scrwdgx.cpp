/*
 * Edits one process line of a task sheet, together with its issue records and intake records. The
 * line row is read from SC_RWDSUB joined with its process and item; the issues come from SC_LLD
 * and the intakes from SC_RKD, both by SUB_FID. PrepareNew fills an unsaved line from a NewLine
 * proposal, and PrepareStored loads a stored line, optionally view-only; OpenNew and OpenStored
 * run either one modally. The save button, and UnsavedGuard through it, posts pending edits, fills
 * in defaults, then copies the line and every grid row into a PartLine for StorePartLine. The
 * print commands build template data from the same three datasets.
 */
#include "production/frm_scrwdgx.h"

#include "app/datamodule.h"
#include "app/screencommand.h"
#include "data/objects/issues.h"
#include "data/objects/partline.h"
#include "data/objects/items.h"
#include "data/objects/tasksheet.h"
#include "masterdata/frm_gxinfo.h"
#include "masterdata/frm_gxsel.h"
#include "masterdata/frm_ryinfo.h"
#include "masterdata/items_common.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/unsavedguard.h"
#include "platform/widgets/viewonly.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/gridops.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"
#include "platform/widgets/templateprint.h"
#include "production/production_common.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace pm {

namespace {

const QString kTip = QStringLiteral("提示");
// Opening this with -1 gives the joined column set with no row, so a new line can be appended and
// still carry GXMC and the wp_ fields. Because b.* brings its own GXBH, the process code is
// written to both SUB_GXBH and GXBH wherever it changes.
const QString kLineSql = QStringLiteral(
    "select a.*,b.*,c.wp_no,c.wp_mc,c.wp_xh,c.wp_gg from SC_RWDSUB a left join JC_GXINFO b on a.SUB_GXBH = b.GXBH "
    "left join JC_WPINFO c on a.sub_wpid = c.ID where a.ID=?");
// Template names handed to TemplatePrinter; each is used both for its preview command and for its
// design command.
const QString kFillInTemplate = QStringLiteral("部件加工卡套打");
const QString kCardTemplate = QStringLiteral("部件加工卡打印");
const QString kSheetTemplate = QStringLiteral("部件生产单");

// Quantities print and show without trailing zeros.
QString numText(double v) { return QString::number(roundTo(v, 4), 'g', 15); }

// Gives the month or the day as a plain number without padding, so month 3 gives "3" and not "03".
// An invalid date gives an empty string, so a missing date prints as blank.
QString dayPart(const QDate& d, bool month)
{
    if (!d.isValid())
        return {};
    return QString::number(month ? d.month() : d.day());
}

// The part and its plan, as the fill-in sheet and the process card both print them.
void insertPartVars(QVariantMap& v, const DataSet& l)
{
    // The product group comes from a separate query on the line's item. If that query fails inside
    // Guarded, the group stays empty and the other variables are still inserted.
    QString group;
    Guarded([&] {
        group = Adoc().scalar(QStringLiteral("select wp_cplb from JC_WPINFO where ID=?"), {l.asInt(QStringLiteral("sub_wpid"))}).toString();
    });
    v.insert(QStringLiteral("产品归属"), group);
    v.insert(QStringLiteral("部件名称"), l.asString(QStringLiteral("wp_mc")));
    v.insert(QStringLiteral("图号"), l.asString(QStringLiteral("wp_xh")));
    v.insert(QStringLiteral("材料及规格"), l.asString(QStringLiteral("wp_gg")));
    v.insert(QStringLiteral("工艺"), l.asString(QStringLiteral("GXMC")));
    // The plan quantity goes through numText: 12.50000 is rounded to four places and printed with
    // 'g' as "12.5".
    v.insert(QStringLiteral("计划数量"), numText(toNumber(l.value(QStringLiteral("SUB_JLSL")))));
}

// Makes a named line edit. Read-only boxes go through items::ShowOnly, and these hold values the
// user changes only by picking, or not at all.
QLineEdit* lineEdit(QWidget* parent, const QString& name, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (readOnly)
        items::ShowOnly(e);
    return e;
}

// Display formats: kQty for quantity columns and bound quantity boxes, which shows at most four
// decimals; kDate for the date columns of the grids.
const QString kQty = QStringLiteral("0.####");
const QString kDate = QStringLiteral("yyyy-MM-dd");

} // namespace

// ---- window --------------------------------------------------------------------------------

Tfrm_scrwdgx::Tfrm_scrwdgx(QWidget* parent)
    : QDialog(parent), dt_rwdsub_(new DataSet(this)), dt_lyd_(new DataSet(this)), dt_rkd_(new DataSet(this)),
      dt_djinfo_(new DataSet(this)), binding_(new FieldBinding(dt_rwdsub_, this))
{
    setObjectName(QStringLiteral("Tfrm_scrwdgx"));
    setWindowTitle(QStringLiteral("部件生产单"));
    dt_rwdsub_->setObjectName(QStringLiteral("dt_rwdsub"));
    dt_lyd_->setObjectName(QStringLiteral("dt_lyd"));
    dt_rkd_->setObjectName(QStringLiteral("dt_rkd"));
    dt_djinfo_->setObjectName(QStringLiteral("dt_djinfo"));
    // The eight print-detail columns: three for an issue (date, person, quantity), then five for
    // an intake (date, person, good, reusable, material return). fillPrintRows builds each row in
    // this same order.
    dt_djinfo_->setColumns({QStringLiteral("flrq"), QStringLiteral("llr"), QStringLiteral("llsl"), QStringLiteral("rkrq"),
                            QStringLiteral("rky"), QStringLiteral("zpsl"), QStringLiteral("hypsl"), QStringLiteral("cztksl")});
    // A value the binding will not accept from a box is reported through ShowError.
    connect(binding_, &FieldBinding::refused, this, &ShowError);

    // ---- the line
    auto* head = new QGroupBox(this);
    head->setObjectName(QStringLiteral("pnl_line"));
    auto* g = new QGridLayout(head);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    auto label = [&](const QString& text, int row, int column) {
        auto* l = new QLabel(text, head);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(l, row, column);
    };
    // A caption and its box to the right of it.
    auto field = [&](const QString& text, QWidget* box, int row, int column) {
        label(text, row, column);
        g->addWidget(box, row, column + 1);
    };

    // The sheet number, the item fields, the process name, the plan quantity and the operator are
    // read-only here; the process changes only through ChooseProcess.
    auto* rwdh = lineEdit(head, QStringLiteral("SUB_RWDH"), true);
    auto* xdrq = new DateEdit(head, false);
    xdrq->setObjectName(QStringLiteral("sub_xdrq"));
    auto* jgxh = lineEdit(head, QStringLiteral("sub_jgxh"), false);
    auto* bjh = lineEdit(head, QStringLiteral("sub_bjh"), true);
    bjh->setToolTip(QStringLiteral("同一工序在本任务单中的重复次数"));
    auto* wpmc = lineEdit(head, QStringLiteral("wp_mc"), true);
    auto* wpxh = lineEdit(head, QStringLiteral("wp_xh"), true);
    auto* wpgg = lineEdit(head, QStringLiteral("wp_gg"), true);
    gxmc_ = lineEdit(head, QStringLiteral("GXMC"), true);
    gxmc_->setFocusPolicy(Qt::StrongFocus);   // Enter here chooses the process
    auto* gxBtn = new QPushButton(QStringLiteral("..."), head);
    gxBtn->setObjectName(QStringLiteral("btn_gx"));
    gxBtn->setFixedWidth(28);
    gxBtn->setAutoDefault(false);
    gxBtn->setFocusPolicy(Qt::NoFocus);
    auto* jlsl = lineEdit(head, QStringLiteral("SUB_JLSL"), true);
    auto* jltlsl = lineEdit(head, QStringLiteral("sub_jltlsl"), false);
    auto* jlksrq = new DateEdit(head, false);
    jlksrq->setObjectName(QStringLiteral("SUB_JLKSRQ"));
    auto* jlwgrq = new DateEdit(head, false);
    jlwgrq->setObjectName(QStringLiteral("SUB_JLWGRQ"));
    jsfs_ = new QComboBox(head);
    jsfs_->setObjectName(QStringLiteral("SUB_JSFS"));
    // The item data 0 and 1 are the codes stored in SUB_JSFS through the ByCode binding, so 计件
    // stores 0 and 计时 stores 1.
    jsfs_->addItem(QStringLiteral("计件"), 0);
    jsfs_->addItem(QStringLiteral("计时"), 1);
    auto* jsksrq = new DateEdit(head, true);
    jsksrq->setObjectName(QStringLiteral("SUB_JSKSRQ"));
    auto* jsjsrq = new DateEdit(head, true);
    jsjsrq->setObjectName(QStringLiteral("SUB_JSJSRQ"));
    auto* whf = new QCheckBox(QStringLiteral("委外否"), head);
    whf->setObjectName(QStringLiteral("SUB_WHF"));
    auto* endgx = new QCheckBox(QStringLiteral("完工部件"), head);
    endgx->setObjectName(QStringLiteral("sub_endgx"));
    auto* lrgz = lineEdit(head, QStringLiteral("sub_lrgz"), false);
    auto* jqbl = lineEdit(head, QStringLiteral("sub_jqbl"), false);
    // The quota is a label, not a bound field. refreshQuota fills it, and store() reads its text
    // back as the quota.
    quota_ = new QLabel(head);
    quota_->setObjectName(QStringLiteral("lbl_jqde"));
    quota_->setMinimumWidth(60);
    auto* czy = lineEdit(head, QStringLiteral("sub_czy"), true);

    // Four pairs of caption and editor per row.
    field(QStringLiteral("生产任务单号："), rwdh, 0, 0);
    field(QStringLiteral("下达日期："), xdrq, 0, 2);
    // The sequence cell holds two boxes in one grid cell, with jgxh taking three parts of the
    // width and bjh one.
    label(QStringLiteral("序    号："), 0, 4);
    auto* seq = new QHBoxLayout;
    seq->setSpacing(4);
    seq->addWidget(jgxh, 3);
    seq->addWidget(bjh, 1);
    g->addLayout(seq, 0, 5);

    field(QStringLiteral("部件名称："), wpmc, 1, 0);
    field(QStringLiteral("图号："), wpxh, 1, 2);
    field(QStringLiteral("材料及规格："), wpgg, 1, 4);

    label(QStringLiteral("工序名称："), 2, 0);
    auto* gx = new QHBoxLayout;
    gx->setSpacing(2);
    gx->addWidget(gxmc_);
    gx->addWidget(gxBtn);
    g->addLayout(gx, 2, 1);
    field(QStringLiteral("计划数量："), jlsl, 2, 2);
    field(QStringLiteral("计划投料量："), jltlsl, 2, 4);

    field(QStringLiteral("计划开始日期："), jlksrq, 3, 0);
    field(QStringLiteral("计划完成日期："), jlwgrq, 3, 2);
    field(QStringLiteral("结算方式："), jsfs_, 3, 4);

    field(QStringLiteral("实际开始日期："), jsksrq, 4, 0);
    field(QStringLiteral("实际结束日期："), jsjsrq, 4, 2);
    auto* flags = new QHBoxLayout;
    flags->addWidget(whf);
    flags->addSpacing(16);
    flags->addWidget(endgx);
    flags->addStretch();
    g->addLayout(flags, 4, 5);

    field(QStringLiteral("单件工资："), lrgz, 5, 0);
    field(QStringLiteral("计件系数："), jqbl, 5, 2);
    field(QStringLiteral("计件定额："), quota_, 5, 4);

    label(QStringLiteral("操作工："), 6, 0);
    g->addWidget(czy, 6, 1, 1, 5);
    // Only the editor columns stretch, so the caption columns keep their natural width.
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);

    binding_->bind(rwdh, QStringLiteral("SUB_RWDH"));
    binding_->bind(xdrq, QStringLiteral("sub_xdrq"));
    // The "0" format shows the sequence as a whole number.
    binding_->bind(jgxh, QStringLiteral("sub_jgxh"), QStringLiteral("0"));
    binding_->bind(bjh, QStringLiteral("sub_bjh"));
    binding_->bind(wpmc, QStringLiteral("wp_mc"));
    binding_->bind(wpxh, QStringLiteral("wp_xh"));
    binding_->bind(wpgg, QStringLiteral("wp_gg"));
    binding_->bind(gxmc_, QStringLiteral("GXMC"));
    binding_->bind(jlsl, QStringLiteral("SUB_JLSL"), kQty);
    binding_->bind(jltlsl, QStringLiteral("sub_jltlsl"), kQty);
    binding_->bind(jlksrq, QStringLiteral("SUB_JLKSRQ"));
    binding_->bind(jlwgrq, QStringLiteral("SUB_JLWGRQ"));
    binding_->bind(jsfs_, QStringLiteral("SUB_JSFS"), FieldBinding::ByCode);
    binding_->bind(jsksrq, QStringLiteral("SUB_JSKSRQ"));
    binding_->bind(jsjsrq, QStringLiteral("SUB_JSJSRQ"));
    binding_->bind(whf, QStringLiteral("SUB_WHF"));
    binding_->bind(endgx, QStringLiteral("sub_endgx"));
    binding_->bind(lrgz, QStringLiteral("sub_lrgz"), kQty);
    binding_->bind(jqbl, QStringLiteral("sub_jqbl"), kQty);
    binding_->bind(czy, QStringLiteral("sub_czy"));

    // The button and Enter in the process box both open the same picker.
    connect(gxBtn, &QPushButton::clicked, this, &Tfrm_scrwdgx::ChooseProcess);
    connect(gxmc_, &QLineEdit::returnPressed, this, &Tfrm_scrwdgx::ChooseProcess);

    // ---- issues and intakes
    buildGrids();
    auto* lydBox = new QGroupBox(QStringLiteral("领用记录"), this);
    auto* lydLay = new QVBoxLayout(lydBox);
    lydLay->setContentsMargins(4, 4, 4, 4);
    lydLay->addWidget(grd_lyd_);
    auto* rkdBox = new QGroupBox(QStringLiteral("入库记录"), this);
    auto* rkdLay = new QVBoxLayout(rkdBox);
    rkdLay->setContentsMargins(4, 4, 4, 4);
    rkdLay->addWidget(grd_rkd_);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("spl_rows"));
    split->addWidget(lydBox);
    split->addWidget(rkdBox);
    split->setStretchFactor(0, 5);
    split->setStretchFactor(1, 9);
    split->setChildrenCollapsible(false);

    // ---- commands
    auto* printBtn = new QPushButton(QStringLiteral("打印"), this);
    printBtn->setObjectName(QStringLiteral("btn_print"));
    printBtn->setAutoDefault(false);
    auto* menu = new QMenu(printBtn);
    menu->setObjectName(QStringLiteral("pm_print"));
    // The print menu table. An entry with a null handler becomes a disabled action instead of a
    // connected one.
    const struct {
        const char* name;
        const char* text;
        void (Tfrm_scrwdgx::*fn)();
    } items[] = {{"N1", "1.套打", &Tfrm_scrwdgx::PrintFillIn},      {"N2", "2.套打设计", &Tfrm_scrwdgx::DesignFillIn},
                 {"N3", "3.加工卡打印", &Tfrm_scrwdgx::PrintCard},  {"N4", "4.加工卡设计", &Tfrm_scrwdgx::DesignCard},
                 {"N5", "5.打    印", &Tfrm_scrwdgx::PrintSheet},  {"N6", "6.导出EXCEL", nullptr},
                 {"N7", "7.打印设计", &Tfrm_scrwdgx::DesignSheet}};
    for (const auto& it : items) {
        QAction* a = AddAction(menu, it.name, QString::fromUtf8(it.text));
        if (it.fn)
            connect(a, &QAction::triggered, this, it.fn);
        else
            a->setEnabled(false);   // nothing to export from here
    }
    printBtn->setMenu(menu);

    // save_ is kept as a member so that PrepareStored can hide it for view-only opening.
    save_ = new QPushButton(QStringLiteral("保存"), this);
    // The object names "Button2" and "btn_print" are the ones PrepareStored keeps enabled in
    // view-only mode, so renaming either changes what stays usable.
    save_->setObjectName(QStringLiteral("BitBtn2"));
    save_->setAutoDefault(false);
    // BitBtn2Click returns bool, so it is wrapped in a lambda for the clicked signal.
    connect(save_, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("Button2"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printBtn);
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(close);

    auto* v = new QVBoxLayout(this);
    v->addWidget(head);
    v->addWidget(split, 1);
    v->addLayout(buttons);

    // The chain visits the editable boxes in working order, ends with jltlsl, jgxh and the wage
    // fields, and then moves into the two grids.
    setTabOrder(xdrq, gxmc_);
    setTabOrder(gxmc_, jlksrq);
    setTabOrder(jlksrq, jlwgrq);
    setTabOrder(jlwgrq, jsfs_);
    setTabOrder(jsfs_, jsksrq);
    setTabOrder(jsksrq, jsjsrq);
    setTabOrder(jsjsrq, whf);
    setTabOrder(whf, endgx);
    setTabOrder(endgx, jltlsl);
    setTabOrder(jltlsl, jgxh);
    setTabOrder(jgxh, lrgz);
    setTabOrder(lrgz, jqbl);
    setTabOrder(jqbl, grd_lyd_);
    setTabOrder(grd_lyd_, grd_rkd_);
    installEnterMovesNext(this);
    resize(1200, 720);

    // The guard tracks all three datasets. Its save hook returns BitBtn2Click's result, so the
    // guard learns whether the store went through.
    UnsavedGuard* guard = UnsavedGuard::of(this);
    guard->watch(grd_lyd_);
    guard->watch(grd_rkd_);
    for (DataSet* ds : {dt_rwdsub_, dt_lyd_, dt_rkd_})
        guard->track(ds);
    guard->setSave([this] { return BitBtn2Click(); });
}

Tfrm_scrwdgx::~Tfrm_scrwdgx() = default;

void Tfrm_scrwdgx::buildGrids()
{
    grd_lyd_ = new DataGrid(this);
    grd_lyd_->setObjectName(QStringLiteral("grd_lyd"));
    QList<DataGrid::ColumnSpec> lyd{Col(QStringLiteral("SUB_FLRQ"), QStringLiteral("发料时间"), 86).format(kDate).editable(),
                                    Col(QStringLiteral("SUB_CZY"), QStringLiteral("操作员"), 84).editable(),
                                    Col(QStringLiteral("SUB_LLSL"), QStringLiteral("实发数"), 62).format(kQty).editable().sum(),
                                    Col(QStringLiteral("sub_zl"), QStringLiteral("重量"), 54).format(kQty).editable(),
                                    Col(QStringLiteral("SUB_BZ"), QStringLiteral("备注"), 90).editable()};
    // The button on the operator column opens the worker picker for this grid. The index 1 has to
    // follow SUB_CZY if the column list is reordered.
    lyd[1].onButton = [this](DataGrid& g) { ChooseWorker(&g); };
    grd_lyd_->setColumns(lyd);
    grd_lyd_->setDataSet(dt_lyd_);
    // The footer shows the caption under the first column; the columns marked sum() show their
    // totals.
    grd_lyd_->setFooterText(QStringLiteral("SUB_FLRQ"), QStringLiteral("合计"));
    setupEntryGrid(grd_lyd_, dt_lyd_, "N_lyd_delete");

    grd_rkd_ = new DataGrid(this);
    grd_rkd_->setObjectName(QStringLiteral("grd_rkd"));
    QList<DataGrid::ColumnSpec> rkd{Col(QStringLiteral("SUB_CZY"), QStringLiteral("操作员"), 84).editable(),
                                    Col(QStringLiteral("SUB_RKRQ"), QStringLiteral("入库日期"), 86).format(kDate).editable(),
                                    Col(QStringLiteral("SUB_ZPSL"), QStringLiteral("正品数量"), 62).format(kQty).editable().sum(),
                                    Col(QStringLiteral("sub_zl"), QStringLiteral("重量"), 48).format(kQty).editable(),
                                    Col(QStringLiteral("SUB_HYPSL"), QStringLiteral("回用品数量"), 72).format(kQty).editable().sum(),
                                    Col(QStringLiteral("SUB_PFSL"), QStringLiteral("报废数量"), 62).format(kQty).editable().sum(),
                                    Col(QStringLiteral("sub_cztksl"), QStringLiteral("材质退库"), 62).format(kQty).editable(),
                                    Col(QStringLiteral("sub_ljsj"), QStringLiteral("小时"), 44).format(kQty).editable().sum(),
                                    Col(QStringLiteral("sub_pfkk"), QStringLiteral("报废扣款"), 62).format(kQty).editable(),
                                    Col(QStringLiteral("sub_jqdj"), QStringLiteral("单件工资"), 66).format(kQty).hidden(),
                                    Col(QStringLiteral("sub_jqgz"), QStringLiteral("计件工资"), 70).format(QStringLiteral("0.00")).sum(),
                                    Col(QStringLiteral("SUB_BZ"), QStringLiteral("备注"), 80).editable()};
    // Here the operator is column 0, so the index differs from the issue grid.
    rkd[0].onButton = [this](DataGrid& g) { ChooseWorker(&g); };
    grd_rkd_->setColumns(rkd);
    grd_rkd_->setDataSet(dt_rkd_);
    grd_rkd_->setFooterText(QStringLiteral("SUB_CZY"), QStringLiteral("合计"));
    setupEntryGrid(grd_rkd_, dt_rkd_, "N_rkd_delete");

    // The second date and time of an issue or intake is its date at the moment it was entered.
    auto stamp = [](const QString& dateField, const QString& stampField) {
        // This runs from beforePost on every post. A row with no valid date is left alone.
        return [dateField, stampField](DataSet& ds) {
            const QDate d = toDate(ds.value(dateField));
            if (!d.isValid())
                return;
            const QDateTime was = toDateTime(ds.value(stampField));
            // A stamp is only rewritten when it is missing or its date no longer matches. For
            // example, re-posting a row with an unchanged date keeps the first stamp, while
            // changing the date re-stamps it with the new date and the server's current time.
            if (!was.isValid() || was.date() != d)
                ds.setValue(stampField, QDateTime(d, Adoc().serverNow().time()));
        };
    };
    // Both entry datasets get the same rule, each with its own date field and stamp field.
    dt_lyd_->beforePost = stamp(QStringLiteral("SUB_FLRQ"), QStringLiteral("sub_flrq1"));
    dt_rkd_->beforePost = stamp(QStringLiteral("SUB_RKRQ"), QStringLiteral("sub_rkrq1"));
}

// Sets up the behaviour shared by both entry grids: refusals shown, a delete action in the context
// menu, row appending through eventFilter, and a worker look-up when a name is typed.
void Tfrm_scrwdgx::setupEntryGrid(DataGrid* grid, DataSet* ds, const char* deleteName)
{
    ShowRefusals(grid);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->installEventFilter(this);

    // "删除" takes the row off the grid; the database follows at the next "保存".
    QAction* del = AddAction(grid, deleteName, QStringLiteral("删除"));
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(del, &QAction::triggered, this, [ds] {
        // A closed or empty dataset has nothing to delete.
        if (!ds->isOpen() || ds->isEmpty())
            return;
        Guarded([ds] {
            // A row still being inserted is just discarded, without asking for confirmation.
            if (ds->state() == DataSet::Insert) {
                ds->cancel();
                return;
            }
            if (!ConfirmDelete())
                return;
            // Pending edits of the current row are cancelled first, so the remove acts on a row in
            // browse state.
            ds->cancel();
            ds->remove();
        });
    });

    // A name typed into "操作员" is looked up in the person list, filtered by what was typed.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, grid, ds](const QModelIndex& cur) {
        // Remembers the name in the operator cell when it becomes current, so that a later commit
        // can tell whether it changed.
        if (cur.isValid() && cur.column() == grid->columnOf(QStringLiteral("SUB_CZY")) && cur.row() < ds->recordCount())
            workerBefore_[grid] = displayText(ds->value(cur.row(), QStringLiteral("SUB_CZY"))).trimmed();
    });
    connect(grid->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this, grid, ds](QWidget*) {
        const QModelIndex cur = grid->currentIndex();
        if (!cur.isValid() || cur.column() != grid->columnOf(QStringLiteral("SUB_CZY")) || cur.row() >= ds->recordCount())
            return;
        const QString typed = displayText(ds->value(cur.row(), QStringLiteral("SUB_CZY"))).trimmed();
        // An empty name or an unchanged one opens no picker. For example, Enter over an untouched
        // name just moves on.
        if (typed.isEmpty() || typed == workerBefore_.value(grid))
            return;
        // The name is recorded before the picker is scheduled, so a second commit of the same text
        // does not open it again.
        workerBefore_[grid] = typed;
        const int row = cur.row();
        // After the editor has closed and Enter has moved on.
        QTimer::singleShot(0, this, [this, grid, row, typed] { pickWorker(grid, row, typed, true); });
    });
}

// Only the two entry grids get the extra handling. An unopened dataset or a read-only grid passes
// every event through untouched.
bool Tfrm_scrwdgx::eventFilter(QObject* watched, QEvent* event)
{
    auto* grid = qobject_cast<DataGrid*>(watched);
    if (!grid || (grid != grd_lyd_ && grid != grd_rkd_))
        return QDialog::eventFilter(watched, event);
    DataSet* ds = grid->dataSet();
    if (!ds || !ds->isOpen() || grid->isReadOnly())
        return false;
    // Finds the first editable column for the caret of a new row, falling back to column 0.
    auto firstEditable = [grid] {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->isColumnEditable(c))
                return c;
        return 0;
    };
    auto appendRow = [&] {
        Guarded([&] {
            ds->append();
            grid->setCurrentColumn(firstEditable());
        });
    };
    if (event->type() == QEvent::FocusIn && ds->isEmpty()) {
        // An empty grid offers its first row to type into.
        appendRow();
        // Returns false so the focus change itself still happens after the row is added.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {   // an open cell editor takes its own keys
        auto* k = static_cast<QKeyEvent*>(event);
        // recNo equals recordCount only on the last row, so this is true on the last row or when
        // there are no rows.
        const bool onLast = ds->isEmpty() || ds->recNo() == ds->recordCount();
        // Insert always appends. Down appends only from the last row and not while a new row is
        // already pending, so pressing Down repeatedly does not stack empty rows. The key is
        // consumed in both cases.
        if (k->modifiers() == Qt::NoModifier
            && (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && onLast && ds->state() != DataSet::Insert))) {
            appendRow();
            return true;
        }
    }
    return false;
}

// ---- opening -------------------------------------------------------------------------------

void Tfrm_scrwdgx::openRows(int lineId)
{
    // Rows are ordered by ID, so they show in the order they were stored. A new line calls this
    // with -1, since its rows do not exist yet.
    dt_lyd_->open(Adoc(), QStringLiteral("select * from SC_LLD where SUB_FID=? order by ID"), {lineId});
    dt_rkd_->open(Adoc(), QStringLiteral("select * from SC_RKD where SUB_FID=? order by ID"), {lineId});
}

bool Tfrm_scrwdgx::PrepareNew(const NewLine& line)
{
    // tag_ 0 marks a new line, and store() then sends id 0.
    tag_ = 0;
    const bool ok = Guarded([&] {
        // -1 matches no row. It is opened only for the column shape, and the single row is
        // appended below.
        dt_rwdsub_->open(Adoc(), kLineSql, {-1});
        dt_rwdsub_->append();
        // The process code goes to both SUB_GXBH and the joined GXBH. The settlement starts at 0,
        // which is 计件 in the combo, and an invalid order date is stored as null.
        const QList<QPair<QString, QVariant>> values{
            {QStringLiteral("sub_jgxh"), line.jgxh},        {QStringLiteral("SUB_GXBH"), line.gxbh},
            {QStringLiteral("GXBH"), line.gxbh},            {QStringLiteral("GXMC"), line.gxmc},
            {QStringLiteral("SUB_FID"), line.sheetId},      {QStringLiteral("SUB_RWDH"), line.rwdh},
            {QStringLiteral("sub_wpid"), line.wpid},        {QStringLiteral("wp_no"), line.wp_no},
            {QStringLiteral("wp_mc"), line.wp_mc},          {QStringLiteral("wp_xh"), line.wp_xh},
            {QStringLiteral("wp_gg"), line.wp_gg},          {QStringLiteral("SUB_JLSL"), line.jlsl},
            {QStringLiteral("SUB_JLKSRQ"), line.jlksrq},    {QStringLiteral("SUB_JLWGRQ"), line.jlwgrq},
            {QStringLiteral("sub_jltlsl"), line.jltlsl},    {QStringLiteral("SUB_JSFS"), 0},
            {QStringLiteral("SUB_ZT"), 0},                  {QStringLiteral("sub_endgx"), 0},
            {QStringLiteral("SUB_WHF"), 0},                 {QStringLiteral("sub_xdrq"), line.xdrq.isValid() ? QVariant(line.xdrq) : QVariant()}};
        for (const auto& [field, value] : values)
            dt_rwdsub_->setValue(field, value);
        // The row is posted so it sits in browse state before the binding reads it.
        dt_rwdsub_->post();
        openRows(-1);
    });
    // The binding and quota are refreshed even when the open failed, so the boxes match whatever
    // the dataset holds; the caller gets ok.
    binding_->refresh();
    refreshQuota();
    // Without this, the values filled in above would count as unsaved changes when the window is
    // closed.
    UnsavedGuard::of(this)->markClean();
    return ok;
}

bool Tfrm_scrwdgx::PrepareStored(int lineId, bool readOnly)
{
    // tag_ 1 makes store() send the row's own ID, so the stored line is updated rather than added.
    tag_ = 1;
    readOnly_ = readOnly;
    save_->setVisible(!readOnly);
    const bool ok = Guarded([&] {
        dt_rwdsub_->open(Adoc(), kLineSql, {lineId});
        openRows(lineId);
    });
    binding_->refresh();
    refreshQuota();
    UnsavedGuard::of(this)->markClean();
    if (readOnly) {
        // The list ends with nullptr. The names are the close button and the print button, so in
        // view-only mode only closing and printing stay usable.
        static const char* const keep[] = {"Button2", "btn_print", nullptr};
        MakeViewOnly(this, keep);
    }
    return ok;
}

bool Tfrm_scrwdgx::OpenNew(QWidget* parent, const NewLine& line)
{
    // A line that cannot be read is not shown: the error was.
    Tfrm_scrwdgx f(parent);
    // This returns true only when the dialog was accepted, which BitBtn2Click does after a
    // successful store.
    return f.PrepareNew(line) && ExecModal(&f) == QDialog::Accepted;
}

bool Tfrm_scrwdgx::OpenStored(QWidget* parent, int lineId, bool readOnly)
{
    Tfrm_scrwdgx f(parent);
    return f.PrepareStored(lineId, readOnly) && ExecModal(&f) == QDialog::Accepted;
}

// ---- quota, process and worker -------------------------------------------------------------

QString Tfrm_scrwdgx::quotaText() const { return quota_->text(); }

// Looks up the first quota row by AUTOID for the line's item and process. When there is no row or
// its value is null, the label is blank; otherwise, for example, 2.50 shows as "2.5".
void Tfrm_scrwdgx::refreshQuota()
{
    QString text;
    Guarded([&] {
        if (!dt_rwdsub_->isOpen() || dt_rwdsub_->isEmpty())
            return;
        const QVariant v = Adoc().scalar(QStringLiteral("select DJJE from JC_GXDEINFO where WPID=? and GXBH=? order by AUTOID limit 1"),
                                         {dt_rwdsub_->asInt(QStringLiteral("sub_wpid")),
                                          dt_rwdsub_->asString(QStringLiteral("SUB_GXBH"))});
        if (v.isValid() && !v.isNull())
            text = numText(toNumber(v));
    });
    quota_->setText(text);
}

void Tfrm_scrwdgx::ChooseProcess()
{
    if (!dt_rwdsub_->isOpen() || dt_rwdsub_->isEmpty())
        return;
    Guarded([&] {
        // The route is the one stored on the sheet header that owns this line.
        const int route = Adoc()
                              .scalar(QStringLiteral("select GYLXID from SC_RWD where ID=?"),
                                      {dt_rwdsub_->asInt(QStringLiteral("SUB_FID"))})
                              .toInt();
        const int steps = Adoc()
                              .scalar(QStringLiteral("select count(*) from JC_GXGY a left join JC_GXINFO b on a.GY_GXBH=b.GXBH "
                                                     "where a.GY_fID=?"),
                                      {route})
                              .toInt();
        // A route with steps offers only its own processes, while an empty or missing route offers
        // the whole process list. A cancelled picker returns no value and changes nothing.
        const std::optional<QVariantMap> p = steps > 0 ? Tfrm_gxsel::Pick(this, route) : Tfrm_gxinfo::Pick(this);
        if (!p)
            return;
        const QString code = p->value(QStringLiteral("GXBH")).toString();
        dt_rwdsub_->setValue(QStringLiteral("SUB_GXBH"), code);
        dt_rwdsub_->setValue(QStringLiteral("GXBH"), code);
        dt_rwdsub_->setValue(QStringLiteral("GXMC"), p->value(QStringLiteral("GXMC")));
        // The line is posted so the new process code is in place before refreshQuota queries it.
        dt_rwdsub_->post();
    });
    // The quota shown (and stored as the piece wage when none is entered) follows the process.
    refreshQuota();
}

// Called from the operator column's button. An empty grid first gets a row to hold the name.
void Tfrm_scrwdgx::ChooseWorker(DataGrid* grid)
{
    DataSet* ds = grid ? grid->dataSet() : nullptr;
    if (!ds || !ds->isOpen())
        return;
    if (ds->isEmpty())
        Guarded([ds] { ds->append(); });
    // The append can fail inside Guarded, so emptiness is checked again.
    if (ds->isEmpty())
        return;
    pickWorker(grid, ds->currentRow(), displayText(ds->value(QStringLiteral("SUB_CZY"))).trimmed(), false);
}

void Tfrm_scrwdgx::pickWorker(DataGrid* grid, int row, const QString& text, bool typed)
{
    DataSet* ds = grid->dataSet();
    // An outsourced line picks from outside units instead of workers.
    const bool outsourced = dt_rwdsub_->isOpen() && !dt_rwdsub_->isEmpty() && dt_rwdsub_->asBool(QStringLiteral("SUB_WHF"));
    const std::optional<QVariantMap> p =
        Tfrm_ryinfo::Pick(this, outsourced ? Tfrm_ryinfo::OutsideUnits : Tfrm_ryinfo::Workers, text);
    // The row is checked again after the modal picker, since the dataset can change while the
    // picker is open.
    if (!p || !ds->isOpen() || row < 0 || row >= ds->recordCount())
        return;
    const QString name = p->value(QStringLiteral("ryxm")).toString();
    Guarded([&] {
        if (ds->currentRow() != row)
            ds->moveTo(row);
        ds->setValue(QStringLiteral("SUB_CZY"), name);
        // A typed name leaves the row in edit so the entry can carry on, while a name chosen with
        // the button is posted at once.
        if (!typed)
            ds->post();
    });
    // Recording the chosen name stops the commit of that same name from opening the picker a
    // second time.
    workerBefore_[grid] = name;
}

// ---- storing -------------------------------------------------------------------------------

bool Tfrm_scrwdgx::postAll()
{
    // A cell still being typed in an entry grid counts as entered.
    return Guarded([this] {
               // checkBrowseMode posts or settles the pending line edits. Because of the && chain,
               // a failure here stops the grids from being posted.
               if (dt_rwdsub_->isOpen())
                   dt_rwdsub_->checkBrowseMode();
           })
           && PostPending(grd_lyd_) && PostPending(grd_rkd_);
}

bool Tfrm_scrwdgx::BitBtn2Click()
{
    if (readOnly_)   // "查看"
        return false;
    // Nothing is stored when a pending edit was refused or there is no line.
    if (!postAll() || !dt_rwdsub_->isOpen() || dt_rwdsub_->isEmpty())
        return false;

    // A coefficient that rounds to nothing (halves to even) counts as 1.
    const bool prepared = Guarded([this] {
        // nearbyint rounds to nearest with ties to even. So 0.4 and 0.5 both become 0 and the
        // coefficient is set to 1, while 1.5 rounds to 2 and is kept as 1.5.
        if (std::nearbyint(toNumber(dt_rwdsub_->value(QStringLiteral("sub_jqbl")))) == 0) {
            dt_rwdsub_->setValue(QStringLiteral("sub_jqbl"), 1.0);
            dt_rwdsub_->post();
        }
        const QString code = dt_rwdsub_->asString(QStringLiteral("SUB_GXBH")).trimmed();
        if (code.isEmpty())
            Info(QStringLiteral("工序编号不能为空!!!"), kTip);   // the line's own check stops the store

        // The last step of the item's own route finishes the part.
        if (!dt_rwdsub_->asBool(QStringLiteral("sub_endgx")) && !code.isEmpty()) {
            TJC_WPINFO item(Adoc());
            item.LoadById(dt_rwdsub_->asInt(QStringLiteral("sub_wpid")));
            // The item is loaded by the line's sub_wpid. A missing item leaves the flag unchanged.
            if (item.Found && item.LastRouteProcess().trimmed() == code) {
                dt_rwdsub_->setValue(QStringLiteral("sub_endgx"), 1);
                dt_rwdsub_->post();
            }
        }
    });
    // A failure while preparing stops the save before anything is stored.
    if (!prepared)
        return false;

    // store() runs inside RunScreenCommand; a false result means it reported a failure, and the
    // dialog stays open.
    if (!RunScreenCommand([this] { store(); }))
        return false;
    Info(QStringLiteral("保存成功!!!"), kTip);
    // Accepting is what makes OpenNew and OpenStored return true.
    accept();
    return true;
}

// Copies the line and every issue and intake row into one PartLine and hands it to StorePartLine;
// nothing is written to the database from here directly. The id is 0 for a new line.
void Tfrm_scrwdgx::store()
{
    const DataSet& l = *dt_rwdsub_;
    PartLine in;
    in.id = tag_ == 1 ? l.asInt(QStringLiteral("ID")) : 0;
    in.sheetId = l.asInt(QStringLiteral("SUB_FID"));
    in.process = l.asString(QStringLiteral("SUB_GXBH"));
    in.planStart = toDate(l.value(QStringLiteral("SUB_JLKSRQ")));
    in.planEnd = toDate(l.value(QStringLiteral("SUB_JLWGRQ")));
    in.planQty = toNumber(l.value(QStringLiteral("SUB_JLSL")));
    in.note = l.asString(QStringLiteral("SUB_BZ"));
    in.state = l.asInt(QStringLiteral("SUB_ZT"));
    in.outsourced = l.asBool(QStringLiteral("SUB_WHF"));
    in.settlement = l.asInt(QStringLiteral("SUB_JSFS"));
    in.started = toDateTime(l.value(QStringLiteral("SUB_JSKSRQ")));
    in.ended = toDateTime(l.value(QStringLiteral("SUB_JSJSRQ")));
    in.orderDate = toDate(l.value(QStringLiteral("sub_xdrq")));
    in.plannedInput = toNumber(l.value(QStringLiteral("sub_jltlsl")));
    in.seq = l.asInt(QStringLiteral("sub_jgxh"));
    in.manualWage = toNumber(l.value(QStringLiteral("sub_lrgz")));
    in.quota = toNumber(quota_->text()); // the quota as shown; blank counts as 0
    in.coefficient = toNumber(l.value(QStringLiteral("sub_jqbl")));
    in.lastProcess = l.asBool(QStringLiteral("sub_endgx"));

    // Each issue row goes in as a brace list of worker, date, quantity, note, weight, wh_fid and
    // second stamp, in dataset order.
    for (int r = 0; r < dt_lyd_->recordCount(); ++r) {
        auto v = [&](const char* f) { return dt_lyd_->value(r, QString::fromLatin1(f)); };
        in.issues.push_back({displayText(v("SUB_CZY")), toDate(v("SUB_FLRQ")), toNumber(v("SUB_LLSL")), displayText(v("SUB_BZ")),
                             toNumber(v("sub_zl")), v("wh_fid").toInt(), toDateTime(v("sub_flrq1"))});
    }
    for (int r = 0; r < dt_rkd_->recordCount(); ++r) {
        auto v = [&](const char* f) { return dt_rkd_->value(r, QString::fromLatin1(f)); };
        PartIntake i;
        // A row not yet stored has a null ID and is sent as 0.
        i.id = v("ID").isNull() ? 0 : v("ID").toInt();
        i.worker = displayText(v("SUB_CZY"));
        i.date = toDate(v("SUB_RKRQ"));
        i.good = toNumber(v("SUB_ZPSL"));
        i.reusable = toNumber(v("SUB_HYPSL"));
        i.scrap = toNumber(v("SUB_PFSL"));
        i.materialReturn = toNumber(v("sub_cztksl"));
        i.note = displayText(v("SUB_BZ"));
        i.secondDate = toDateTime(v("sub_rkrq1"));
        i.hours = toNumber(v("sub_ljsj"));
        i.weight = toNumber(v("sub_zl"));
        // The rate comes from the hidden sub_jqdj column, which has no editor on the grid.
        i.rate = toNumber(v("sub_jqdj"));
        i.scrapDeduction = toNumber(v("sub_pfkk"));
        in.intakes.push_back(i);
    }
    StorePartLine(Adoc(), production::OperatorSettings(), in);
}

// ---- prints --------------------------------------------------------------------------------

QString Tfrm_scrwdgx::settlementText() const { return jsfs_->currentText(); }

// postAll runs first so that values still being typed are printed. No line gives empty data. The
// issue and intake variables come from the current row of each dataset, not from the first row.
TemplateData Tfrm_scrwdgx::fillInData()
{
    TemplateData data;
    postAll();
    DataSet& l = *dt_rwdsub_;
    if (!l.isOpen() || l.isEmpty())
        return data;
    QVariantMap& v = data.vars;
    const QDate xdrq = toDate(l.value(QStringLiteral("sub_xdrq")));
    const QDate wgrq = toDate(l.value(QStringLiteral("SUB_JLWGRQ")));
    v.insert(QStringLiteral("下达月"), dayPart(xdrq, true));
    v.insert(QStringLiteral("下达日"), dayPart(xdrq, false));
    insertPartVars(v, l);
    v.insert(QStringLiteral("计划完成月"), dayPart(wgrq, true));
    v.insert(QStringLiteral("计划完成日"), dayPart(wgrq, false));
    if (!dt_lyd_->isEmpty()) {
        const QDate d = toDate(dt_lyd_->value(QStringLiteral("SUB_FLRQ")));
        v.insert(QStringLiteral("发料时间月"), dayPart(d, true));
        v.insert(QStringLiteral("发料时间日"), dayPart(d, false));
        v.insert(QStringLiteral("领料人"), dt_lyd_->asString(QStringLiteral("SUB_CZY")));
        v.insert(QStringLiteral("实发数"), numText(toNumber(dt_lyd_->value(QStringLiteral("SUB_LLSL")))));
    }
    if (!dt_rkd_->isEmpty()) {
        const QDate d = toDate(dt_rkd_->value(QStringLiteral("SUB_RKRQ")));
        v.insert(QStringLiteral("入库时间月"), dayPart(d, true));
        v.insert(QStringLiteral("入库时间日"), dayPart(d, false));
        v.insert(QStringLiteral("入库正品"), numText(toNumber(dt_rkd_->value(QStringLiteral("SUB_ZPSL")))));
        v.insert(QStringLiteral("入库回用品"), numText(toNumber(dt_rkd_->value(QStringLiteral("SUB_HYPSL")))));
        v.insert(QStringLiteral("入库废品"), numText(toNumber(dt_rkd_->value(QStringLiteral("sub_cztksl")))));
    }
    return data;
}

// Prints full dates instead of month and day parts, and adds the settlement text as the combo
// shows it.
TemplateData Tfrm_scrwdgx::cardData()
{
    TemplateData data;
    postAll();
    DataSet& l = *dt_rwdsub_;
    if (!l.isOpen() || l.isEmpty())
        return data;
    QVariantMap& v = data.vars;
    v.insert(QStringLiteral("下达时间"), toDate(l.value(QStringLiteral("sub_xdrq"))));
    insertPartVars(v, l);
    v.insert(QStringLiteral("计划完成时间"), toDate(l.value(QStringLiteral("SUB_JLWGRQ"))));
    v.insert(QStringLiteral("结算方式"), settlementText());
    if (!dt_lyd_->isEmpty()) {
        v.insert(QStringLiteral("发料时间"), toDate(dt_lyd_->value(QStringLiteral("SUB_FLRQ"))));
        v.insert(QStringLiteral("领料人"), dt_lyd_->asString(QStringLiteral("SUB_CZY")));
        v.insert(QStringLiteral("实发数"), numText(toNumber(dt_lyd_->value(QStringLiteral("SUB_LLSL")))));
    }
    return data;
}

void Tfrm_scrwdgx::fillPrintRows()
{
    // One print row per intake and issue side by side, whichever list is longer setting the count.
    DataSet& p = *dt_djinfo_;
    // Sets the same eight columns as the constructor before the rows are appended.
    p.setColumns({QStringLiteral("flrq"), QStringLiteral("llr"), QStringLiteral("llsl"), QStringLiteral("rkrq"),
                  QStringLiteral("rky"), QStringLiteral("zpsl"), QStringLiteral("hypsl"), QStringLiteral("cztksl")});
    const int issues = dt_lyd_->recordCount();
    const int intakes = dt_rkd_->recordCount();
    auto issue = [&](int r) {
        return QVariantList{toDate(dt_lyd_->value(r, QStringLiteral("SUB_FLRQ"))), displayText(dt_lyd_->value(r, QStringLiteral("SUB_CZY"))),
                            toNumber(dt_lyd_->value(r, QStringLiteral("SUB_LLSL")))};
    };
    auto intake = [&](int r) {
        return QVariantList{toDate(dt_rkd_->value(r, QStringLiteral("SUB_RKRQ"))), displayText(dt_rkd_->value(r, QStringLiteral("SUB_CZY"))),
                            toNumber(dt_rkd_->value(r, QStringLiteral("SUB_ZPSL"))),
                            toNumber(dt_rkd_->value(r, QStringLiteral("SUB_HYPSL"))),
                            toNumber(dt_rkd_->value(r, QStringLiteral("sub_cztksl")))};
    };
    const QVariantList noIssue{QVariant(), QVariant(), QVariant()};
    const QVariantList noIntake{QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    // For example, 2 issues and 3 intakes make 3 rows, and the third row has empty issue columns.
    const int rows = std::max(issues, intakes);
    for (int r = 0; r < rows; ++r)
        p.appendRow((r < issues ? issue(r) : noIssue) + (r < intakes ? intake(r) : noIntake));
    // With no current operator there is no padding. Otherwise blank rows are added up to scrwdhs,
    // so 3 rows with a setting of 8 get 5 more.
    const int lines = CurrentOperator ? CurrentOperator->scrwdhs() : 0;
    while (p.recordCount() < lines)
        p.appendRow(QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 0, QVariant(), QVariant()});
    // Moves back to the first row after appending.
    p.first();
}

// The master is the current line row and the detail is the filled print rows. jsfs1 carries the
// settlement text, and __padrows the padding count used above.
TemplateData Tfrm_scrwdgx::sheetData()
{
    TemplateData data;
    postAll();
    if (!dt_rwdsub_->isOpen() || dt_rwdsub_->isEmpty())
        return data;
    fillPrintRows();
    data.master = dt_rwdsub_->rowMap(dt_rwdsub_->currentRow());
    for (int r = 0; r < dt_djinfo_->recordCount(); ++r)
        data.detail << dt_djinfo_->rowMap(r);
    data.vars.insert(QStringLiteral("jsfs1"), settlementText());
    data.vars.insert(QStringLiteral("__padrows"), CurrentOperator ? CurrentOperator->scrwdhs() : 0);
    return data;
}

// Each command rebuilds its data, so the preview or designer always sees the values as currently
// entered.
void Tfrm_scrwdgx::PrintFillIn() { TemplatePrinter().preview(kFillInTemplate, fillInData()); }
void Tfrm_scrwdgx::DesignFillIn() { TemplatePrinter().design(kFillInTemplate, fillInData()); }
void Tfrm_scrwdgx::PrintCard() { TemplatePrinter().preview(kCardTemplate, cardData()); }
void Tfrm_scrwdgx::DesignCard() { TemplatePrinter().design(kCardTemplate, cardData()); }
void Tfrm_scrwdgx::PrintSheet() { TemplatePrinter().preview(kSheetTemplate, sheetData()); }
void Tfrm_scrwdgx::DesignSheet() { TemplatePrinter().design(kSheetTemplate, sheetData()); }

} // namespace pm
