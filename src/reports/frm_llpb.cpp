/*
 * Lists the process lines of SC_RWDSUB for the task sheets issued in a date range, with part and
 * process names. Each line shows what is still to issue (wlsl) and what is still to come back
 * (wrksl). A sheet-number filter and a requisition choice narrow the rows: 全部 keeps all of them,
 * 未领 keeps lines with feed left, and 已领 keeps the rest.
 */
#include "frm_llpb.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_llpb::Tfrm_llpb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_llpb"_s);
    setWindowTitle(u"领料报表"_s);
    setMaximizedOnOpen(true);

    addText(u"edt_rwdh"_s, u"生产任务单："_s);
    addDateRange(u"下达日期："_s, u"至"_s);
    addCombo(u"cmb_lllx"_s, u"领料类型："_s, {u"全部"_s, u"未领"_s, u"已领"_s});
    addButton(ReportAction::Search);
    addButton(ReportAction::Lookup);
    addPrintMenu({{ReportAction::Print, u"打    印"_s}, {ReportAction::Export, {}}, {ReportAction::Design, {}}});

    setNames(u"dt_llpb"_s);
    setColumns({Col(u"SUB_RWDH"_s, u"生产任务单"_s, 110).hideRepeats(),
                Col(u"SUB_ZT"_s, u"状态"_s, 60).pick({{0, u"未完成"_s}, {1, u"已完成"_s}}), Col(u"gxmc"_s, u"工序名称"_s, 100),
                Col(u"wp_no"_s, u"部件编号"_s), Col(u"wp_mc"_s, u"部件名称"_s, 120), Col(u"wp_xh"_s, u"图号"_s),
                Col(u"wp_gg"_s, u"材料及规格"_s, 100), Col(u"sub_jltlsl"_s, u"计划投料数量"_s).format(u"0.##"_s),
                Col(u"SUB_TLSL"_s, u"实际用料数量"_s).format(u"0.##"_s), Col(u"wlsl"_s, u"未领料量"_s).format(u"0.##"_s),
                Col(u"SUB_JLSL"_s, u"计划数量"_s).format(u"0.##"_s), Col(u"SUB_ZPSL"_s, u"实际入库数量"_s).format(u"0.##"_s),
                Col(u"SUB_HYPSL"_s, u"回用品数量"_s).format(u"0.##"_s), Col(u"SUB_PFSL"_s, u"报废数量"_s).format(u"0.##"_s),
                Col(u"wrksl"_s, u"未入库"_s).format(u"0.##"_s), Col(u"SUB_JLKSRQ"_s, u"计划开始日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"SUB_JLWGRQ"_s, u"计划完工日期"_s).format(u"yyyy-MM-dd"_s), Col(u"SUB_BZ"_s, u"备注"_s, 120),
                Col(u"SUB_WHF"_s, u"委外否"_s, 50).check(), Col(u"SUB_JSFS"_s, u"结算方式"_s, 60).pick({{0, u"计件"_s}, {1, u"计时"_s}}),
                Col(u"SUB_JSKSRQ"_s, u"实际开始日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"SUB_JSJSRQ"_s, u"实际结束日期"_s).format(u"yyyy-MM-dd"_s), Col(u"SUB_LJSJ"_s, u"SUB_LJSJ"_s),
                Col(u"sub_wpid"_s, u"sub_wpid"_s), Col(u"sub_xdrq"_s, u"sub_xdrq"_s).format(u"yyyy-MM-dd"_s),
                Col(u"sub_endgx"_s, u"sub_endgx"_s)});
    setPrintTemplate(u"领料报表"_s);
    // 单据调阅 opens the sheet the line belongs to, through its sub_fid.
    setLookup([](const QVariantMap& row) { ViewTaskSheet(row.value(u"sub_fid"_s)); });

    setQuery([this] {
        // Not yet issued: the planned feed less what was issued; a line without a plan has
        // nothing left to issue. Not yet delivered: issued less every piece come back.
        const QString rest = u"round(coalesce(a.sub_jltlsl, 0) - coalesce(a.SUB_TLSL, 0), 4)"_s;
        // For wrksl, 60 issued with 50 good, 5 reuse and 3 scrap back leaves 2.
        QueryBuilder q = builder(u"select a.*, c.wp_no, c.wp_mc, c.wp_xh, c.wp_gg, d.gxmc, "_s + rest +
                                 u" as wlsl, round(coalesce(a.SUB_TLSL, 0) - (coalesce(a.SUB_ZPSL, 0) + "
                                 "coalesce(a.SUB_HYPSL, 0) + coalesce(a.SUB_PFSL, 0)), 4) as wrksl from SC_RWDSUB a "
                                 "left join JC_WPINFO c on a.sub_wpid = c.ID left join JC_GXINFO d on a.SUB_GXBH = d.GXBH "
                                 "where 1=1"_s);
        q.addDateRange(u"a.sub_xdrq"_s, from(), to());
        q.addContains(u"a.SUB_RWDH"_s, text(u"edt_rwdh"_s));
        // Index 0, 全部, adds no condition; 已领 takes a rest at or below zero, so lines issued beyond
        // their plan are listed there too.
        if (comboIndex(u"cmb_lllx"_s) == 1)
            q.add(u" and "_s + rest + u" > 0"_s);
        else if (comboIndex(u"cmb_lllx"_s) == 2)
            q.add(u" and "_s + rest + u" <= 0"_s);
        // Every choice keeps a sheet's lines in process order, so a sheet number shown once heads them.
        q.add(u" order by a.SUB_RWDH, a.sub_jgxh, a.sub_xdrq, a.ID"_s);
        return q;
    });
}

} // namespace pm
