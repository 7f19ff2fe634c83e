/*
 * Builds the piece-wage detail: stock-in rows of SC_RKD in a date range for the worker typed in,
 * with process and item details and a calculated wage per good piece. Lookup opens the row's task
 * sheet by sub_zid.
 */
#include "frm_jqgzmx.h"

#include "platform/core/dataset.h"
#include "platform/core/db.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_jqgzmx::Tfrm_jqgzmx(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_jqgzmx"_s);
    setWindowTitle(u"计件工资明细表"_s);

    addDateRange(u"入库日期："_s, u"至"_s);
    addText(u"edt_czy"_s, u"业务员："_s);
    addButton(ReportAction::Search);
    addButton(ReportAction::Lookup);
    addPrintMenu({{ReportAction::Print, u"打        印"_s}, {ReportAction::Preview, {}}, {ReportAction::Design, {}},
                  {ReportAction::Export, {}}});
    showSortCaption();

    // The wage per good piece; a row without good pieces has none.
    dataSet()->addCalculatedField(u"jqdj"_s, [](const DataSet& ds, int row) {
        const double pieces = toNumber(ds.value(row, u"SUB_ZPSL"_s));
        return pieces > 0 ? QVariant(toNumber(ds.value(row, u"sub_jqgz"_s)) / pieces) : QVariant();
    });
    setNames(u"dt_jqgzmx"_s);
    setColumns({Col(u"SUB_RWDH"_s, u"生产任务单号"_s, 110), Col(u"SUB_RKRQ"_s, u"入库日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"SUB_CZY"_s, u"操作员"_s), Col(u"gxmc"_s, u"工序名称 "_s, 100), Col(u"wp_no"_s, u"部件编号"_s),
                Col(u"wp_mc"_s, u"部件名称"_s, 120), Col(u"wp_xh"_s, u"图号"_s), Col(u"wp_gg"_s, u"规格及材料"_s, 100),
                Col(u"wp_jldw"_s, u"计量单位"_s, 60), Col(u"jqdj"_s, u"单件定额"_s).format(u"0.00"_s),
                Col(u"SUB_ZPSL"_s, u"正品数量"_s), Col(u"SUB_HYPSL"_s, u"回用品数量"_s), Col(u"SUB_PFSL"_s, u"报废数量"_s),
                Col(u"sub_jqgz"_s, u"计件工资"_s).format(u"0.00"_s), Col(u"SUB_BZ"_s, u"备注"_s, 120)});
    // The print grid takes the window title as its caption.
    setPrintGrid(windowTitle());
    setLookup([](const QVariantMap& row) { ViewTaskSheet(row.value(u"sub_zid"_s)); });

    setQuery([this] {
        QueryBuilder q = builder(u"select a.*, b.gxmc, c.wp_no, c.wp_mc, c.wp_xh, c.wp_gg, c.wp_jldw from SC_RKD a "
                                 "left join JC_GXINFO b on a.SUB_GXBH = b.GXBH left join JC_WPINFO c on a.SUB_WPID = c.ID where 1=1"_s);
        // The worker text is matched exactly, not as a part of the name.
        q.addEquals(u"a.SUB_CZY"_s, text(u"edt_czy"_s));
        q.addDateRange(u"a.SUB_RKRQ"_s, from(), to());
        // Rows go by stock-in date and then by ID, so the rows of one day keep their entry order.
        q.add(u" order by a.SUB_RKRQ, a.ID"_s);
        return q;
    });
}

} // namespace pm
