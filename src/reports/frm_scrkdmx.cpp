/*
 * Lists the deliveries of SC_RKD in a date range with part and process names, for one worker or,
 * with 相似, for every worker whose name contains the text. Each row shows the good, reuse, scrap
 * and returned quantities with the wage and the deduction; only the wage column is summed.
 */
#include "frm_scrkdmx.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_scrkdmx::Tfrm_scrkdmx(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_scrkdmx"_s);
    setWindowTitle(u"生产入库明细"_s);
    setMaximizedOnOpen(true);

    addDateRange(u"入库日期："_s, u"至"_s);
    addText(u"edt_czy"_s, u"操作工："_s);
    addCheck(u"chk_xs"_s, u"相似"_s);
    addButton(ReportAction::Search);
    addButton(ReportAction::Lookup, u"单据调阅"_s);
    addButton(ReportAction::Print);
    addButton(ReportAction::Export);
    addButton(ReportAction::Close);

    setNames(u"dt_scrkdmx"_s);
    setColumns({Col(u"SUB_RKRQ"_s, u"入库日期"_s).format(u"yyyy-MM-dd"_s), Col(u"SUB_CZY"_s, u"操作工"_s),
                Col(u"gxmc"_s, u"工序"_s), Col(u"wp_no"_s, u"部件编号"_s), Col(u"wp_mc"_s, u"部件名称"_s, 120),
                Col(u"wp_xh"_s, u"图号"_s), Col(u"wp_gg"_s, u"材料及规格"_s, 100), Col(u"SUB_ZPSL"_s, u"正品数量"_s),
                Col(u"SUB_HYPSL"_s, u"回用品数量"_s), Col(u"SUB_PFSL"_s, u"报废数量"_s),
                Col(u"sub_cztksl"_s, u"材质退库数量"_s), Col(u"SUB_RWDH"_s, u"生产任务单"_s, 110),
                Col(u"sub_jsfs"_s, u"结算方式"_s, 60).pick({{0, u"计件"_s}, {1, u"计时"_s}}),
                Col(u"sub_jqgz"_s, u"工资"_s).format(u"0.00"_s).sum(), Col(u"sub_pfkk"_s, u"扣工资"_s).format(u"0.00"_s),
                Col(u"sub_ljsj"_s, u"工作小时"_s), Col(u"SUB_BZ"_s, u"备注"_s, 120)});
    // 单据调阅 opens the task sheet through the row's sub_zid.
    setLookup([](const QVariantMap& row) { ViewTaskSheet(row.value(u"sub_zid"_s)); });

    setQuery([this] {
        // Left joins keep a delivery whose part or process is missing, with those names empty.
        QueryBuilder q = builder(u"select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, c.gxmc from SC_RKD a "
                                 "left join JC_WPINFO b on a.SUB_WPID = b.ID left join JC_GXINFO c on a.SUB_GXBH = c.GXBH where 1=1"_s);
        q.addDateRange(u"a.SUB_RKRQ"_s, from(), to());
        // The worker text and 相似 both go to addMatch; the date range applies to the delivery date
        // SUB_RKRQ.
        q.addMatch(u"a.SUB_CZY"_s, text(u"edt_czy"_s), checked(u"chk_xs"_s));
        // Rows run by delivery date, then by id, so deliveries of one day keep their entry order.
        q.add(u" order by a.SUB_RKRQ, a.ID"_s);
        return q;
    });
}

} // namespace pm
