/*
 * Builds a detail report of requisition lines, either opened on its own or filled in by
 * Tfrm_ckdwllhzb before it is shown. Each search re-reads the date range, the warehouse combo
 * value, the edt_czg text and the 包含 check. The quantity and amount columns carry sums. The print
 * template receives the edt_czg text and the dates, not the warehouse.
 */
#include "stockqueries.h"
#include "stockreports.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_cklldmx::Tfrm_cklldmx(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_cklldmx"_s);
    setWindowTitle(u"单位领料明细表"_s);
    AddWarehouses(*this, u"cmb_ck"_s, u"仓库名称："_s);
    addDateRange(u"开始日期："_s, u"结束日期："_s);
    addText(u"edt_czg"_s, u"操作工："_s);
    addCheck(u"chk_bh"_s, u"包含"_s);
    addButton(ReportAction::Search);
    addButton(ReportAction::Close);
    addPrintMenu({{ReportAction::PrintDirect, {}}, {ReportAction::Preview, {}}, {ReportAction::Export, {}}, {ReportAction::Design, {}}});

    setNames(u"dt_mx"_s);
    setColumns({Col(u"dw_mc"_s, u"单位名称"_s, 120), Col(u"djrq"_s, u"日期"_s, 85).format(u"yyyy-MM-dd"_s),
                Col(u"djbh"_s, u"单据编号"_s, 110), Col(u"wp_no"_s, u"物品编号"_s), Col(u"wp_mc"_s, u"品名"_s, 120),
                Col(u"wp_gg"_s, u"型号规格"_s), Col(u"sub_wpsl"_s, u"数量"_s).format(u"0.####"_s).sum(),
                Col(u"sub_wpdj"_s, u"单价"_s).format(u"0.00##"_s), Col(u"sub_wpje"_s, u"金额"_s).format(u"0.00"_s).sum()});
    setPrintTemplate(u"工具消耗明细表"_s, [this] {
        return QVariantMap{{u"操作工"_s, text(u"edt_czg"_s)}, {u"开始日期"_s, from()}, {u"结束日期"_s, to()}};
    });

    setQuery([this] {
        // How the text and the 包含 check combine is decided inside UnitRequisitionLinesQuery. This
        // window only passes both values through.
        return UnitRequisitionLinesQuery(db(), from(), to(), comboValue(u"cmb_ck"_s), text(u"edt_czg"_s), checked(u"chk_bh"_s));
    });
}

} // namespace pm
