/*
 * Builds the stock-in summary by worker: WorkerTotalsQuery sums SC_RKD over the date range per
 * worker, part and process, with a total row per worker. The 明细 button opens the stock-in detail
 * for the current row's worker on the same dates.
 */
#include "frm_jqgzgl.h"

#include "reports/frm_scrkdmx.h"
#include "reports/workertotals.h"

using namespace Qt::StringLiterals;

namespace pm {

namespace {

// The delivered figures summed per worker, part and process, and per worker.
const QStringList kSums{u"sub_zpsl"_s, u"sub_hypsl"_s, u"sub_pfsl"_s, u"sub_cztksl"_s,
                        u"sub_jqgz"_s, u"sub_ljsj"_s, u"sub_pfkk"_s};

} // namespace

Tfrm_jqgzgl::Tfrm_jqgzgl(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_jqgzgl"_s);
    setWindowTitle(u"生产入库汇总表"_s);

    addDateRange(u"完工日期："_s, u"至"_s);
    addButton(ReportAction::Search);
    addTotalsCheck();
    addButton(u"btn_mx"_s, u"明细"_s, [this] {
        // The same dates and the current row's worker; with no rows, every worker.
        auto* mx = new Tfrm_scrkdmx;
        mx->setRange(from(), to());
        mx->setText(u"edt_czy"_s, current(u"sub_czy"_s).toString());
        // With no rows there is no current worker, so the detail switches to similar-name matching
        // and covers every worker instead of matching one name exactly.
        mx->setChecked(u"chk_xs"_s, !hasRows());
        ShowReport(mx, ReportMode::Modal, true);
    });
    addButton(ReportAction::Close);
    addPrintMenu({{ReportAction::Print, u"打    印"_s}, {ReportAction::Export, {}}, {ReportAction::Design, {}}});

    setNames(u"dt_jqgzgl"_s);
    setColumns({Col(u"sub_czy"_s, u"操作员"_s), Col(u"sub_gxbh"_s, u"工种编号"_s, 60), Col(u"gxmc"_s, u"工序名称"_s, 100),
                Col(u"wp_no"_s, u"部件编号"_s), Col(u"wp_mc"_s, u"部件名称"_s, 120), Col(u"wp_xh"_s, u"图号"_s),
                Col(u"wp_gg"_s, u"材料及规格"_s, 100), Col(u"sub_jqgz"_s, u"工资"_s).format(u"0.00"_s),
                Col(u"sub_pfkk"_s, u"扣工资"_s).format(u"0.00"_s), Col(u"sub_zpsl"_s, u"正品数量"_s),
                Col(u"sub_hypsl"_s, u"回用品数量"_s), Col(u"sub_pfsl"_s, u"报废数量"_s),
                Col(u"sub_cztksl"_s, u"材质退库数量"_s), Col(u"sub_ljsj"_s, u"时间"_s)});
    // The total rows carry 合计 in sub_gxbh, which is what marks them for the totals display.
    setTotalMarker(u"sub_gxbh"_s);
    setPrintGrid(windowTitle());

    setQuery([this] { return WorkerTotalsQuery(*this, u"SC_RKD"_s, u"sub_rkrq"_s, kSums); });
}

} // namespace pm
