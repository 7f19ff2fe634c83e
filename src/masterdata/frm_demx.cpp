/*
 * A read-only list of one item's quota rows. The constructor builds a toolbar, where only the
 * return action does anything, and a grid bound to dt_demx. openFor loads the item's rows from
 * JC_GXDEINFO with process, trade and part names joined from JC_GXINFO.
 */
#include "frm_demx.h"

#include "app/screencommand.h"
#include "platform/core/dataset.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/screenerrors.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace pm {

Tfrm_demx::Tfrm_demx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_demx"));
    setWindowTitle(QStringLiteral("定额明细表"));
    resize(720, 460);

    ToolBar1 = NewTextToolBar(QStringLiteral("ToolBar1"));
    act_add = AddAction(ToolBar1, "act_add", QStringLiteral("新增.&A"));
    act_edit = AddAction(ToolBar1, "act_edit", QStringLiteral("编辑.&E"));
    act_del = AddAction(ToolBar1, "act_del", QStringLiteral("删除"));
    ToolBar1->addSeparator();
    act_fh = AddAction(ToolBar1, "act_fh", QStringLiteral("返回"));
    // A view only: quotas are changed on the quota screen or through the route.
    for (auto* a : {act_add, act_edit, act_del})
        a->setEnabled(false);

    dt_demx = new DataSet(this);
    dt_demx->setObjectName(QStringLiteral("dt_demx"));
    dbg_demx = new DataGrid;
    dbg_demx->setObjectName(QStringLiteral("dbg_demx"));
    // The 0.00#### pattern shows DJJE with at least two and at most six decimals.
    dbg_demx->setColumns({Col(QStringLiteral("GXBH"), QStringLiteral("工序号"), 70),
                          Col(QStringLiteral("gzmc"), QStringLiteral("工种名称"), 100),
                          Col(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 160),
                          Col(QStringLiteral("ljmc"), QStringLiteral("零件名称"), 140),
                          Col(QStringLiteral("DJJE"), QStringLiteral("定额"), 90).format(QStringLiteral("0.00####"))});
    dbg_demx->setReadOnly(true);
    dbg_demx->setDataSet(dt_demx);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(ToolBar1);
    lay->addWidget(dbg_demx, 1);

    // Only the return action is connected; the other three stay disabled and have no handler.
    connect(act_fh, &QAction::triggered, this, &QDialog::reject);
}

void Tfrm_demx::openFor(int itemId)
{
    // The tag is set before loading, so it names the item even when the query fails.
    tag_ = itemId;
    Guarded([&] {
        // Rows are ordered by process number and then by AUTOID.
        dt_demx->open(Adoc(),
                      QStringLiteral("select a.*, b.gxmc, b.gzmc, b.ljmc from JC_GXDEINFO a "
                                     "left join JC_GXINFO b on a.GXBH = b.GXBH where a.WPID = ? order by a.GXBH, a.AUTOID"),
                      {itemId});
    });
}

} // namespace pm
