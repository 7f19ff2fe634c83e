/*
 * Sums the planned quantity and planned feed per product and material over the task sheets issued
 * in a date range. Only unfinished sheets count unless 包括已完成 is checked. The sums are set beside
 * the material's stock in ck_stock. One statement does all of this: a grouped pass over SC_RWD,
 * two item lookups and a stock sum limited to the materials of those same sheets.
 */
#include "frm_jltlb.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_jltlb::Tfrm_jltlb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_jltlb"_s);
    setWindowTitle(u"计划投料量"_s);
    setMaximizedOnOpen(true);

    addDateRange(u"下达日期："_s, u"到"_s);
    addCheck(u"chk_bkwc"_s, u"包括已完成"_s);
    addButton(ReportAction::Search);
    addButton(ReportAction::Export);
    addButton(ReportAction::Close);

    setNames(u"dt_jltlb"_s);
    setColumns({Col(u"wpno1"_s, u"产品编号"_s), Col(u"wpmc1"_s, u"产品名称"_s, 120), Col(u"wpxh1"_s, u"图号"_s),
                Col(u"wpgg1"_s, u"型号规格"_s, 100), Col(u"wpjldw1"_s, u"计量单位"_s, 60),
                Col(u"jlsl"_s, u"计划数量"_s).format(u"0.##"_s), Col(u"wpno2"_s, u"材料编号"_s),
                Col(u"wpmc2"_s, u"材料名称"_s, 120), Col(u"wpgg2"_s, u"型号规格"_s, 100), Col(u"wpjldw2"_s, u"计量单位"_s, 60),
                Col(u"jltlsl"_s, u"计划投料"_s).format(u"0.##"_s), Col(u"kcs"_s, u"库存数量"_s).format(u"0.##"_s),
                Col(u"cg_c"_s, u"采购量"_s).format(u"0.##"_s)});

    setQuery([this] {
        // This sheet filter is applied to both the sums and the stock subquery, so both read the
        // same set of sheets; changing one without the other would bring in stock for materials
        // that are not on the report.
        const auto sheets = [this](QueryBuilder& q) {
            q.addDateRange(u"XDRQ"_s, from(), to());
            if (!checked(u"chk_bkwc"_s))
                q.add(u" and wgzt = 0"_s);
        };
        // The stock of every material the plans name, over all warehouses, read in the same
        // statement from the kept item stock (not from its batches or the lines' history);
        // a sheet without material has neither stock nor shortfall.
        QueryBuilder q = builder(u"select a.wpid, a.dywpid, a.jlsl, a.jltlsl, b.wpno1, b.wpmc1, b.wpgg1, b.wpxh1, b.wpjldw1, "
                                 "c.wpno2, c.wpmc2, c.wpgg2, c.wpxh2, c.wpjldw2, "
                                 "case when a.dywpid > 0 then round(coalesce(k.kcs, 0), 4) end as kcs, "
                                 "case when a.dywpid > 0 then round(coalesce(k.kcs, 0) - coalesce(a.jltlsl, 0), 4) end as cg_c "
                                 "from (select WPID as wpid, dywpid, sum(JLSL) as jlsl, sum(jltlsl) as jltlsl from SC_RWD where 1=1"_s);
        // cg_c is stock less planned feed: stock of 50 against a feed of 80 gives -30, the amount
        // short, while stock of 120 gives 40.
        sheets(q);
        q.add(u" group by WPID, dywpid) a "
              "left join (select ID, WP_NO as wpno1, WP_MC as wpmc1, WP_GG as wpgg1, WP_XH as wpxh1, WP_JLDW as wpjldw1 "
              "from JC_WPINFO) b on a.wpid = b.ID "
              "left join (select ID, WP_NO as wpno2, WP_MC as wpmc2, WP_GG as wpgg2, WP_XH as wpxh2, WP_JLDW as wpjldw2 "
              "from JC_WPINFO) c on a.dywpid = c.ID "
              "left join (select kc_wpid, sum(kc_sl) as kcs from ck_stock "
              "where kc_wpid in (select dywpid from SC_RWD where dywpid > 0"_s);
        sheets(q);
        q.add(u") group by kc_wpid) k on k.kc_wpid = a.dywpid order by b.wpno1, a.wpid, c.wpno2, a.dywpid"_s);
        return q;
    });
}

} // namespace pm
