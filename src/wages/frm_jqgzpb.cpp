/*
 * Sums the stock-in rows of SC_RKD per sub_czy over a stock-in date range, with the line kind
 * picked in "类别". Each search rebuilds the query from the current range and combo box, and "明细"
 * opens the detail report for the same range and the current row's sub_czy.
 */
#include "frm_jqgzpb.h"

#include "frm_jqgzmx.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_jqgzpb::Tfrm_jqgzpb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_jqgzpb"_s);
    setWindowTitle(u"计件工资汇总表"_s);

    addDateRange(u"入库日期："_s, u"至"_s);
    addCombo(u"cmb_lb"_s, u"类别："_s, {u"全部"_s, u"自制"_s, u"委外"_s});
    addButton(ReportAction::Search);
    // Opens the detail report modally, for the same dates and for the operator or unit of the row
    // under the cursor.
    addButton(u"btn_mx"_s, u"明细"_s, [this] {
        auto* mx = new Tfrm_jqgzmx;
        mx->setRange(from(), to());
        mx->setText(u"edt_czy"_s, current(u"sub_czy"_s).toString());
        ShowReport(mx, ReportMode::Modal, true);
    });
    addButton(ReportAction::Close);
    addPrintMenu({{ReportAction::Print, u"打        印"_s}, {ReportAction::Preview, {}}, {ReportAction::Design, {}},
                  {ReportAction::Export, {}}});

    setNames(u"dt_jqgzpb"_s);
    setColumns({Col(u"sub_czy"_s, u"操作员或加工单位"_s, 140), Col(u"sub_zpsl"_s, u"正品数量"_s),
                Col(u"sub_hypsl"_s, u"回用品数量"_s), Col(u"sub_pfsl"_s, u"报废数量"_s),
                Col(u"sub_jqgz"_s, u"工资或加工费"_s, 100).format(u"0.00"_s).sum(),
                Col(u"sub_pfkk"_s, u"扣工资"_s).format(u"0.00"_s)});
    setPrintGrid(windowTitle());

    setQuery([this] {
        // The coalesce is inside each sum, so a group whose values are all null shows 0 instead of
        // null.
        QueryBuilder q = builder(u"select sub_czy, sum(coalesce(sub_zpsl,0)) as sub_zpsl, sum(coalesce(sub_hypsl,0)) as sub_hypsl, "
                                 "sum(coalesce(sub_pfsl,0)) as sub_pfsl, sum(coalesce(sub_jqgz,0)) as sub_jqgz, "
                                 "sum(coalesce(sub_pfkk,0)) as sub_pfkk from SC_RKD where 1=1"_s);
        // Index 0 ("全部") adds no condition; 1 ("自制") keeps lines with SUB_WHF = 0 and 2 ("委外")
        // keeps lines with SUB_WHF = 1.
        const int kind = comboIndex(u"cmb_lb"_s);
        // Each stock-in looks up its own line: as "in (select ..)", SQLite walked every line of
        // the kind and each one's stock-ins instead of the dates' stock-ins.
        if (kind > 0)
            q.addCondition(u"exists (select 1 from SC_RWDSUB w where w.ID = SC_RKD.sub_fid and w.SUB_WHF = ?)"_s,
                           {kind == 2 ? 1 : 0});
        q.addDateRange(u"sub_rkrq"_s, from(), to());
        // One result row per sub_czy.
        q.add(u" group by sub_czy order by sub_czy"_s);
        return q;
    });
}

} // namespace pm
