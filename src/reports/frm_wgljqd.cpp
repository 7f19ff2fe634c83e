/*
 * Builds the finished parts list: stock-in rows of task-sheet lines marked as the last process in
 * a date range, with a total row per part. The check box hides totals by filtering the loaded
 * rows, and afterSearch reapplies that filter because each search reloads the rows.
 */
#include "frm_wgljqd.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_wgljqd::Tfrm_wgljqd(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_wgljqd"_s);
    setWindowTitle(u"完工零件清单"_s);

    // Total rows carry xh 1; hiding them is a filter on the loaded rows, kept across searches.
    const auto showTotals = [this] {
        // The same lambda serves the check box and afterSearch, so a new search keeps whatever the
        // box currently says.
        if (checked(u"chk_bxshj"_s))
            filterEquals(u"xh"_s, 0);
        else
            clearRowFilter();
    };
    addDateRange(u"入库日期："_s, u"至"_s);
    addCheck(u"chk_bxshj"_s, u"不显示合计"_s, true, [showTotals](bool) { showTotals(); });
    addButton(ReportAction::Search);
    addButton(ReportAction::Close);
    addPrintMenu({{ReportAction::Print, u"打印"_s}, {ReportAction::Preview, u"打印设计"_s}, {ReportAction::Export, {}}});
    afterSearch = showTotals;

    setNames(u"dt_wglj"_s);
    setColumns({Col(u"sub_rwdh"_s, u"任务单号"_s, 110), Col(u"sub_rkrq"_s, u"入库日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"sub_czy"_s, u"操作员"_s), Col(u"wp_no"_s, u"物品编号"_s), Col(u"wp_mc"_s, u"名称"_s, 110),
                Col(u"wp_xh"_s, u"图号"_s, 100), Col(u"wp_gg"_s, u"型号及规格"_s, 100),
                Col(u"sub_zpsl"_s, u"正品数量"_s).format(u"0.##"_s), Col(u"wp_jldw"_s, u"计量单位"_s, 60)});
    setTotalMarker(u"sub_rwdh"_s);

    setQuery([this] {
        const QString lastProcess = u" from SC_RKD r join SC_RWDSUB s on s.ID=r.SUB_FID where s.sub_endgx=1"_s;
        QueryBuilder q = builder(u"select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw from ("
                                 "select r.SUB_CZY as sub_czy, r.SUB_RKRQ as sub_rkrq, r.SUB_ZPSL as sub_zpsl, "
                                 "r.SUB_RWDH as sub_rwdh, r.SUB_WPID as sub_wpid, 0 as xh, r.ID as rid"_s
                                 + lastProcess);
        q.addDateRange(u"r.SUB_RKRQ"_s, from(), to());
        // The totals half repeats the same source and date filter so each total sums exactly the
        // rows listed above it; its blank worker, null date, xh 1 and rid 0 fill the detail half's
        // columns in the same order.
        q.add(u" union all select '', null, sum(r.SUB_ZPSL), '合  计', r.SUB_WPID, 1, 0"_s + lastProcess);
        q.addDateRange(u"r.SUB_RKRQ"_s, from(), to());
        // Within one part, xh puts the detail rows (0) before the total (1), and the detail rows
        // go by date and then by row id.
        q.add(u" group by r.SUB_WPID) a left join JC_WPINFO b on a.sub_wpid=b.ID "
              "order by a.sub_wpid nulls first, a.xh, a.sub_rkrq, a.rid"_s);
        return q;
    });
}

} // namespace pm
