/*
 * Builds the process ledger detail report. The constructor lays out the filters, columns, print
 * values and query, and For fills in the part ID and the process before the window is shown. The
 * query keeps a running sum of each entry's shortfall over all entries of the part and process,
 * and only then filters by date and worker.
 */
#include "frm_gxdzmx.h"

#include "ledgerfigures.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_gxdzmx::Tfrm_gxdzmx(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_gxdzmx"_s);
    setWindowTitle(u"工序台账明细"_s);

    addDateRange(u"日期："_s, u"至"_s);
    addText(u"edt_czy"_s, u"操作工"_s);
    // Part and process are the opener's: shown, not searched.
    addText(u"edt_wpmc"_s, u"部件名称："_s)->setEnabled(false);
    addText(u"edt_gxmc"_s, u"工序名称："_s)->setEnabled(false);
    // Hidden field holding the process code the query filters on; edt_gxmc only shows the name.
    addText(u"edt_gxbh"_s, {})->hide();
    addButton(ReportAction::Search);
    addPrintMenu({{ReportAction::Print, u"打    印"_s}, {ReportAction::Export, {}}, {ReportAction::Design, {}}});
    addButton(ReportAction::Close);

    setNames(u"dt_dz"_s);
    setColumns({Col(u"dz_rq"_s, u"日期"_s).format(u"yyyy-MM-dd"_s), Col(u"dz_lx"_s, u"类型"_s, 60),
                Col(u"dz_rwdh"_s, u"生产任务单"_s, 110), Col(u"dz_llsl"_s, u"领料数量"_s).format(u"0.##"_s),
                Col(u"dz_zpsl"_s, u"正品数量"_s).format(u"0.##"_s), Col(u"dz_hypsl"_s, u"回用品数量"_s).format(u"0.##"_s),
                Col(u"dz_pfsl"_s, u"报废数量"_s).format(u"0.##"_s), Col(u"dz_cztksl"_s, u"材质退库数量"_s).format(u"0.##"_s),
                Col(u"yl"_s, u"差量"_s).format(u"0.##"_s), Col(u"dz_czy"_s, u"操作工"_s)});
    // The print values are read from the fields when printing, not when the window is built.
    setPrintTemplate(u"工序台账明细"_s, [this] {
        return QVariantMap{{u"部件名称"_s, text(u"edt_wpmc"_s)}, {u"工序名称"_s, text(u"edt_gxmc"_s)},
                           {u"开始日期"_s, from()}, {u"结束日期"_s, to()}};
    });

    // The difference runs over every entry of the part and process in entry order, whatever its
    // date or worker; dates and worker only choose the entries shown.
    setQuery([this] {
        QueryBuilder q = builder(u"select * from ("_s);
        // The window sum runs inside the subquery, so the outer date and worker filters cannot
        // restart it; entries from earlier months still count in yl of the first row shown.
        q.add(u"select a.*, sum("_s + LedgerShortfall()
                  + u") over (order by autoid) as yl from SC_DZ a where dz_wpid = ? and dz_gxbh = ?) t where 1=1"_s,
              {partId_, text(u"edt_gxbh"_s)});
        q.addDateRange(u"dz_rq"_s, from(), to());
        q.addContains(u"dz_czy"_s, text(u"edt_czy"_s));
        // Rows follow the same autoid order as the running sum, so yl builds up down the list.
        q.add(u" order by autoid"_s);
        return q;
    });
}

Tfrm_gxdzmx* Tfrm_gxdzmx::For(int partId, const QString& partName, const QString& processCode, const QString& processName)
{
    auto* mx = new Tfrm_gxdzmx;
    mx->partId_ = partId;
    mx->setText(u"edt_wpmc"_s, partName);
    mx->setText(u"edt_gxbh"_s, processCode);
    mx->setText(u"edt_gxmc"_s, processName);
    return mx;
}

} // namespace pm
