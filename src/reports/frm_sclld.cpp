/*
 * Totals the issues of SC_LLD per worker, part and process over a date range of issue dates, with
 * a total row per worker when 合计 is on. 明细 opens the issue detail for the current row's worker.
 */
#include "frm_sclld.h"

#include "frm_sclldmx.h"
#include "workertotals.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_sclld::Tfrm_sclld(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_sclld"_s);
    setWindowTitle(u"生产领料单"_s);
    setMaximizedOnOpen(true);

    addDateRange(u"领料日期："_s, u"至"_s);
    addButton(ReportAction::Search);
    addButton(u"btn_mx"_s, u"明细"_s, [this] {
        // The current month, not this window's dates; the row's worker exactly, or with no
        // rows every worker.
        auto* mx = new Tfrm_sclldmx;
        mx->setText(u"edt_czy"_s, current(u"sub_czy"_s).toString());
        mx->setChecked(u"chk_xs"_s, !hasRows());
        ShowReport(mx, ReportMode::Modal, true);
    });
    addPrintMenu({{ReportAction::Print, u"打    印"_s}, {ReportAction::Export, {}}, {ReportAction::Design, {}}});
    addButton(ReportAction::Close);
    addTotalsCheck(u"chk_hj"_s, u"合计"_s);

    setNames(u"dt_sclld"_s);
    setColumns({Col(u"sub_czy"_s, u"操作工"_s), Col(u"sub_gxbh"_s, u"工序号"_s, 60), Col(u"gxmc"_s, u"工序名称"_s, 100),
                Col(u"wp_no"_s, u"部件编号"_s), Col(u"wp_mc"_s, u"部件名称"_s, 120), Col(u"wp_xh"_s, u"图号"_s),
                Col(u"wp_gg"_s, u"材料及规格"_s, 100), Col(u"sub_llsl"_s, u"领料数量"_s).format(u"0.##"_s)});
    setTotalMarker(u"sub_gxbh"_s);
    setPrintTemplate(u"生产领料汇总表"_s);

    setQuery([this] {
        // The summed field is the issued quantity SUB_LLSL, and rows are dated by SUB_FLRQ.
        return WorkerTotalsQuery(*this, u"SC_LLD"_s, u"SUB_FLRQ"_s, {u"SUB_LLSL"_s});
    });
}

} // namespace pm
