/*
 * Builds a summary report window over UnitRequisitionQuery for the chosen warehouse and date
 * range, with the wp_no column set as the total marker. After each search, the 操作员 text narrows
 * the grid to rows whose dw_mc equals it exactly, and an empty text clears that filter. The 明细账
 * button opens a modal Tfrm_cklldmx for the current row, carrying over the warehouse combo index,
 * the date range and the row's dw_mc in that window's edt_czg field.
 */
#include "stockqueries.h"
#include "stockreports.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_ckdwllhzb::Tfrm_ckdwllhzb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_ckdwllhzb"_s);
    setWindowTitle(u"仓库单位资料汇总表"_s);
    setMaximizedOnOpen(true);
    AddWarehouses(*this, u"cmb_ck"_s, u"仓库名称："_s);
    addDateRange(u"开始日期："_s, u"结束日期："_s);
    addText(u"edt_czy"_s, u"操作员："_s);
    addTotalsCheck(u"chk_hj"_s, u"合计"_s);
    addButton(ReportAction::Search);
    addButton(u"btn_mx"_s, u"明细账"_s, [this] {
        // Without rows there is no current dw_mc to pass on, so the button does nothing.
        if (!hasRows())
            return;
        auto* mx = new Tfrm_cklldmx;
        // The combo index, not the warehouse id, is copied, so the detail window shows the same
        // entry as this one.
        mx->setComboIndex(u"cmb_ck"_s, comboIndex(u"cmb_ck"_s));
        mx->setRange(from(), to());
        mx->setText(u"edt_czg"_s, current(u"dw_mc"_s).toString());
        ShowReport(mx, ReportMode::Modal, true);
    });
    addButton(ReportAction::Close);
    addPrintMenu({{ReportAction::PrintDirect, {}}, {ReportAction::Preview, {}}, {ReportAction::Export, {}}, {ReportAction::Design, {}}});
    // The unit filter: only the rows of exactly that unit, its total row included.
    afterSearch = [this] {
        if (text(u"edt_czy"_s).isEmpty())
            clearRowFilter();
        else
            filterEquals(u"dw_mc"_s, text(u"edt_czy"_s));
    };

    setNames(u"dt_ck"_s);
    setColumns({Col(u"dw_no"_s, u"单位编号"_s), Col(u"dw_mc"_s, u"单位名称"_s, 120), Col(u"wp_no"_s, u"物品编号"_s),
                Col(u"wp_mc"_s, u"物品名称"_s, 120), Col(u"wp_xh"_s, u"型号"_s), Col(u"wp_gg"_s, u"规格"_s),
                Col(u"wp_jldw"_s, u"计量单位"_s, 60), Col(u"sub_wpsl"_s, u"数量"_s).format(u"0.####"_s),
                Col(u"sub_wpje"_s, u"金额"_s).format(u"0.00"_s)});
    setTotalMarker(u"wp_no"_s);
    setPrintTemplate(u"工具消耗汇总表"_s, [this] {
        return QVariantMap{{u"仓库名称"_s, comboText(u"cmb_ck"_s)}, {u"开始日期"_s, from()}, {u"结束日期"_s, to()}};
    });

    // The query never receives edt_czy. The operator text only filters rows on the client after
    // they arrive.
    setQuery([this] { return UnitRequisitionQuery(db(), from(), to(), comboValue(u"cmb_ck"_s)); });
}

} // namespace pm
