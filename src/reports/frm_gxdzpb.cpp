/*
 * Builds the process in-out ledger summary. Each row sums the SC_RWDSUB figures of one process and
 * part across all task sheets, and the shortfall yl is taken from those sums. "明细" opens the
 * detail report for the current row's part and process.
 */
#include "frm_gxdzpb.h"

#include "frm_gxdzmx.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_gxdzpb::Tfrm_gxdzpb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_gxdzpb"_s);
    setWindowTitle(u"工序出入台账"_s);
    setMaximizedOnOpen(true);

    addText(u"edt_wpmc"_s, u"部件名称："_s);
    addButton(u"btn_mx"_s, u"明细"_s, [this] {
        // An empty result list makes "明细" do nothing.
        if (!hasRows())
            return;
        // The detail window gets the current row's part ID and name and its process code and name,
        // so it covers the same part and process.
        ShowReport(Tfrm_gxdzmx::For(current(u"sub_wpid"_s).toInt(), current(u"wp_mc"_s).toString(),
                                    current(u"sub_gxbh"_s).toString(), current(u"gxmc"_s).toString()),
                   ReportMode::Modal, true);
    });
    addButton(ReportAction::Search);
    addButton(ReportAction::Close);
    addPrintMenu({{ReportAction::Print, u"打    印"_s}, {ReportAction::Export, {}}, {ReportAction::Design, {}}});

    setNames(u"dt_gxdz"_s);
    setColumns({Col(u"sub_gxbh"_s, u"工序号"_s, 60), Col(u"gxmc"_s, u"工序名称"_s, 100), Col(u"wp_no"_s, u"部件编号"_s),
                Col(u"wp_mc"_s, u"部件名称"_s, 120), Col(u"wp_xh"_s, u"图号"_s), Col(u"wp_gg"_s, u"材料及规格"_s, 100),
                Col(u"sub_jlsl"_s, u"计划数量"_s).format(u"0.##"_s), Col(u"sub_tlsl"_s, u"投料数量"_s).format(u"0.##"_s),
                Col(u"sub_zpsl"_s, u"正品数量"_s).format(u"0.##"_s), Col(u"sub_hypsl"_s, u"回用品数量"_s).format(u"0.##"_s),
                Col(u"sub_pfsl"_s, u"报废数量"_s).format(u"0.##"_s), Col(u"sub_cztksl"_s, u"材质退库数量"_s).format(u"0.##"_s),
                Col(u"yl"_s, u"缺量"_s).format(u"0.##"_s)});
    setPrintTemplate(u"工序出入台账"_s);

    // Every figure counts as 0 when empty, so one empty figure does not drop a line's shortfall.
    setQuery([this] {
        QueryBuilder q = builder(
            // What is left at the process comes from the sums, not as one more sum per group.
            u"select a.*, a.sub_tlsl-a.sub_zpsl-a.sub_hypsl-a.sub_pfsl-a.sub_cztksl as yl, c.gxmc, b.wp_no, b.wp_mc, "
            "b.wp_xh, b.wp_gg from (select SUB_GXBH as sub_gxbh, sub_wpid, coalesce(sum(SUB_JLSL),0) as sub_jlsl, "
            "coalesce(sum(SUB_TLSL),0) as sub_tlsl, coalesce(sum(SUB_ZPSL),0) as sub_zpsl, coalesce(sum(SUB_HYPSL),0) as sub_hypsl, "
            "coalesce(sum(SUB_PFSL),0) as sub_pfsl, coalesce(sum(sub_cztksl),0) as sub_cztksl "
            "from SC_RWDSUB group by SUB_GXBH, sub_wpid) a left join JC_WPINFO b on a.sub_wpid = b.ID "
            "left join JC_GXINFO c on a.sub_gxbh = c.GXBH where 1=1"_s);
        q.addContains(u"b.wp_mc"_s, text(u"edt_wpmc"_s));
        // The part ID breaks ties between parts that share a number.
        q.add(u" order by a.sub_gxbh, b.wp_no, a.sub_wpid"_s);
        return q;
    });
}

} // namespace pm
