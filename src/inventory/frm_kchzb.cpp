/*
 * Builds a per-item report of opening, received, issued and closing quantities and values for a
 * date range and warehouse; every one of these columns is summed. The 图号、品名 text filters the
 * loaded rows on wp_no and wp_mc through btn_cx, and pressing Enter in that text clicks btn_cx.
 * beforeSearch clears any such filter, so fresh results never show through an old one.
 */
#include "stockqueries.h"
#include "stockreports.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_kchzb::Tfrm_kchzb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_kchzb"_s);
    setWindowTitle(u"库存收发存报表"_s);
    addDateRange(u"日期："_s, u"至"_s);
    AddWarehouses(*this, u"cmb"_s, u"仓库:"_s);
    // Here the search button is named btn_sc and captioned 生成, so the filter button can use
    // btn_cx.
    addButton(ReportAction::Search, u"生成"_s, u"btn_sc"_s);
    addPrintMenu({{ReportAction::Print, u"打     印"_s}, {ReportAction::Export, {}}});
    addButton(ReportAction::Close);
    // btn_cx is added on the next line. The lambda looks it up by name only when Enter is pressed,
    // so the button exists by then.
    addText(u"edt_cz"_s, u"图号、品名："_s, 120, [this] { button(u"btn_cx"_s)->click(); });
    addFilterButton(u"btn_cx"_s, u"查找"_s, u"edt_cz"_s, {u"wp_no"_s, u"wp_mc"_s});
    beforeSearch = [this] { clearRowFilter(); };

    setNames(u"dt_kchzb"_s);
    setColumns({Col(u"ck_mc"_s, u"仓库"_s, 70), Col(u"wp_no"_s, u"货号"_s), Col(u"wp_mc"_s, u"品名"_s, 110),
                Col(u"wp_xh"_s, u"图号"_s), Col(u"wp_gg"_s, u"规格"_s), Col(u"wp_jldw"_s, u"计量单位"_s, 60),
                Col(u"sqjys"_s, u"上期|数量"_s).format(u"0.####"_s).sum(), Col(u"sqjys1"_s, u"上期|余额"_s).format(u"0.00"_s).sum(),
                Col(u"bqrks"_s, u"本期|入库"_s).format(u"0.####"_s).sum(), Col(u"bqrks1"_s, u"本期|金额"_s).format(u"0.00"_s).sum(),
                Col(u"bqcks"_s, u"本期|出库"_s).format(u"0.####"_s).sum(), Col(u"bqcks1"_s, u"本期|金额"_s).format(u"0.00"_s).sum(),
                Col(u"qmsl"_s, u"期末|数量"_s).format(u"0.####"_s).sum(), Col(u"qmsl1"_s, u"期末|金额"_s).format(u"0.00"_s).sum()});
    setPrintGrid(u"库存收发存报表"_s);

    // Only the dates and the warehouse reach the query. The text search works solely on rows
    // already loaded.
    setQuery([this] { return ReceiptsIssuesQuery(db(), from(), to(), comboValue(u"cmb"_s)); });
}

} // namespace pm
