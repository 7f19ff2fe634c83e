/*
 * The outsourced issue note dialog: a header dataset bound to the form through binding_, and a
 * lines dataset shown in the grid. PrepareNew or PrepareStored loads both before the dialog is
 * shown modally. The registered pickers return ids, and appendLines turns each id's row into a
 * line. Every action that reads the datasets first calls postHeader, so unposted edits in the form
 * and the grid are included. SaveNote gathers the header and lines into an OutsourcedNote and
 * stores it through StoreOutsourcedNote, then closes with accept; printing sends the header row
 * and the grid rows to the "委外领料单" template.
 */
#include "frm_whckd.h"

#include "app/datamodule.h"
#include "app/screencommand.h"
#include "app/shared/numbering.h"
#include "app/tool/toolui.h"
#include "data/objects/operators.h"
#include "data/objects/outsourcing.h"
#include "masterdata/frm_gxinfo.h"
#include "masterdata/frm_ryinfo.h"
#include "platform/core/dataset.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/gridops.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"
#include "platform/widgets/templateprint.h"
#include "production/production_common.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pm {

namespace {

// The template name used by both preview printing and print design.
const QString kTemplate = u"委外领料单"_s;

// The pickers live in function-local statics shared by every dialog. build reads them once to
// enable its buttons, so a picker set after a dialog is built leaves that dialog's button greyed.
Tfrm_whckd::RowPicker& sheetPicker()
{
    static Tfrm_whckd::RowPicker p;
    return p;
}

Tfrm_whckd::RowPicker& linePicker()
{
    static Tfrm_whckd::RowPicker p;
    return p;
}

// What a picked row gives a line, in this column order.
const QStringList kPicked{u"SUB_ZID"_s, u"SUB_RWDH"_s, u"SUB_WPID"_s, u"SUB_LLSL"_s, u"wp_mc"_s, u"wp_no"_s,
                          u"wp_gg"_s,   u"wp_xh"_s,    u"wp_jldw"_s,  u"scph_c"_s};

// A ticked task sheet: proposed, the good pieces of its line with the highest sequence number.
const QString kSheetRow = u"select a.ID, a.RWDH, a.WPID, (select s.SUB_ZPSL from SC_RWDSUB s where s.SUB_FID=a.ID "
                          "order by s.sub_jgxh desc limit 1), b.wp_mc, b.wp_no, b.wp_gg, b.wp_xh, b.wp_jldw, a.scph "
                          "from SC_RWD a left join JC_WPINFO b on a.WPID=b.ID where a.ID=?"_s;
// A ticked process line: proposed, what is planned and not yet issued.
const QString kLineRow = u"select s.SUB_FID, c.RWDH, s.sub_wpid, round(coalesce(s.SUB_JLSL,0)-coalesce(s.SUB_TLSL,0),4), "
                         "d.wp_mc, d.wp_no, d.wp_gg, d.wp_xh, d.wp_jldw, c.scph from SC_RWDSUB s "
                         "left join SC_RWD c on s.SUB_FID=c.ID left join JC_WPINFO d on s.sub_wpid=d.ID where s.ID=?"_s;

} // namespace

// Each setter replaces the earlier picker. An empty function greys the button in dialogs built
// after the call.
void Tfrm_whckd::SetSheetPicker(RowPicker picker) { sheetPicker() = std::move(picker); }
void Tfrm_whckd::SetLinePicker(RowPicker picker) { linePicker() = std::move(picker); }

// binding_ is built from dt_lld_, which works because dt_lld_ is declared and initialised before
// it. All three objects are children of the dialog and go with it.
Tfrm_whckd::Tfrm_whckd(QWidget* parent)
    : QDialog(parent), dt_lld_(new DataSet(this)), dt_lldsub_(new DataSet(this)), binding_(new FieldBinding(dt_lld_, this))
{
    setObjectName(u"Tfrm_whckd"_s);
    setWindowTitle(u"委外出库单"_s);
    dt_lld_->setObjectName(u"dt_lld"_s);
    dt_lldsub_->setObjectName(u"dt_lldsub"_s);
    build();
    // A value the binding refuses for a field is reported through ShowError.
    connect(binding_, &FieldBinding::refused, this, &ShowError);
}

Tfrm_whckd::~Tfrm_whckd() = default;

void Tfrm_whckd::build()
{
    resize(1100, 640);
    auto* root = new QVBoxLayout(this);
    auto* heading = new QLabel(u"委外领料单"_s, this);
    heading->setObjectName(u"lbl_title"_s);
    heading->setAlignment(Qt::AlignCenter);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    heading->setFont(f);
    root->addWidget(heading);

    auto* form = new QGridLayout;
    int at = 0;
    // Lays out caption and editor pairs row-major through the shared counter at, with captions in
    // even columns and editors in odd ones. With perRow 3, the fourth call (at 3) lands in row 1,
    // columns 0 and 1.
    auto place = [&](const QString& caption, QWidget* editor, QGridLayout* into, int perRow) {
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(editor);
        into->addWidget(label, at / perRow, (at % perRow) * 2);
        into->addWidget(editor, at / perRow, (at % perRow) * 2 + 1);
        ++at;
    };
    auto text = [&](const QString& field) {
        auto* e = new QLineEdit(this);
        e->setObjectName(field);
        binding_->bind(e, field);
        return e;
    };
    auto date = [&](const QString& field) {
        auto* d = new QDateEdit(this);
        d->setObjectName(field);
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
        d->setMinimumDate(QDate(1900, 1, 1));
        binding_->bind(d, field);
        return d;
    };
    // Puts a "..." button that runs fn beside the editor. NoFocus keeps Enter navigation moving
    // between editors without stopping on the button.
    auto withDots = [&](QLineEdit* e, const QString& name, void (Tfrm_whckd::*fn)()) {
        auto* cell = new QWidget(this);
        auto* h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(e, 1);
        auto* dots = new QToolButton(cell);
        dots->setText(u"..."_s);
        dots->setObjectName(name);
        dots->setFocusPolicy(Qt::NoFocus);
        connect(dots, &QToolButton::clicked, this, fn);
        h->addWidget(dots);
        return cell;
    };
    place(u"单位名称："_s, withDots(text(u"DWMC"_s), u"btn_dw"_s, &Tfrm_whckd::ChooseUnit), form, 3);
    // The process name is read-only, so it changes only through ChooseProcess, which writes GXBH
    // together with it.
    auto* gxmc = text(u"gxmc"_s);
    gxmc->setReadOnly(true);
    place(u"工序名称："_s, withDots(gxmc, u"btn_gx"_s, &Tfrm_whckd::ChooseProcess), form, 3);
    place(u"日期："_s, date(u"DJRQ"_s), form, 3);
    place(u"委外单号："_s, text(u"DJBH"_s), form, 3);
    place(u"交货日期："_s, date(u"jhrq"_s), form, 3);
    place(u"备注："_s, text(u"BZ"_s), form, 3);
    status_ = new QLabel(this);
    status_->setObjectName(u"lbl_zt"_s);
    // The audit state sits in row 0, column 6, to the right of the first three caption and editor
    // pairs (columns 0–5).
    form->addWidget(status_, 0, 6);
    root->addLayout(form);

    grid_ = new DataGrid(this);
    grid_->setObjectName(u"grd_lldsub"_s);
    grid_->setColumns({Col(u"SUB_RWDH"_s, u"任务单号"_s, 100), Col(u"scph_c"_s, u"生产批号"_s, 100),
                       Col(u"SUB_FLRQ"_s, u"发料日期"_s, 90).editable(), Col(u"wp_no"_s, u"货号"_s),
                       Col(u"wp_mc"_s, u"品名"_s, 120), Col(u"wp_xh"_s, u"图号"_s).editable(), Col(u"wp_gg"_s, u"规格"_s),
                       Col(u"SUB_LLSL"_s, u"数量"_s, 70).format(u"0.##"_s).editable(), Col(u"wp_jldw"_s, u"计量单位"_s, 60),
                       Col(u"sub_zl"_s, u"重量"_s, 70).format(u"0.##"_s).editable(), Col(u"SUB_BZ"_s, u"备注"_s, 140).editable()});
    grid_->setDataSet(dt_lldsub_);
    GridEnterNext(*grid_);
    root->addWidget(grid_, 1);

    auto* people = new QGridLayout;
    // The counter restarts so the people grid starts at its own row 0.
    at = 0;
    place(u"提货人："_s, text(u"THY"_s), people, 3);
    place(u"制单人："_s, text(u"ZDY"_s), people, 3);
    place(u"发货人："_s, text(u"FHY"_s), people, 3);
    root->addLayout(people);

    auto* bar = new QHBoxLayout;
    auto button = [&](const QString& name, const QString& caption, auto fn) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, fn);
        bar->addWidget(b);
        return b;
    };
    button(u"btn_bc"_s, u"保存"_s, [this] { SaveNote(); });
    // The button is enabled only if a picker was already registered when this dialog was built.
    button(u"btn_xz"_s, u"选择"_s, &Tfrm_whckd::PickSheets)->setEnabled(bool(sheetPicker()));
    auto* print = new QPushButton(u"打印"_s, this);
    print->setObjectName(u"btn_dy"_s);
    print->setAutoDefault(false);
    auto* menu = new QMenu(print);
    AddAction(menu, "act_dy", u"打印"_s, this, &Tfrm_whckd::PrintNote);
    AddAction(menu, "act_sj", u"打印设计"_s, this, &Tfrm_whckd::DesignPrint);
    print->setMenu(menu);
    bar->addWidget(print);
    // Closing rejects, so OpenStored reports false unless the note was saved.
    button(u"btn_gb"_s, u"关闭"_s, &QDialog::reject);
    button(u"btn_sh"_s, u"删行"_s, &Tfrm_whckd::DeleteLine);
    button(u"btn_kx"_s, u"快选"_s, &Tfrm_whckd::QuickPick)->setEnabled(bool(linePicker()));
    bar->addStretch(1);
    root->addLayout(bar);
    installEnterMovesNext(this);
}

// Both datasets reopen from the database, which drops any unsaved rows. Lines are selected by
// wh_fid and the header by ID, with the process name joined through GXBH and the batch joined
// through the task sheet number.
void Tfrm_whckd::openData(int id)
{
    Db& db = Adoc();
    dt_lldsub_->open(db, u"select a.*, b.wp_mc, b.wp_jldw, b.wp_no, b.wp_gg, b.wp_xh, c.scph as scph_c from SC_LLD a "
                         "left join JC_WPINFO b on a.SUB_WPID=b.ID left join SC_RWD c on c.RWDH=a.SUB_RWDH "
                         "where a.wh_fid=? order by a.ID"_s,
                     {id});
    dt_lld_->open(db, u"select a.*, b.gxmc from WH_LL a left join JC_GXINFO b on a.GXBH=b.GXBH where a.ID=?"_s, {id});
}

// The header row is appended with the server's date, the next "wh_ckd" number and djzt 0. It is
// posted before refresh so the form shows these values. noteId_ 0 makes SaveNote store a new note.
void Tfrm_whckd::PrepareNew()
{
    openData(-1);
    Db& db = Adoc();
    dt_lld_->append();
    dt_lld_->setValue(u"DJRQ"_s, db.serverDate());
    dt_lld_->setValue(u"DJBH"_s, NextDocumentNumber(db, u"wh_ckd"_s, 3));
    dt_lld_->setValue(u"djzt"_s, 0);
    dt_lld_->post();
    binding_->refresh();
    noteId_ = 0;
}

// The audited flag only sets the status text; it does not lock any editor here.
void Tfrm_whckd::PrepareStored(int noteId, bool audited)
{
    openData(noteId);
    binding_->refresh();
    status_->setText(audited ? u"已审"_s : u"未审"_s);
    noteId_ = noteId;
}

// The dialog lives on the stack and is shown only when preparing it succeeded.
void Tfrm_whckd::OpenNew(QWidget* parent)
{
    Tfrm_whckd w(parent);
    if (Guarded([&] { w.PrepareNew(); }))
        ExecModal(&w);
}

// True only when preparing succeeded and the dialog ended in accept, which in this file only
// SaveNote does, after storing.
bool Tfrm_whckd::OpenStored(QWidget* parent, int noteId, bool audited)
{
    Tfrm_whckd w(parent);
    return Guarded([&] { w.PrepareStored(noteId, audited); }) && ExecModal(&w) == QDialog::Accepted;
}

// Posts the header's pending edit, then the grid's. The && short-circuits, so a failed header post
// leaves the grid unposted and returns false, which makes every caller stop.
bool Tfrm_whckd::postHeader()
{
    return Guarded([&] { dt_lld_->checkBrowseMode(); }) && PostPending(grid_);
}

// An empty result means no process has been chosen.
QString Tfrm_whckd::process() const { return dt_lld_->asString(u"GXBH"_s).trimmed(); }

// The picked outside unit's ryxm is written to DWMC. A cancelled pick leaves the header untouched.
void Tfrm_whckd::ChooseUnit()
{
    const auto unit = Tfrm_ryinfo::Pick(this, Tfrm_ryinfo::OutsideUnits);
    if (!unit)
        return;
    dt_lld_->edit();
    dt_lld_->setValue(u"DWMC"_s, unit->value(u"ryxm"_s));
    dt_lld_->post();
    binding_->refresh();
}

// Code and name are written together so the read-only name always matches GXBH.
void Tfrm_whckd::ChooseProcess()
{
    const auto p = Tfrm_gxinfo::Pick(this);
    if (!p)
        return;
    dt_lld_->edit();
    dt_lld_->setValue(u"GXBH"_s, p->value(u"GXBH"_s));
    dt_lld_->setValue(u"gxmc"_s, p->value(u"GXMC"_s));
    dt_lld_->post();
    binding_->refresh();
}

// Values are copied by position into the kPicked columns, so each statement's select list must
// follow kPicked's order. For example, kSheetRow's fourth column, the last process line's good
// pieces, becomes SUB_LLSL, and in kLineRow a line with 10 planned and 4 issued proposes 6. An id
// that returns no row is skipped. Each line gets the server's date and the current operator's
// name, or an empty name when there is none. If a statement fails, lines already posted are not
// removed.
void Tfrm_whckd::appendLines(const QString& sql, const QList<int>& ids)
{
    Guarded([&] {
        Db& db = Adoc();
        const QDate today = db.serverDate();
        const QString who = CurrentOperator ? CurrentOperator->kh_xm() : QString();
        for (int id : ids) {
            QSqlQuery q = db.exec(sql, {id});
            if (!q.next())
                continue;
            dt_lldsub_->append();
            for (int k = 0; k < kPicked.size(); ++k)
                dt_lldsub_->setValue(kPicked[k], q.value(k));
            dt_lldsub_->setValue(u"SUB_FLRQ"_s, today);
            dt_lldsub_->setValue(u"SUB_CZY"_s, who);
            dt_lldsub_->post();
        }
    });
}

// The sheet picker lists sheets for the header's process, so a process is required first. A
// missing picker or a cancelled pick yields nullopt and appends nothing.
void Tfrm_whckd::PickSheets()
{
    if (!postHeader())
        return;
    if (process().isEmpty()) {
        TKVNTOOLUI::Info(u"请选择工序名称"_s);
        return;
    }
    if (const auto ids = sheetPicker() ? sheetPicker()(this, process()) : std::nullopt)
        appendLines(kSheetRow, *ids);
}

// Unlike PickSheets, this does not stop on an empty process; the picker receives the code as it
// is.
void Tfrm_whckd::QuickPick()
{
    if (!postHeader())
        return;
    if (const auto ids = linePicker() ? linePicker()(this, process()) : std::nullopt)
        appendLines(kLineRow, *ids);
}

// Removes the current line; the check keeps an empty grid from attempting a removal.
void Tfrm_whckd::DeleteLine()
{
    if (!dt_lldsub_->isEmpty())
        dt_lldsub_->remove();
}

// Lines are gathered in dataset order, in the field order SUB_ZID, SUB_RWDH, SUB_WPID, SUB_FLRQ,
// SUB_LLSL, sub_zl, SUB_BZ. djzt is not passed. If the command fails, the dialog stays open with
// its edits. On success the returned id replaces noteId_ before accept closes the dialog.
bool Tfrm_whckd::SaveNote()
{
    if (!postHeader())
        return false;
    const DataSet& h = *dt_lld_;
    OutsourcedNote note;
    note.id = noteId_;
    note.djbh = h.asString(u"DJBH"_s);
    note.djrq = h.asDate(u"DJRQ"_s);
    note.gxbh = h.asString(u"GXBH"_s);
    note.dwmc = h.asString(u"DWMC"_s);
    note.jhrq = h.asDate(u"jhrq"_s);
    note.thy = h.asString(u"THY"_s);
    note.zdy = h.asString(u"ZDY"_s);
    note.fhy = h.asString(u"FHY"_s);
    note.bz = h.asString(u"BZ"_s);
    std::vector<OutsourcedNoteLine> lines;
    const DataSet& l = *dt_lldsub_;
    for (int r = 0; r < l.recordCount(); ++r)
        lines.push_back({l.value(r, u"SUB_ZID"_s).toInt(), l.value(r, u"SUB_RWDH"_s).toString(),
                         l.value(r, u"SUB_WPID"_s).toInt(), toDate(l.value(r, u"SUB_FLRQ"_s)),
                         toNumber(l.value(r, u"SUB_LLSL"_s)), toNumber(l.value(r, u"sub_zl"_s)),
                         l.value(r, u"SUB_BZ"_s).toString()});
    int id = 0;
    if (!RunScreenCommand([&] { id = StoreOutsourcedNote(Adoc(), production::OperatorSettings(), note, lines); }))
        return false;
    noteId_ = id;
    TKVNTOOLUI::Info(u"保存成功!!!"_s);
    accept();
    return true;
}

// When the current operator's whdshyf is 1, only a note with djzt 1 can be printed; otherwise any
// note prints. The detail rows come from the grid's model, so they print in the grid's order.
void Tfrm_whckd::PrintNote()
{
    if (!postHeader())
        return;
    if (CurrentOperator && CurrentOperator->whdshyf() == 1 && dt_lld_->asInt(u"djzt"_s) != 1) {
        TKVNTOOLUI::Info(u"要审核好后，才能打印"_s);
        return;
    }
    TemplateData data;
    data.master = dt_lld_->rowMap(dt_lld_->currentRow());
    data.detail = TemplateData::rowsOf(grid_->model());
    TemplatePrinter().preview(kTemplate, data);
}

// Unlike PrintNote, this has no audit check, so a template can be designed on an unaudited note.
void Tfrm_whckd::DesignPrint()
{
    if (!postHeader())
        return;
    TemplateData data;
    data.master = dt_lld_->rowMap(dt_lld_->currentRow());
    data.detail = TemplateData::rowsOf(grid_->model());
    TemplatePrinter().design(kTemplate, data);
}

} // namespace pm
