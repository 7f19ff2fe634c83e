/*
 * Lists process lines from SC_RWDSUB issued in a date range, joined with their process name and
 * item data, and audits or reverses their coefficient. Marks live only in the sub_chk column,
 * which the query sets to 0 on every search. The context menu and the check column set the marks,
 * markedLines collects the marked IDs, and auditMarked hands them to AuditCoefficients, reports
 * the result and searches again.
 */
#include "frm_xssh.h"

#include "data/objects/wages.h"
#include "platform/core/dataset.h"
#include "platform/core/db.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/screenerrors.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_xssh::Tfrm_xssh(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_xssh"_s);
    setWindowTitle(u"计件系数审核管理"_s);
    setMaximizedOnOpen(true);

    addDateRange(u"下达时间："_s, u"至"_s);
    addCheck(u"chk_bkws"_s, u"包括未审"_s);
    addButton(ReportAction::Search);
    addButton(u"btn_sh"_s, u"审核"_s, [this] { auditMarked(true); });
    addButton(u"btn_fs"_s, u"反审"_s, [this] { auditMarked(false); });
    addButton(ReportAction::Close);

    setNames(u"dt_xssh"_s);
    // Only the values 0 and 1 of sub_xssh have a label.
    const QList<QPair<QVariant, QString>> state{{0, u"末审"_s}, {1, u"已审"_s}};
    setColumns({Col(u"sub_chk"_s, u"选择"_s, 40).check().editable(), Col(u"sub_xssh"_s, u"系数审核"_s, 60).pick(state),
                Col(u"sub_jqbl"_s, u"计件系数"_s, 60), Col(u"SUB_RWDH"_s, u"生产任务单"_s, 110),
                Col(u"gxmc"_s, u"工序名称"_s, 90), Col(u"wp_mc"_s, u"品名"_s, 110), Col(u"wp_xh"_s, u"图号"_s),
                Col(u"wp_gg"_s, u"材料及规格"_s, 100), Col(u"sub_xdrq"_s, u"下达时间"_s).format(u"yyyy-MM-dd"_s),
                Col(u"SUB_JLKSRQ"_s, u"计划开始日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"SUB_JLWGRQ"_s, u"计划完成日期"_s).format(u"yyyy-MM-dd"_s), Col(u"SUB_JLSL"_s, u"计划数量"_s),
                Col(u"SUB_TLSL"_s, u"投料数量"_s), Col(u"SUB_ZPSL"_s, u"正品数量"_s),
                Col(u"SUB_JSKSRQ"_s, u"实际开始日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"SUB_JSJSRQ"_s, u"实际完工日期"_s).format(u"yyyy-MM-dd"_s), Col(u"SUB_LJSJ"_s, u"累计小时"_s),
                Col(u"wp_jldw"_s, u"wp_jldw"_s), Col(u"wp_no"_s, u"wp_no"_s)});
    // Only the marks can be changed, and they live on the client.
    grid()->setReadOnly(false);
    // The first six columns, from "选择" to "品名", stay in view while the rest scroll.
    grid()->setFrozenColumns(6);
    // Marked rows are shown with a green background and black text; returning false leaves the
    // grid's usual colors.
    grid()->setRowColors([](const DataSet& ds, int row, QColor* background, QColor* text) {
        if (ds.value(row, u"sub_chk"_s).toInt() == 0)
            return false;
        *background = QColor(204, 255, 204);
        *text = Qt::black;
        return true;
    });
    grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    AddAction(grid(), "act_qx", u"全选"_s, this, [this] { markWhere([](int) { return true; }); });
    // This test never accepts, so "反选" clears every mark rather than inverting them.
    AddAction(grid(), "act_fx", u"反选"_s, this, [this] { markWhere([](int) { return false; }); });
    // Any sub_xssh other than 1 counts as not audited here.
    AddAction(grid(), "act_wsqx", u"未审全选"_s, this, [this] { markWhere([](int audited) { return audited != 1; }); });
    AddAction(grid(), "act_ysqx", u"已审全选"_s, this, [this] { markWhere([](int audited) { return audited == 1; }); });

    setQuery([this] {
        // "0 as sub_chk" means every search starts with no row marked.
        QueryBuilder q = builder(u"select 0 as sub_chk, a.*, b.gxmc, c.wp_mc, c.wp_xh, c.wp_gg, c.wp_jldw, c.wp_no from SC_RWDSUB a "
                                 "left join JC_GXINFO b on a.SUB_GXBH = b.GXBH left join JC_WPINFO c on a.sub_wpid = c.ID where 1=1"_s);
        q.addDateRange(u"a.sub_xdrq"_s, from(), to());
        // Without "包括未审" only lines whose sub_xssh is 1 are listed.
        if (!checked(u"chk_bkws"_s))
            q.addCondition(u"a.sub_xssh = 1"_s);
        q.add(u" order by a.sub_xdrq, a.SUB_RWDH, a.sub_jgxh, a.ID"_s);
        return q;
    });
}

void Tfrm_xssh::markWhere(const std::function<bool(int)>& test)
{
    DataSet* ds = dataSet();
    if (!ds->isOpen() || ds->isEmpty())
        return;
    Guarded([&] {
        // The row under the cursor is saved because the loop moves the cursor through every row;
        // it is restored once the loop ends.
        const int at = ds->currentRow();
        for (int row = 0; row < ds->recordCount(); ++row) {
            ds->moveTo(row);
            ds->setValue(u"sub_chk"_s, test(ds->asInt(u"sub_xssh"_s)) ? 1 : 0);
            // Each row's mark is posted before the cursor moves on to the next row.
            ds->post();
        }
        ds->moveTo(at);
    });
}

// Reads the rows by index without moving the cursor, so the user's position stays put. A closed
// dataset gives an empty list.
QList<int> Tfrm_xssh::markedLines() const
{
    QList<int> ids;
    const DataSet* ds = dataSet();
    if (!ds->isOpen())
        return ids;
    for (int row = 0; row < ds->recordCount(); ++row)
        if (ds->value(row, u"sub_chk"_s).toInt() != 0)
            ids << ds->value(row, u"ID"_s).toInt();
    return ids;
}

void Tfrm_xssh::auditMarked(bool approve)
{
    // The dataset is brought back to browse mode before the marks are read, so that markedLines
    // sees the rows as they were posted.
    Guarded([&] { dataSet()->checkBrowseMode(); });
    const CoefficientAudit done = AuditCoefficients(db(), markedLines(), approve);
    dialogs().info(done.message(approve), u"提示"_s);
    // The search reloads the lines with their new audit state and clears all marks through the
    // query's "0 as sub_chk".
    search();
}

} // namespace pm
