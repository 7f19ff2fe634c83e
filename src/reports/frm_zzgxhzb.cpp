/*
 * Builds the work-in-process summary: each task sheet's current process line, with the user
 * narrowing the loaded rows by process name without querying again. The query finds each sheet's
 * lowest unfinished sequence number and joins back to every line holding that number. It then adds
 * process and item details, and Lookup opens the task sheet of the selected row.
 */
#include "frm_zzgxhzb.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_zzgxhzb::Tfrm_zzgxhzb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_zzgxhzb"_s);
    setWindowTitle(u"在制半成品汇总表"_s);
    setMaximizedOnOpen(true);

    // The rows are read when the window opens; "查找" and Enter only narrow them.
    const auto narrow = [this] { filterContains({u"gxmc"_s}, text(u"edt_gxmc"_s)); };
    addText(u"edt_gxmc"_s, u"工序名称："_s, 120, narrow);
    addButton(u"btn_cx"_s, u"查找"_s, narrow);
    addButton(ReportAction::Close);
    addButton(ReportAction::Lookup);

    setNames(u"dt_zzbcphzb"_s);
    setColumns({Col(u"sub_rwdh"_s, u"生产任务单号"_s, 110), Col(u"wp_mc"_s, u"品名"_s, 110), Col(u"wp_xh"_s, u"图号"_s, 100),
                Col(u"wp_jldw"_s, u"计量单位"_s, 60), Col(u"gxmc"_s, u"工序名称"_s, 90),
                Col(u"SUB_JLKSRQ"_s, u"计划开始日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"SUB_JLWGRQ"_s, u"计划完工日期"_s).format(u"yyyy-MM-dd"_s), Col(u"SUB_JLSL"_s, u"计划数量"_s).format(u"0.##"_s),
                Col(u"SUB_TLSL"_s, u"计划投入数量"_s).format(u"0.##"_s), Col(u"SUB_ZPSL"_s, u"正品数量"_s).format(u"0.##"_s),
                Col(u"SUB_HYPSL"_s, u"回用品数量"_s).format(u"0.##"_s), Col(u"SUB_PFSL"_s, u"报废数量"_s).format(u"0.##"_s),
                Col(u"SUB_WHF"_s, u"委外否"_s, 50).check(), Col(u"sub_xdrq"_s, u"下达日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"sub_czy"_s, u"操作员"_s, 100), Col(u"SUB_BZ"_s, u"备注"_s, 100)});
    setLookup([](const QVariantMap& row) { ViewTaskSheet(row.value(u"sub_fid"_s)); });

    // Per sheet number the lowest sequence number among its unfinished lines, and the line(s)
    // holding it; a line with no state counts as unfinished, as completion counts it.
    setQuery([this] {
        // Two lines of one sheet that share the lowest sequence number both appear. A sheet whose
        // lines are all finished forms no group and so has no row.
        return builder(u"select aa.sub_rwdh, a.ID, a.SUB_FID, a.SUB_JLKSRQ, a.SUB_JLWGRQ, a.SUB_JLSL, a.SUB_TLSL, a.SUB_ZPSL, "
                       "a.SUB_HYPSL, a.SUB_PFSL, a.SUB_WHF, a.sub_xdrq, a.sub_czy, a.SUB_BZ, a.sub_jgxh, b.GXMC as gxmc, "
                       "d.wp_mc, d.wp_xh, d.wp_gg, d.wp_jldw from "
                       "(select SUB_RWDH as sub_rwdh, min(sub_jgxh) as jgxh from SC_RWDSUB where coalesce(SUB_ZT,0)=0 "
                       "group by SUB_RWDH) aa "
                       "left join SC_RWDSUB a on a.SUB_RWDH=aa.sub_rwdh and a.sub_jgxh=aa.jgxh "
                       "left join JC_GXINFO b on a.SUB_GXBH=b.GXBH left join JC_WPINFO d on a.sub_wpid=d.ID "
                       "order by aa.sub_rwdh, a.ID"_s);
    });
}

} // namespace pm
