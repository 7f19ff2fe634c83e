/*
 * Exports quota rows to a spreadsheet. The dialog offers three radio choices, and 确定 turns the
 * choice into a where clause. It then loads the matching JC_GXDEINFO rows, with item and process
 * names, into dt_detc and exports them through dbg_detc, a grid that is never added to the layout.
 * The dialog stays open after the export.
 */
#include "frm_detc.h"

#include "app/screencommand.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/screenerrors.h"
#include "platform/widgets/xlsxexport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pm {

Tfrm_detc::Tfrm_detc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_detc"));
    setWindowTitle(QStringLiteral("定额导出"));

    auto* group = new QGroupBox(QStringLiteral("导出选项"));
    auto* g = new QVBoxLayout(group);
    rb_all = new QRadioButton(QStringLiteral("导出全部定额"));
    rb_all->setObjectName(QStringLiteral("rb_all"));
    rb_zero = new QRadioButton(QStringLiteral("导出零定额"));
    rb_zero->setObjectName(QStringLiteral("rb_zero"));
    rb_nonzero = new QRadioButton(QStringLiteral("导出不为零定额"));
    rb_nonzero->setObjectName(QStringLiteral("rb_nonzero"));
    // All quotas is the default, and the three buttons share the group box, so exactly one of them
    // is checked.
    rb_all->setChecked(true);
    for (auto* r : {rb_all, rb_zero, rb_nonzero})
        g->addWidget(r);

    bt_ok = new QPushButton(QStringLiteral("确定"));
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    bt_cancel = new QPushButton(QStringLiteral("取消"));
    bt_cancel->setObjectName(QStringLiteral("bt_cancel"));
    bt_ok->setAutoDefault(false);
    bt_cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_cancel);

    dt_detc = new DataSet(this);
    dt_detc->setObjectName(QStringLiteral("dt_detc"));
    dbg_detc = new DataGrid(this);
    dbg_detc->setObjectName(QStringLiteral("dbg_detc"));
    dbg_detc->setColumns({Col(QStringLiteral("wp_mc"), QStringLiteral("品名"), 140),
                          Col(QStringLiteral("GXBH"), QStringLiteral("工序号"), 60),
                          Col(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 120),
                          Col(QStringLiteral("wp_gg"), QStringLiteral("型号"), 120),
                          Col(QStringLiteral("wp_xh"), QStringLiteral("图号"), 120),
                          Col(QStringLiteral("DJJE"), QStringLiteral("定额"), 80),
                          Col(QStringLiteral("BFJE"), QStringLiteral("报废"), 80)});
    dbg_detc->setReadOnly(true);
    dbg_detc->setDataSet(dt_detc);
    dbg_detc->hide();

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(group);
    lay->addLayout(buttons);
    setMinimumWidth(300);

    connect(bt_ok, &QPushButton::clicked, this, &Tfrm_detc::exportChosen);
    connect(bt_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_detc::exportChosen()
{
    QString where;
    // An empty where, the all-quotas case, leaves the query unfiltered. coalesce reads a null
    // quota as 0, so null rows count as zero, and a negative quota appears only in the all-quotas
    // export.
    if (rb_zero->isChecked())
        where = QStringLiteral(" where coalesce(a.DJJE,0) = 0");
    else if (rb_nonzero->isChecked())
        where = QStringLiteral(" where coalesce(a.DJJE,0) > 0");
    if (!Guarded([&] {
        // Rows are ordered by drawing number, with null read as empty text so those rows sort
        // first, and then by AUTOID.
        dt_detc->open(Adoc(),
                      QStringLiteral("select a.*, c.gxmc, b.wp_mc, b.wp_xh, b.wp_gg from JC_GXDEINFO a "
                                     "left join JC_WPINFO b on a.WPID = b.ID left join JC_GXINFO c on a.GXBH = c.GXBH")
                          + where + QStringLiteral(" order by coalesce(b.wp_xh,''), a.AUTOID"));
    }))
        return;
    // This runs only when the load succeeded, so a failed query writes no file.
    ExportGridToExcel(dbg_detc);
}

} // namespace pm
