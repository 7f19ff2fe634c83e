#include "frm_czygzhz.h"

#include "frm_czygzmx.h"
#include "reports/ledgerfigures.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_czygzhz::Tfrm_czygzhz(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_czygzhz"_s);
    setWindowTitle(u"操作工台账汇总表"_s);

    addText(u"edt_czy"_s, u"操作工："_s);
    addText(u"edt_gxmc"_s, u"工序名称："_s);
    addCheck(u"chk_wx"_s, u"只显示委外"_s);
    addButton(ReportAction::Search);
    addButton(u"btn_mx"_s, u"明细"_s, [this] {
        // The current month of the current row's worker, item and process.
        Tfrm_czygzmx* mx = Tfrm_czygzmx::For(current(u"dz_czy"_s).toString(), current(u"gxmc"_s).toString(),
                                             current(u"dz_gxbh"_s).toString(), current(u"wp_mc"_s).toString(),
                                             current(u"dz_wpid"_s).toInt());
        ShowReport(mx, ReportMode::Modal, true);
    });
    addButton(ReportAction::Close);

    setNames(u"dt_czygzhz"_s);
    setColumns({Col(u"dz_czy"_s, u"操作员"_s), Col(u"gxmc"_s, u"工序名称"_s, 100), Col(u"wp_no"_s, u"部件编号"_s),
                Col(u"wp_mc"_s, u"部件名称"_s, 120), Col(u"wp_xh"_s, u"图号"_s), Col(u"wp_gg"_s, u"材料及规格"_s, 100),
                Col(u"dz_llsl"_s, u"领料"_s), Col(u"dz_zpsl"_s, u"正品数量"_s), Col(u"dz_hypsl"_s, u"回用品数量"_s),
                Col(u"dz_pfsl"_s, u"报废数量"_s), Col(u"dz_cztksl"_s, u"材质退库"_s), Col(u"yl"_s, u"余缺"_s)});

    setQuery([this] {
        QueryBuilder q = builder(
            // The shortfall of the sums is the sum of the rows' shortfalls, and one sum fewer
            // to keep per group over the whole ledger. Grouped in the order of ix_dz_totals,
            // which holds every figure, so the ledger is summed without reading or sorting it.
            u"select a.*, "_s + LedgerShortfall() + u" as yl, b.gxmc, c.wp_no, c.wp_mc, c.wp_xh, c.wp_gg from (select dz_czy, "
            "dz_wpid, dz_gxbh, coalesce(sum(dz_llsl),0) as dz_llsl, coalesce(sum(dz_zpsl),0) as dz_zpsl, "
            "coalesce(sum(dz_hypsl),0) as dz_hypsl, coalesce(sum(dz_pfsl),0) as dz_pfsl, coalesce(sum(dz_cztksl),0) as dz_cztksl "
            "from SC_DZ group by dz_czy, dz_gxbh, dz_wpid) a left join JC_GXINFO b on a.dz_gxbh = b.GXBH "
            "left join JC_WPINFO c on a.dz_wpid = c.ID where 1=1"_s);
        q.addContains(u"b.gxmc"_s, text(u"edt_gxmc"_s));
        q.addContains(u"a.dz_czy"_s, text(u"edt_czy"_s));
        if (checked(u"chk_wx"_s))
            q.addCondition(u"a.dz_czy in (select ryxm from JC_RYINFO where iswxdwf = 1)"_s);
        q.add(u" order by a.dz_czy, a.dz_gxbh, a.dz_wpid"_s);
        return q;
    });
}

} // namespace pm
