/*
 * Lists task sheets filtered by order date, sheet number, item name or drawing number, batch
 * number and finished state, with the process lines of the current sheet in a detail grid below.
 * Tool bar actions hand a sheet to Tfrm_scrwddj, a line to Tfrm_scrwdgx, and deletion and
 * completion to DeleteTaskSheet and ToggleTaskSheetCompletion inside RunScreenCommand. After each
 * of these, reload searches again and returns to the sheet by its ID. Pick runs the same screen
 * inside a ReportDialog, and outsourced_ narrows its query. followState keeps the audit button's
 * caption in step with the current row whenever the set scrolls or a search ends.
 */
#include "frm_scrwd.h"

#include "frm_scphcx.h"
#include "frm_scrwddj.h"
#include "frm_scrwdgx.h"
#include "production_common.h"

#include "app/screencommand.h"
#include "data/objects/planning.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridops.h"
#include "platform/widgets/screenerrors.h"

#include "platform/widgets/modal.h"

#include <QDialog>
#include <QPushButton>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace pm {

namespace {

// Captions for the wgzt and SUB_ZT values in the pick columns: 0 is unfinished and 1 is finished.
const QList<QPair<QVariant, QString>> kDone{{0, u"未完成"_s}, {1, u"已完成"_s}};
// The state combo's entry at index 0, which adds no state condition to the query.
const QString kBoth = u"二  者"_s;

} // namespace

Tfrm_scrwd::Tfrm_scrwd(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_scrwd"_s);
    setWindowTitle(u"生产任务单管理"_s);
    setMaximizedOnOpen(true);

    addDateRange(u"下单日期："_s, u"至"_s);
    addText(u"edt_rwdh"_s, u"任务单号："_s);
    addText(u"edt_mc"_s, u"名称及图号："_s);
    addText(u"edt_ph"_s, u"批号："_s);
    addCombo(u"cmb_zt"_s, u"状态："_s, {kBoth, u"未完成"_s, u"已完成"_s});
    addButton(ReportAction::Search, u"确定"_s, u"btn_qd"_s);
    addButton(u"xz"_s, u"选择"_s, [this] { Choose(); });
    addButton(u"add"_s, u"新增.&A"_s, [this] { AddSheet(); });
    addButton(u"edt"_s, u"编辑.&E"_s, [this] { EditSheet(); });
    addButton(u"del"_s, u"删除"_s, [this] { DeleteSheet(); });
    addButton(u"add1"_s, u"刷新"_s, [this] { Refresh(); });
    addButton(u"act_sh"_s, u"审核"_s, [this] { Audit(); });
    addButton(u"act_ph"_s, u"批号"_s, [this] { ShowBatch(); });
    addButton(u"close1"_s, u"退出.&Q"_s, [this] { closeScreen(); });

    setNames(u"dt_scrwd"_s, u"dbg_scrwd"_s);
    setColumns({Col(u"chk"_s, u"选择"_s, 40).check().editable(), Col(u"scph"_s, u"批次号"_s),
                Col(u"wgzt"_s, u"状态"_s, 60).pick(kDone), Col(u"XDRQ"_s, u"下单日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"RWDH"_s, u"任务单号"_s, 110), Col(u"wp_no"_s, u"产品编号"_s), Col(u"wp_mc"_s, u"部件名称"_s, 110),
                Col(u"wp_xh"_s, u"图号"_s, 100), Col(u"wp_gg"_s, u"材料及规格"_s, 110), Col(u"BZ"_s, u"备注"_s, 100),
                Col(u"JLSL"_s, u"计划数量"_s).format(u"0.##"_s), Col(u"JLKSRQ"_s, u"计划开始日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"JLJSRQ"_s, u"计划完工日期"_s).format(u"yyyy-MM-dd"_s), Col(u"SJWGSL"_s, u"完工数量"_s).format(u"0.##"_s)});
    // Only the ticks are typed into; every other column stays as listed.
    grid()->setReadOnly(false);
    // Finished sheets (wgzt not 0) return false and keep the grid's colours; unfinished ones are
    // drawn red on light green.
    grid()->setRowColors([](const DataSet& ds, int row, QColor* background, QColor* text) {
        if (ds.value(row, u"wgzt"_s).toInt() != 0)
            return false;
        *background = QColor(0xCC, 0xFF, 0xCC);
        *text = Qt::red;
        return true;
    });

    // The builder runs on every search, so each filter box is read as it stands when "确定" is
    // pressed.
    setQuery([this] {
        QueryBuilder q = builder(u"select b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, a.* from SC_RWD a "
                                 "left join JC_WPINFO b on a.WPID=b.ID where 1=1"_s);
        q.addDateRange(u"a.XDRQ"_s, from(), to());
        // An empty text adds no condition, so a sheet without a batch number is listed too.
        q.addContains(u"a.RWDH"_s, text(u"edt_rwdh"_s));
        q.addContainsAny({u"b.wp_mc"_s, u"b.wp_xh"_s}, text(u"edt_mc"_s));
        q.addContains(u"a.scph"_s, text(u"edt_ph"_s));
        // Index 1 ("未完成") filters wgzt=0 and index 2 ("已完成") filters wgzt=1; index 0 adds nothing.
        if (comboIndex(u"cmb_zt"_s) > 0)
            q.addCondition(u"a.wgzt=?"_s, {comboIndex(u"cmb_zt"_s) == 1 ? 0 : 1});
        // As the outsourcing picker, only sheets with an unfinished (SUB_ZT=0), outsourced
        // (SUB_WHF=1) line of this process code are kept.
        if (!outsourced_.isEmpty())
            q.addCondition(u"a.ID in (select SUB_FID from SC_RWDSUB where SUB_ZT=0 and SUB_WHF=1 and SUB_GXBH=?)"_s, {outsourced_});
        // Sheets with the same planned end date keep a fixed order by ID.
        q.add(u" order by a.JLJSRQ, a.ID"_s);
        return q;
    });

    // The lines of the current sheet only, read again as the current sheet moves.
    const QList<QPair<QVariant, QString>> jsfs{{0, u"计件"_s}, {1, u"计时"_s}};
    // The detail query's parameter is the master's "ID", matched against SUB_FID.
    DataGrid* lines = setDetail(
        u"select a.*, b.gxmc from SC_RWDSUB a left join JC_GXINFO b on a.SUB_GXBH=b.GXBH where a.SUB_FID=? order by a.sub_jgxh, a.ID"_s,
        u"ID"_s, {},
        {Col(u"sub_jgxh"_s, u"序号"_s, 40).hideRepeats(), Col(u"SUB_ZT"_s, u"状态"_s, 60).pick(kDone),
         Col(u"gxmc"_s, u"工序名称"_s, 90), Col(u"SUB_JLKSRQ"_s, u"计划开始日期"_s).format(u"yyyy-MM-dd"_s),
         Col(u"SUB_JLWGRQ"_s, u"计划完成时间"_s).format(u"yyyy-MM-dd"_s), Col(u"SUB_JLSL"_s, u"计划数量"_s).format(u"0.##"_s),
         Col(u"SUB_TLSL"_s, u"领料数量"_s).format(u"0.##"_s), Col(u"SUB_ZPSL"_s, u"入库|正品数量"_s).format(u"0.##"_s),
         Col(u"SUB_HYPSL"_s, u"入库|回用品"_s).format(u"0.##"_s), Col(u"SUB_PFSL"_s, u"入库|废品数量"_s).format(u"0.##"_s),
         Col(u"sub_czy"_s, u"领料人"_s, 100), Col(u"SUB_WHF"_s, u"委外否"_s, 50).check(),
         Col(u"SUB_JSFS"_s, u"结算方式"_s, 60).pick(jsfs), Col(u"SUB_JSKSRQ"_s, u"实际开始时间"_s, 120),
         Col(u"SUB_JSJSRQ"_s, u"实际结束时间"_s, 120), Col(u"SUB_LJSJ"_s, u"累计小时"_s).format(u"0.##"_s),
         Col(u"SUB_BZ"_s, u"备注"_s, 100)},
        u"dt_scrwdsub"_s, u"dbg_scrwdsub"_s);
    lines->setContextMenuPolicy(Qt::ActionsContextMenu);
    AddAction(lines, "N1", u"新增"_s, this, [this] { Guarded([this] { AddLine(); }); });
    AddAction(lines, "N2", u"编辑"_s, this, [this] { Guarded([this] { EditLine(); }); });

    // The audit caption follows the current sheet both when the cursor moves and after a new
    // search fills the set.
    connect(dataSet(), &DataSet::scrolled, this, [this] { followState(); });
    connect(this, &ReportScreen::searched, this, [this] { followState(); });
}

// The dialog is deleted only after the current row and the ticks have been read from f.
std::optional<QVariantMap> Tfrm_scrwd::Pick(QWidget* parent, QList<QVariantMap>* checked, const QString& outsourcedProcess)
{
    auto* f = new Tfrm_scrwd;
    f->outsourced_ = outsourcedProcess;
    // A sheet ordered months ago may still wait for the outside unit: no date limit.
    if (!outsourcedProcess.isEmpty())
        f->setRange({}, {});
    // Searching before the dialog opens shows a filled list.
    f->search();
    std::optional<QVariantMap> row;
    auto* dlg = new ReportDialog(f, parent);
    if (ExecModal(dlg) == QDialog::Accepted) {
        row = f->currentRow();
        if (checked)
            *checked = f->checkedRows();
    }
    delete dlg;
    return row;
}

// Every row whose "chk" column is ticked.
QList<QVariantMap> Tfrm_scrwd::checkedRows() const { return production::TickedRows(dataSet(), u"chk"_s); }

// Gives 0 for an empty list, and every caller treats an ID of 0 or less as nothing to act on.
int Tfrm_scrwd::currentId() const { return hasRows() ? current(u"ID"_s).toInt() : 0; }

// With no rows, or with an unfinished current sheet, the caption is "审核". A finished one shows
// "反审", because Audit toggles the state.
void Tfrm_scrwd::followState()
{
    if (QPushButton* b = button(u"act_sh"_s))
        b->setText(hasRows() && current(u"wgzt"_s).toInt() != 0 ? u"反审"_s : u"审核"_s);
}

// A sheetId of 0 leaves the cursor where the search put it.
void Tfrm_scrwd::reload(int sheetId)
{
    search();
    if (sheetId > 0)
        dataSet()->locate(u"ID"_s, sheetId);
    followState();
}

void Tfrm_scrwd::Choose()
{
    if (!hasRows())
        return;
    // Posts a pending tick first, so checkedRows sees it once the holder has accepted.
    PostPending(grid());
    production::AcceptHolder(this);
}

void Tfrm_scrwd::AddSheet()
{
    Tfrm_scrwddj::OpenNew(this);
    // OpenNew gives back no ID, so the list returns to the sheet that was current before.
    reload(currentId());
}

void Tfrm_scrwd::EditSheet()
{
    const int id = currentId();
    if (id <= 0)
        return;
    Tfrm_scrwddj::OpenStored(this, id);
    reload(id);
}

void Tfrm_scrwd::DeleteSheet()
{
    const int id = currentId();
    if (id <= 0)
        return;
    if (!RunScreenCommand([&] { DeleteTaskSheet(Adoc(), id, production::OperatorSettings()); }))
        return;
    // The deleted sheet can no longer be located, so the cursor stays where the search left it.
    reload(0);
    Info(u"删除成功!!"_s, u"提示"_s);
}

void Tfrm_scrwd::Refresh() { reload(currentId()); }

void Tfrm_scrwd::Audit()
{
    // A missing operator is refused like one without the "rwdsh" permission.
    if (!CurrentOperator || !CurrentOperator->HasPermission(u"rwdsh"_s)) {
        Info(u"无生产任务单权限"_s, u"提示"_s);
        return;
    }
    const int id = currentId();
    if (id <= 0)
        return;
    bool wasFinished = false;
    // The call returns the state from before the toggle. Finished before means the message is
    // "取消设置完成"; unfinished before means "设置完成成功!!!".
    if (!RunScreenCommand([&] { wasFinished = ToggleTaskSheetCompletion(Adoc(), id, production::OperatorSettings()); }))
        return;
    Info(wasFinished ? u"取消设置完成"_s : u"设置完成成功!!!"_s, u"提示"_s);
    reload(id);
}

void Tfrm_scrwd::ShowBatch()
{
    auto* f = new Tfrm_scphcx;
    // The batch screen opens modally with the current sheet's scph already in its batch box.
    f->setText(u"edt_ph"_s, current(u"scph"_s).toString());
    ShowReport(f, ReportMode::Modal, true);
}

void Tfrm_scrwd::AddLine()
{
    const int id = currentId();
    if (id <= 0)
        return;
    // The proposal holds the defaults for the new line. The lines are read again only when OpenNew
    // reports that a line was stored.
    Tfrm_scrwdgx::NewLine line = production::ProposeLine(Adoc(), id);
    if (Tfrm_scrwdgx::OpenNew(this, line))
        detailSet()->reopen();
}

void Tfrm_scrwd::EditLine()
{
    DataSet* lines = detailSet();
    if (!lines || !lines->isOpen() || lines->isEmpty())
        return;
    // The ID is kept so that the same line is current again after the lines are read anew.
    const int lineId = lines->value(u"ID"_s).toInt();
    if (Tfrm_scrwdgx::OpenStored(this, lineId, false)) {
        lines->reopen();
        lines->locate(u"ID"_s, lineId);
    }
}

} // namespace pm
