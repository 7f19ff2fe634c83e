/*
 * Lists the deliveries in SC_RKD within a date range, each with its part, its process name and the
 * state of the process line it belongs to. The rows can be narrowed by part name and operator
 * text, and they print with the 工序报表 template.
 */
#include "frm_gxpb.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_gxpb::Tfrm_gxpb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_gxpb"_s);
    setWindowTitle(u"工序报表"_s);
    setMaximizedOnOpen(true);

    addDateRange(u"入库日期："_s, u"至"_s);
    addText(u"edt_wpmc"_s, u"部件名称"_s);
    addText(u"edt_czy"_s, u"操作员："_s);
    addButton(ReportAction::Search);
    addButton(ReportAction::Lookup);
    addButton(ReportAction::Close, u"退出"_s);
    addPrintMenu({{ReportAction::Print, u"打    印"_s}, {ReportAction::Export, {}}, {ReportAction::Design, {}}});

    setNames(u"dt_rkd"_s);
    setColumns({Col(u"SUB_RWDH"_s, u"任务单号"_s, 110), Col(u"SUB_RKRQ"_s, u"入库日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"SUB_GXBH"_s, u"工序号"_s, 60), Col(u"gxmc"_s, u"工序"_s, 100),
                Col(u"sub_zt"_s, u"状态"_s, 60).pick({{0, u"未完成"_s}, {1, u"已完成"_s}}),
                Col(u"wp_no"_s, u"部件编号"_s), Col(u"wp_mc"_s, u"部件名称"_s, 120), Col(u"wp_xh"_s, u"图号"_s),
                Col(u"SUB_ZPSL"_s, u"正品数量"_s).format(u"0.##"_s).sum(), Col(u"SUB_HYPSL"_s, u"回用品"_s).format(u"0.##"_s).sum(),
                Col(u"SUB_PFSL"_s, u"报废数量"_s).format(u"0.##"_s).sum(), Col(u"SUB_CZY"_s, u"操作员"_s),
                Col(u"sub_jsfs"_s, u"结算方式"_s, 60).pick({{0, u"计件"_s}, {1, u"计时"_s}}),
                Col(u"sub_ljsj"_s, u"小时"_s).format(u"0.##"_s).sum(), Col(u"sub_jqgz"_s, u"工资"_s).format(u"0.00"_s).sum(),
                Col(u"SUB_BZ"_s, u"备注"_s, 120)});
    setPrintTemplate(u"工序报表"_s);
    // 单据调阅 opens the task sheet through the row's sub_zid.
    setLookup([](const QVariantMap& row) { ViewTaskSheet(row.value(u"sub_zid"_s)); });

    setQuery([this] {
        // Every join is a left join, so a delivery with no part, process or line still shows, with
        // those columns empty.
        QueryBuilder q = builder(u"select a.*, b.wp_no, b.wp_mc, b.wp_xh, c.gxmc, d.SUB_ZT as sub_zt from SC_RKD a "
                                 "left join JC_WPINFO b on a.SUB_WPID = b.ID left join JC_GXINFO c on a.SUB_GXBH = c.GXBH "
                                 "left join SC_RWDSUB d on a.SUB_FID = d.ID where 1=1"_s);
        // Deliveries are chosen by their delivery date; the part name and operator filters keep
        // rows containing what was typed.
        q.addDateRange(u"a.SUB_RKRQ"_s, from(), to());
        q.addContains(u"b.wp_mc"_s, text(u"edt_wpmc"_s));
        q.addContains(u"a.SUB_CZY"_s, text(u"edt_czy"_s));
        // Ordered by delivery date, then by id, so deliveries of the same day keep their entry
        // order.
        q.add(u" order by a.SUB_RKRQ, a.ID"_s);
        return q;
    });
}

} // namespace pm
