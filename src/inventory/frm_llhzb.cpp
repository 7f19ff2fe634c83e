#include "stockreports.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_llhzb::Tfrm_llhzb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_llhzb"_s);
    setWindowTitle(u"领料汇总表"_s);
    setMaximizedOnOpen(true);
    AddWarehouses(*this, u"cmb_ck"_s, u"仓库名称："_s);
    addDateRange(u"起始日期："_s, u"结束日期："_s);
    addButton(ReportAction::Search, u"报表"_s, u"btn_bb"_s);

    setNames(u"dt_llhzb"_s);
    setColumns({Col(u"wp_mc"_s, u"品名"_s, 120), Col(u"wp_xh"_s, u"图号"_s), Col(u"wp_gg"_s, u"规格"_s),
                Col(u"wp_jldw"_s, u"计量单位"_s, 60), Col(u"sub_wpsl"_s, u"数量"_s).format(u"0.####"_s),
                Col(u"sub_wpje"_s, u"金额"_s).format(u"0.00"_s)});

    setQuery([this] {
        QueryBuilder q = builder(u"select a.*, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw from (select sub_wpid, sum(sub_wpsl) as sub_wpsl, "
                                 "sum(sub_wpje) as sub_wpje from view_crjl where sub_fg=-1"_s);
        q.addEquals(u"ckid"_s, comboValue(u"cmb_ck"_s));
        q.addDateRange(u"djrq"_s, from(), to());
        q.add(u" group by sub_wpid) a left join jc_wpinfo b on a.sub_wpid=b.ID order by b.wp_no, a.sub_wpid"_s);
        return q;
    });
}

} // namespace pm
