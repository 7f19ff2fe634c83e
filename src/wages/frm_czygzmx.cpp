#include "frm_czygzmx.h"

#include "platform/core/db.h"
#include "reports/ledgerfigures.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_czygzmx::Tfrm_czygzmx(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_czygzmx"_s);
    setWindowTitle(u"操作工台账明细"_s);

    addDateRange(u"出入日期："_s, u"至"_s);
    addText(u"edt_czy"_s, u"操作工："_s);
    // Item and process are the caller's; their names are shown, not searched.
    addText(u"edt_wpmc"_s, u"部件名称："_s)->setReadOnly(true);
    addText(u"edt_gxmc"_s, u"工序名称："_s)->setReadOnly(true);
    addText(u"edt_gxbh"_s, {})->hide();
    addButton(ReportAction::Search);
    addButton(ReportAction::Lookup);
    addButton(ReportAction::Close);

    setNames(u"dt_czygzmx"_s);
    setColumns({Col(u"dz_rq"_s, u"日期"_s).format(u"yyyy-MM-dd"_s), Col(u"dz_rwdh"_s, u"生产任务单号"_s, 110),
                Col(u"dz_lx"_s, u"出入类型"_s, 60), Col(u"dz_llsl"_s, u"领料数量"_s), Col(u"dz_zpsl"_s, u"正品数量"_s),
                Col(u"dz_hypsl"_s, u"回用品数量"_s), Col(u"dz_pfsl"_s, u"报废数量"_s), Col(u"dz_cztksl"_s, u"材质退库数量"_s),
                Col(u"yl"_s, u"余量"_s), Col(u"dz_czy"_s, u"操作员"_s)});
    setLookup([this](const QVariantMap& row) {
        ViewTaskSheet(db().scalar(u"select ID from SC_RWD where RWDH = ?"_s, {row.value(u"dz_rwdh"_s)}));
    });

    // The balance runs over every row of the worker, item and process in entry order; the
    // date range only picks the rows shown, so the first one carries what came before.
    setQuery([this] {
        QueryBuilder q = builder(u"select * from ("_s);
        q.add(
            u"select a.*, sum("_s + LedgerShortfall()
                + u") over (partition by dz_czy, dz_wpid, dz_gxbh order by autoid) as yl from SC_DZ a "
            "where dz_wpid = ? and dz_gxbh = ? and dz_czy = ?) t where 1=1"_s,
            {itemId_, text(u"edt_gxbh"_s), text(u"edt_czy"_s)});
        q.addDateRange(u"dz_rq"_s, from(), to());
        q.add(u" order by autoid"_s);
        return q;
    });
}

Tfrm_czygzmx* Tfrm_czygzmx::For(const QString& worker, const QString& processName, const QString& processCode,
                                const QString& itemName, int itemId)
{
    auto* mx = new Tfrm_czygzmx;
    mx->setText(u"edt_czy"_s, worker);
    mx->setText(u"edt_gxmc"_s, processName);
    mx->setText(u"edt_gxbh"_s, processCode);
    mx->setText(u"edt_wpmc"_s, itemName);
    mx->itemId_ = itemId;
    return mx;
}

} // namespace pm
