/*
 * Two report windows over production task sheets. Tfrm_gxcxwin searches sheets by a chosen date
 * column, a name fragment and the done state, computes each sheet's shortfall, and its lookup
 * opens a sheet. Tfrm_scrwdsel lists the unfinished lines of one process with a tick column. Pick
 * runs it as a modal dialog, and the ticked rows are read back only after "选中" posts the pending
 * tick and accepts. The ticks live in the data set, so MarkAll and grid edits change the same
 * field.
 */
#include "frm_gxcxwin.h"

#include "production_common.h"

#include "platform/widgets/actions.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/gridops.h"

#include "platform/widgets/modal.h"

#include <QDialog>

using namespace Qt::StringLiterals;

namespace pm {

namespace {
// 0 shows as 未完成 and 1 as 已完成, for both a sheet's wgzt and a line's SUB_ZT.
const QList<QPair<QVariant, QString>> kDone{{0, u"未完成"_s}, {1, u"已完成"_s}};
}

Tfrm_gxcxwin::Tfrm_gxcxwin(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_gxcxwin"_s);
    setWindowTitle(u"加工卡查找及管理"_s);

    // Listed in the order of the combo's items, so the combo's index picks the column: 计划结束 (index
    // 2) filters on a.JLJSRQ.
    static const QStringList dateColumns{u"a.XDRQ"_s, u"a.JLKSRQ"_s, u"a.JLJSRQ"_s, u"a.sjksrq"_s, u"a.sjwgrq"_s};
    addCombo(u"cmb_rq"_s, {}, {u"下达日期"_s, u"计划开始"_s, u"计划结束"_s, u"实际开工日期"_s, u"实际完工日期"_s});
    addDateRange(QString(), u"至"_s);
    addText(u"edt_mc"_s, u"部件名称："_s);
    addCheck(u"chk_wc"_s, u"包括已完成"_s);
    addButton(ReportAction::Search);
    addButton(ReportAction::Lookup);
    addButton(ReportAction::Close, u"退出"_s);
    addPrintMenu({{ReportAction::Print, u"打    印"_s}, {ReportAction::Design, {}}, {ReportAction::Export, {}}});

    setNames(u"dt_gxcx"_s, u"dbg_gxcx"_s);
    setColumns({Col(u"ID"_s, u"ID"_s, 50), Col(u"wgzt"_s, u"状态"_s, 60).pick(kDone), Col(u"RWDH"_s, u"生产任务单号"_s, 110),
                Col(u"XDRQ"_s, u"下达日期"_s).format(u"yyyy-MM-dd"_s), Col(u"wp_no"_s, u"部件编号"_s),
                Col(u"wp_mc"_s, u"部件名称"_s, 110), Col(u"wp_xh"_s, u"图号"_s, 100), Col(u"wp_gg"_s, u"材料及规格"_s, 110),
                Col(u"wp_jldw"_s, u"计量单位"_s, 60), Col(u"JLSL"_s, u"计划数量"_s).format(u"0.##"_s).sum(),
                Col(u"SJWGSL"_s, u"实际完工数量"_s).format(u"0.##"_s).sum(), Col(u"hypsl"_s, u"回用品数量"_s).format(u"0.##"_s),
                Col(u"pfsl"_s, u"报废数量"_s).format(u"0.##"_s), Col(u"cztksl"_s, u"材质退库数量"_s).format(u"0.##"_s),
                Col(u"cl"_s, u"差量"_s).format(u"0.##"_s).sum(), Col(u"JLKSRQ"_s, u"计划开始日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"JLJSRQ"_s, u"计划结束日期"_s).format(u"yyyy-MM-dd"_s), Col(u"sjksrq"_s, u"实际开始日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"sjwgrq"_s, u"实际完工日期"_s).format(u"yyyy-MM-dd"_s), Col(u"gxmc"_s, u"工序名称"_s, 90),
                Col(u"BZ"_s, u"备注"_s, 100)});
    setPrintTemplate(u"生产计划情况表"_s);
    // The lookup opens the task sheet given by the current row's id.
    setLookup([](const QVariantMap& row) { ViewTaskSheet(row.value(u"id"_s)); });

    // A worked shortfall: JLSL 100, SJWGSL 80, a null hypsl and pfsl 5 give cl = 100 - 80 - 0 - 5
    // = 15. A null re-use or scrap quantity counts as 0, but a null planned or finished quantity
    // makes cl null.
    setQuery([this] {
        // The shortfall: planned less finished, re-usable and scrap.
        QueryBuilder q = builder(u"select a.*, c.gxmc, a.JLSL-a.SJWGSL-coalesce(a.hypsl,0)-coalesce(a.pfsl,0) as cl, "
                                 "b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw from SC_RWD a "
                                 "left join JC_WPINFO b on a.WPID=b.ID left join JC_GXINFO c on a.gxbh=c.GXBH where 1=1"_s);
        // An index outside the list, such as -1 when the combo has no selection, falls back to the
        // issue date a.XDRQ.
        q.addDateRange(dateColumns.value(comboIndex(u"cmb_rq"_s), dateColumns.first()), from(), to());
        q.addContains(u"b.wp_mc"_s, text(u"edt_mc"_s));
        // Unless 包括已完成 is ticked, only sheets whose wgzt is 0 or null are listed.
        if (!checked(u"chk_wc"_s))
            q.addCondition(u"coalesce(a.wgzt,0)=0"_s);
        q.add(u" order by a.ID"_s);
        return q;
    });
}

Tfrm_scrwdsel::Tfrm_scrwdsel(const QString& process, QWidget* parent) : ReportWindow(parent), process_(process)
{
    setObjectName(u"Tfrm_scrwdsel"_s);
    setWindowTitle(u"工序查询"_s);
    addText(u"edt_th"_s, u"图号："_s);
    addFilterButton(u"btn_cx"_s, u"查找"_s, u"edt_th"_s, {u"wp_xh"_s});
    addButton(u"btn_xz"_s, u"选中"_s, [this] { Choose(); });
    addButton(ReportAction::Close);

    setNames(u"dt_scrwdsub"_s, u"dbg_scrwdsub"_s);
    setColumns({Col(u"sub_chk"_s, u"选中"_s, 40).check().editable(), Col(u"rwdh"_s, u"生产任务单"_s, 110),
                Col(u"wp_no"_s, u"物品编号"_s), Col(u"wp_mc"_s, u"名称"_s, 110), Col(u"wp_xh"_s, u"图号"_s, 100),
                Col(u"wp_gg"_s, u"规格"_s, 100), Col(u"wp_jldw"_s, u"计量单位"_s, 60), Col(u"SUB_ZT"_s, u"状态"_s, 60).pick(kDone),
                Col(u"gxmc"_s, u"工序名称"_s, 90), Col(u"SUB_JLKSRQ"_s, u"计划开始日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"SUB_JLWGRQ"_s, u"计划完成时间"_s).format(u"yyyy-MM-dd"_s), Col(u"SUB_JLSL"_s, u"计划数量"_s).format(u"0.##"_s),
                Col(u"SUB_TLSL"_s, u"领料数量"_s).format(u"0.##"_s), Col(u"SUB_ZPSL"_s, u"入库|正品数量"_s).format(u"0.##"_s),
                Col(u"SUB_HYPSL"_s, u"入库|回用品"_s).format(u"0.##"_s), Col(u"SUB_PFSL"_s, u"入库|废品数量"_s).format(u"0.##"_s),
                Col(u"sub_czy"_s, u"领料人"_s, 100), Col(u"SUB_WHF"_s, u"委外否"_s, 50).check(),
                Col(u"SUB_JSFS"_s, u"结算方式"_s, 60).pick({{0, u"计件"_s}, {1, u"计时"_s}}),
                Col(u"SUB_JSKSRQ"_s, u"实际开始时间"_s, 120), Col(u"SUB_JSJSRQ"_s, u"实际结束时间"_s, 120),
                Col(u"SUB_LJSJ"_s, u"累计小时"_s).format(u"0.##"_s), Col(u"SUB_BZ"_s, u"备注"_s, 100)});
    grid()->setReadOnly(false);   // the ticks only
    grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    // "反选" passes false, which sets every tick to 0.
    AddAction(grid(), "N1", u"全选"_s, this, [this] { MarkAll(true); });
    AddAction(grid(), "N2", u"反选"_s, this, [this] { MarkAll(false); });

    setQuery([this] {
        // The process is bound to the one parameter; only lines with SUB_ZT 0 are listed, ordered
        // by processing sequence and then ID.
        return builder(u"select c.rwdh, d.wp_no, d.wp_mc, d.wp_xh, d.wp_jldw, d.wp_gg, a.*, b.gxmc from SC_RWDSUB a "
                       "left join JC_GXINFO b on a.SUB_GXBH=b.GXBH left join SC_RWD c on a.SUB_FID=c.ID "
                       "left join JC_WPINFO d on c.WPID=d.ID where a.SUB_GXBH=? and a.SUB_ZT=0 "
                       "order by a.sub_jgxh, a.ID"_s)
            .add({}, {process_});
    });
}

// The window is built without a parent and searched before the dialog shows. Its rows are read
// only when the dialog was accepted and before it is deleted, so a cancelled dialog returns an
// empty list.
QList<QVariantMap> Tfrm_scrwdsel::Pick(QWidget* parent, const QString& process)
{
    auto* f = new Tfrm_scrwdsel(process);
    f->search();
    auto* dlg = new ReportDialog(f, parent);
    QList<QVariantMap> rows;
    if (ExecModal(dlg) == QDialog::Accepted)
        rows = f->markedRows();
    delete dlg;
    return rows;
}

QList<QVariantMap> Tfrm_scrwdsel::markedRows() const { return production::TickedRows(dataSet(), u"sub_chk"_s); }

// Each row is posted as soon as its tick is set, so every tick is stored before the walk moves on.
// The current row is restored afterwards, and a closed or empty list is left alone.
void Tfrm_scrwdsel::MarkAll(bool on)
{
    DataSet* ds = dataSet();
    if (!ds->isOpen() || ds->isEmpty())
        return;
    const int keep = ds->currentRow();
    for (int r = 0; r < ds->recordCount(); ++r) {
        ds->moveTo(r);
        ds->setValue(u"sub_chk"_s, on ? 1 : 0);
        ds->post();
    }
    ds->moveTo(keep);
}

void Tfrm_scrwdsel::Choose()
{
    // Posts any edit still open in the grid, so the last tick clicked is counted by markedRows.
    PostPending(grid());
    production::AcceptHolder(this);
}

} // namespace pm
