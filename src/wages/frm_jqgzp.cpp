/*
 * Provides the piece-wage processing dialog: a grid of pay periods from sys_yj above a grid of the
 * stock-in rows dated inside the current period. Each move of the current period, whether on open,
 * locate or scroll, updates the audit button's text and reloads the rows, which then get the
 * zero-wage filter. Add, edit, delete and audit change periods through an editor dialog or the
 * wage commands, then reopen the period list and relocate it where an id is known.
 */
#include "frm_jqgzp.h"

#include "app/reportwindow.h"
#include "app/screencommand.h"
#include "app/shell/permission.h"
#include "data/objects/wages.h"
#include "frm_jqgzp1.h"
#include "platform/core/dataset.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"

#include <QAction>
#include <QCheckBox>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace pm {

namespace {

// The end bound is exclusive, so the caller passes the day after the period's last day.
const QString kRowsSql = u"select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, c.gxmc from SC_RKD a "
                         "left join JC_WPINFO b on a.SUB_WPID = b.ID left join JC_GXINFO c on a.SUB_GXBH = c.GXBH "
                         "where a.SUB_RKRQ >= ? and a.SUB_RKRQ < ? order by a.SUB_RKRQ, a.ID"_s;

} // namespace

Tfrm_jqgzp::Tfrm_jqgzp(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"Tfrm_jqgzp"_s);
    setWindowTitle(u"计件工资处理"_s);
    dt_yj_ = new DataSet(this);
    dt_yj_->setObjectName(u"dt_yj"_s);
    dt_rkd_ = new DataSet(this);
    dt_rkd_->setObjectName(u"dt_rkd"_s);

    QToolBar* bar = NewTextToolBar(u"ToolBar1"_s, this);
    AddAction(bar, "add", u"新增.&A"_s, this, &Tfrm_jqgzp::addPeriod);
    AddAction(bar, "edt", u"编辑.&E"_s, this, &Tfrm_jqgzp::editPeriod);
    AddAction(bar, "del", u"删除"_s, this, &Tfrm_jqgzp::deletePeriod);
    bar->addSeparator();
    AddAction(bar, "add1", u"调阅单据"_s, this, &Tfrm_jqgzp::viewSheet);
    AddAction(bar, "Action1", u"刷新"_s, this, &Tfrm_jqgzp::reloadRows);
    act_sh_ = AddAction(bar, "act_sh", u"审核"_s, this, &Tfrm_jqgzp::auditPeriod);
    bar->addSeparator();
    chk_jqwl_ = new QCheckBox(u"显示计件为零"_s, this);
    chk_jqwl_->setObjectName(u"chk_jqwl"_s);
    connect(chk_jqwl_, &QCheckBox::toggled, this, &Tfrm_jqgzp::applyZeroFilter);
    bar->addWidget(chk_jqwl_);
    bar->addSeparator();
    AddAction(bar, "close1", u"退出.&Q"_s, this, &QDialog::reject);

    grid_yj_ = new DataGrid(this);
    grid_yj_->setObjectName(u"grid_yj"_s);
    grid_yj_->setDataSet(dt_yj_);
    grid_yj_->setColumns({Col(u"qsrq"_s, u"开始日期"_s, 100).format(u"yyyy-MM-dd"_s),
                          Col(u"jsrq"_s, u"结束日期"_s, 100).format(u"yyyy-MM-dd"_s),
                          Col(u"djzt"_s, u"状态"_s, 60).pick({{0, u"末审"_s}, {1, u"已审"_s}})});
    grid_yj_->setReadOnly(true);
    // Every move of the current period runs periodChanged, which is how both the button text and
    // the row grid follow the selection.
    connect(dt_yj_, &DataSet::scrolled, this, &Tfrm_jqgzp::periodChanged);

    grid_rkd_ = new DataGrid(this);
    grid_rkd_->setObjectName(u"grid_rkd"_s);
    grid_rkd_->setDataSet(dt_rkd_);
    grid_rkd_->setColumns(
        {Col(u"SUB_RWDH"_s, u"生产任务单号"_s, 110), Col(u"SUB_CZY"_s, u"操作工"_s),
         Col(u"SUB_RKRQ"_s, u"入库日期"_s).format(u"yyyy-MM-dd"_s), Col(u"gxmc"_s, u"工序"_s), Col(u"wp_no"_s, u"部件编号"_s),
         Col(u"wp_mc"_s, u"部件名称"_s, 110), Col(u"wp_xh"_s, u"图号"_s), Col(u"wp_gg"_s, u"材料及规格"_s, 100),
         Col(u"SUB_ZPSL"_s, u"正品数量"_s), Col(u"SUB_HYPSL"_s, u"回用品数量"_s), Col(u"sub_zl"_s, u"重量"_s),
         Col(u"SUB_PFSL"_s, u"报废数量"_s), Col(u"sub_cztksl"_s, u"材质退库数量"_s), Col(u"sub_ljsj"_s, u"累计时间"_s),
         Col(u"sub_jqdj"_s, u"单件工资"_s), Col(u"sub_jqgz"_s, u"工资"_s).format(u"0.00"_s),
         Col(u"sub_jsfs"_s, u"结算方式"_s, 60).pick({{0, u"计件"_s}, {1, u"计时"_s}}), Col(u"SUB_BZ"_s, u"备注"_s, 120)});
    grid_rkd_->setReadOnly(true);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(grid_yj_);
    split->addWidget(grid_rkd_);
    split->setStretchFactor(1, 3);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(bar);
    v->addWidget(split, 1);
    resize(1000, 640);
}

void Tfrm_jqgzp::openLists(int locateId)
{
    // Opening and locating move the current period, which reloads its rows.
    dt_yj_->open(Adoc(), u"select * from sys_yj order by qsrq, autoid"_s);
    if (locateId > 0)
        dt_yj_->locate(u"autoid"_s, locateId);
}

int Tfrm_jqgzp::currentPeriod() const
{
    // Returns 0 when the list is closed or empty, and callers treat 0 as having no period.
    return dt_yj_->isOpen() && !dt_yj_->isEmpty() ? dt_yj_->asInt(u"autoid"_s) : 0;
}

void Tfrm_jqgzp::periodChanged()
{
    // An audited period (djzt non-zero) offers 反审 to reverse it; otherwise the button offers 审核.
    act_sh_->setText(currentPeriod() > 0 && dt_yj_->asInt(u"djzt"_s) != 0 ? u"反审"_s : u"审核"_s);
    reloadRows();
}

void Tfrm_jqgzp::reloadRows()
{
    Guarded([&] {
        // No period: no rows. Both days of the period are inside, times of day included.
        const bool any = currentPeriod() > 0;
        const QDate from = any ? dt_yj_->asDate(u"qsrq"_s) : QDate();
        // Worked example: a period from day 2 to day 5 gives bounds 2 and 6, so rows stamped late
        // on day 5 stay in.
        const QDate to = any ? dt_yj_->asDate(u"jsrq"_s).addDays(1) : QDate();
        dt_rkd_->open(Adoc(), kRowsSql, {from, to});
        // The filter is reapplied after each reload, so the check box state holds for the new
        // rows.
        applyZeroFilter();
    });
}

void Tfrm_jqgzp::applyZeroFilter()
{
    if (!chk_jqwl_->isChecked()) {
        dt_rkd_->clearFilter();
        return;
    }
    // When checked, only rows whose unit wage reads as 0 are shown.
    dt_rkd_->setFilter([](const DataSet& ds, int row) { return toNumber(ds.value(row, u"sub_jqdj"_s)) == 0; });
}

void Tfrm_jqgzp::addPeriod()
{
    Guarded([&] {
        auto editor = std::make_unique<Tfrm_jqgzp1>(this);
        editor->prepareNew();
        // The period list is reopened only when the editor is accepted, and it is located on the
        // id the editor saved.
        if (ExecModal(editor.get()) == QDialog::Accepted)
            openLists(editor->savedId());
    });
}

void Tfrm_jqgzp::editPeriod()
{
    const int id = currentPeriod();
    if (id == 0)
        return;
    Guarded([&] {
        auto editor = std::make_unique<Tfrm_jqgzp1>(this);
        editor->prepareEdit(id);
        if (ExecModal(editor.get()) == QDialog::Accepted)
            openLists(id);
    });
}

void Tfrm_jqgzp::deletePeriod()
{
    const int id = currentPeriod();
    if (id == 0)
        return;
    // When RunScreenCommand returns false the method stops, so a failed delete shows no success
    // message and causes no reload.
    if (!RunScreenCommand([&] { DeletePayPeriod(Adoc(), id); }))
        return;
    dialogs().info(u"删除成功!!!"_s, u"提示"_s);
    // No id is located, because the deleted period is gone.
    Guarded([&] { openLists(); });
}

void Tfrm_jqgzp::viewSheet()
{
    if (dt_rkd_->isOpen() && !dt_rkd_->isEmpty())
        ViewTaskSheet(dt_rkd_->value(u"SUB_ZID"_s));
}

void Tfrm_jqgzp::auditPeriod()
{
    const int id = currentPeriod();
    // Without a period or the jqgzsh permission, nothing happens.
    if (id == 0 || !CheckPermission(u"jqgzsh"_s))
        return;
    // The period's state, read before the command runs, decides between reversing and processing.
    const bool audited = dt_yj_->asInt(u"djzt"_s) != 0;
    if (!RunScreenCommand([&] { audited ? ReversePayPeriod(Adoc(), id) : ProcessPayPeriod(Adoc(), id); }))
        return;
    dialogs().info(u"计件工资处理成功!!!"_s, u"提示"_s);
    // Reopening on the same id refreshes its state, which flips the button text through
    // periodChanged.
    Guarded([&] { openLists(id); });
}

} // namespace pm
