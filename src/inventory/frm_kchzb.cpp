#include "stockreports.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_kchzb::Tfrm_kchzb(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_kchzb"_s);
    setWindowTitle(u"库存收发存报表"_s);
    addDateRange(u"日期："_s, u"至"_s);
    AddWarehouses(*this, u"cmb"_s, u"仓库:"_s);
    addButton(ReportAction::Search, u"生成"_s, u"btn_sc"_s);
    addPrintMenu({{ReportAction::Print, u"打     印"_s}, {ReportAction::Export, {}}});
    addButton(ReportAction::Close);
    addText(u"edt_cz"_s, u"图号、品名："_s, 120, [this] { button(u"btn_cx"_s)->click(); });
    addFilterButton(u"btn_cx"_s, u"查找"_s, u"edt_cz"_s, {u"wp_no"_s, u"wp_mc"_s});
    beforeSearch = [this] { clearRowFilter(); };

    setNames(u"dt_kchzb"_s);
    setColumns({Col(u"ck_mc"_s, u"仓库"_s, 70), Col(u"wp_no"_s, u"货号"_s), Col(u"wp_mc"_s, u"品名"_s, 110),
                Col(u"wp_xh"_s, u"图号"_s), Col(u"wp_gg"_s, u"规格"_s), Col(u"wp_jldw"_s, u"计量单位"_s, 60),
                Col(u"sqjys"_s, u"上期|数量"_s).format(u"0.####"_s).sum(), Col(u"sqjys1"_s, u"上期|余额"_s).format(u"0.00"_s).sum(),
                Col(u"bqrks"_s, u"本期|入库"_s).format(u"0.####"_s).sum(), Col(u"bqrks1"_s, u"本期|金额"_s).format(u"0.00"_s).sum(),
                Col(u"bqcks"_s, u"本期|出库"_s).format(u"0.####"_s).sum(), Col(u"bqcks1"_s, u"本期|金额"_s).format(u"0.00"_s).sum(),
                Col(u"qmsl"_s, u"期末|数量"_s).format(u"0.####"_s).sum(), Col(u"qmsl1"_s, u"期末|金额"_s).format(u"0.00"_s).sum()});
    setPrintGrid(u"库存收发存报表"_s);

    // One pass over the lines up to the end date: each figure is a conditional sum, so a
    // warehouse and item with no line in a part of the range shows that cell empty.
    setQuery([this] {
        const QDate start = from(), after = to().addDays(1);
        QueryBuilder q = builder(
            u"select e.wp_no, e.wp_mc, e.wp_xh, e.wp_gg, e.wp_jldw, c.CK_MC as ck_mc, a.* from (select ckid, sub_wpid, "
            "sum(case when djrq < ? then sub_wpsl*sub_fg end) as sqjys, sum(case when djrq < ? then sub_wpsl*sub_fg*sub_cbj end) as sqjys1, "
            "sum(case when djrq >= ? and sub_fg=1 then sub_wpsl end) as bqrks, sum(case when djrq >= ? and sub_fg=1 then sub_wpsl*sub_cbj end) as bqrks1, "
            "sum(case when djrq >= ? and sub_fg=-1 then sub_wpsl end) as bqcks, sum(case when djrq >= ? and sub_fg=-1 then sub_wpsl*sub_cbj end) as bqcks1, "
            "sum(sub_wpsl*sub_fg) as qmsl, sum(sub_wpsl*sub_fg*sub_cbj) as qmsl1 from view_crjl where djrq < ?"_s);
        q.binds << start << start << start << start << start << start << after;
        q.addEquals(u"ckid"_s, comboValue(u"cmb"_s));
        q.add(u" group by ckid, sub_wpid) a left join jc_wpinfo e on e.ID=a.sub_wpid left join jc_ckinfo c on c.ID=a.ckid "
              "order by a.ckid, e.wp_no, a.sub_wpid"_s);
        return q;
    });
}

} // namespace pm
