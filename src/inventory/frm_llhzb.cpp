/*
 * Builds a requisition summary for a warehouse and date range, with quantity and amount per item.
 * The search button is renamed btn_bb and captioned 报表, and the window adds no close or print
 * control.
 */
#include "stockqueries.h"
#include "stockreports.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_llhzb::Tfrm_llhzb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_llhzb"_s);
    setWindowTitle(u"领料汇总表"_s);
    setMaximizedOnOpen(true);
    AddWarehouses(*this, u"cmb_ck"_s, u"仓库名称："_s);
    addDateRange(u"起始日期："_s, u"结束日期："_s);
    addButton(ReportAction::Search, u"报表"_s, u"btn_bb"_s);

    setNames(u"dt_llhzb"_s);
    setColumns({Col(u"wp_mc"_s, u"品名"_s, 120), Col(u"wp_xh"_s, u"图号"_s), Col(u"wp_gg"_s, u"规格"_s),
                Col(u"wp_jldw"_s, u"计量单位"_s, 60), Col(u"sub_wpsl"_s, u"数量"_s).format(u"0.####"_s),
                Col(u"sub_wpje"_s, u"金额"_s).format(u"0.00"_s)});

    setQuery([this] { return RequisitionSummaryQuery(db(), from(), to(), comboValue(u"cmb_ck"_s)); });
}

} // namespace pm
