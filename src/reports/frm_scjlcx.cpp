/*
 * Lists the unfinished task sheets whose planned start is on or before a chosen day, with the
 * current sheet's process lines in a detail grid. The user can change a sheet's priority and state
 * through Tfrm_yxjsz. After a change, reload() runs the search again and puts the cursor back on
 * the changed sheet. The again_ flag keeps that search on the last searched day instead of reading
 * the date field.
 */
#include "frm_scjlcx.h"

#include "frm_yxjsz.h"

#include "app/screencommand.h"
#include "data/objects/operators.h"
#include "data/objects/planning.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/modal.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_scjlcx::Tfrm_scjlcx(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_scjlcx"_s);
    setWindowTitle(u"生产进展查询"_s);
    setMaximizedOnOpen(true);

    addDate(u"dtp_scrq"_s, u"生产日期："_s);
    addButton(ReportAction::Search);
    addButton(u"btn_yxj"_s, u"设置优先级"_s, [this] { SetPriority(); });
    addButton(ReportAction::Lookup);
    addButton(ReportAction::Close);

    setNames(u"dt_scrwd"_s);
    setColumns({Col(u"scxh"_s, u"优先级"_s, 50).hideRepeats(),
                Col(u"ZT"_s, u"状态"_s, 60).pick({{0, u"执行中"_s}, {1, u"暂停"_s}, {2, u"完成"_s}}),
                Col(u"XDRQ"_s, u"下单日期"_s).format(u"yyyy-MM-dd"_s), Col(u"RWDH"_s, u"生产任务单"_s, 110),
                Col(u"wp_no"_s, u"部件编号"_s), Col(u"wp_mc"_s, u"部件名称"_s, 110), Col(u"wp_xh"_s, u"图号"_s, 100),
                Col(u"wp_gg"_s, u"材料及规格"_s, 100), Col(u"JLKSRQ"_s, u"计划开始日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"JLJSRQ"_s, u"计划结束日期"_s).format(u"yyyy-MM-dd"_s), Col(u"JLSL"_s, u"计划数量"_s).format(u"0.##"_s),
                Col(u"SJWGSL"_s, u"实际完工数量"_s).format(u"0.##"_s), Col(u"jltlsl"_s, u"计划投料"_s).format(u"0.##"_s),
                Col(u"sjtlsl"_s, u"实际投料数量"_s).format(u"0.##"_s), Col(u"BZ"_s, u"备注"_s, 100),
                Col(u"hypsl"_s, u"回用品数量"_s).format(u"0.##"_s), Col(u"pfsl"_s, u"报废数量"_s).format(u"0.##"_s),
                Col(u"cztksl"_s, u"材质退库"_s).format(u"0.##"_s)});
    setLookup([](const QVariantMap& row) { ViewTaskSheet(row.value(u"id"_s)); });

    setQuery([this] {
        // A reload after "设置优先级" lists what the last search listed.
        if (!again_)
            searched_ = date(u"dtp_scrq"_s);
        QueryBuilder q = builder(u"select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg from SC_RWD a "
                                 "left join JC_WPINFO b on a.WPID=b.ID where coalesce(a.wgzt,0)=0"_s);
        // Adding a day and comparing with < takes every start on the chosen day whatever its time:
        // day D keeps starts before D+1.
        q.add(u" and a.JLKSRQ < ?"_s, {searched_.addDays(1)});
        // Sheets without a planned end come first, then by end, then by priority with unset ones
        // first, then by id.
        q.add(u" order by a.JLJSRQ nulls first, a.scxh nulls first, a.ID"_s);
        return q;
    });

    // The lines of the current sheet, read again as the current sheet moves.
    setDetail(u"select a.*, b.GXMC from SC_RWDSUB a left join JC_GXINFO b on a.SUB_GXBH=b.GXBH "
              "where a.SUB_FID=? order by a.sub_jgxh nulls first, a.ID"_s,
              u"ID"_s, {},
              {Col(u"sub_jgxh"_s, u"序号"_s, 40).hideRepeats(), Col(u"sub_xdrq"_s, u"下达日期"_s).format(u"yyyy-MM-dd"_s),
               Col(u"GXMC"_s, u"工序名称"_s, 90), Col(u"SUB_ZT"_s, u"状态"_s, 60).pick({{0, u"未完成"_s}, {1, u"已完成"_s}}),
               Col(u"SUB_JLKSRQ"_s, u"计划开始日期"_s).format(u"yyyy-MM-dd"_s),
               Col(u"SUB_JLWGRQ"_s, u"计划完工日期"_s).format(u"yyyy-MM-dd"_s),
               Col(u"SUB_JLSL"_s, u"计划数量"_s).format(u"0.##"_s), Col(u"sub_jltlsl"_s, u"计划投料数量"_s).format(u"0.##"_s),
               Col(u"SUB_TLSL"_s, u"投料数量"_s).format(u"0.##"_s), Col(u"SUB_ZPSL"_s, u"正品数量"_s).format(u"0.##"_s),
               Col(u"SUB_HYPSL"_s, u"回用品数量"_s).format(u"0.##"_s), Col(u"SUB_PFSL"_s, u"报废数量"_s).format(u"0.##"_s),
               Col(u"sub_cztksl"_s, u"材质退库"_s).format(u"0.##"_s), Col(u"SUB_WHF"_s, u"委外否"_s, 50).check(),
               Col(u"SUB_JSFS"_s, u"结算方式"_s, 60).pick({{0, u"计件"_s}, {1, u"计时"_s}}),
               Col(u"SUB_JSKSRQ"_s, u"实际开始日期"_s, 120), Col(u"SUB_JSJSRQ"_s, u"实际完工日期"_s, 120),
               Col(u"SUB_LJSJ"_s, u"累计时间"_s).format(u"0.##"_s), Col(u"SUB_BZ"_s, u"备注"_s, 100)},
              u"dt_scrwdsub"_s);
}

void Tfrm_scjlcx::SetPriority()
{
    // With no sheet listed there is nothing to change.
    if (!hasRows())
        return;
    const int id = current(u"ID"_s).toInt();
    Tfrm_yxjsz dlg(id, current(u"scxh"_s).toInt(), current(u"ZT"_s).toInt(), this);
    // A cancelled dialog changes nothing and does not reload.
    if (ExecModal(&dlg) != QDialog::Accepted)
        return;
    // Entering or leaving "完成" is the task sheet audit and needs its key; the priority does not.
    const bool mayAudit = CurrentOperator && CurrentOperator->HasPermission(u"rwdsh"_s);
    // Without a current operator, there is no audit permission and default settings apply.
    const ProductionSettings settings = CurrentOperator ? ProductionSettings::Of(*CurrentOperator) : ProductionSettings{};
    bool allowed = true;
    // The message shows only when the command runs through; allowed then tells success apart from
    // a refused sheet.
    if (RunScreenCommand([&] { allowed = SetTaskSheetPriority(db(), dlg.sheetId(), dlg.priority(), dlg.state(), mayAudit, settings); }))
        Info(allowed ? u"设置成功"_s : u"无生产任务单权限"_s, u"提示"_s);
    // Reloads whether or not the change went through, on the same sheet.
    reload(id);
}

void Tfrm_scjlcx::reload(int sheetId)
{
    // again_ is set for this one search only, so the next plain search reads the date field again.
    again_ = true;
    search();
    again_ = false;
    // Puts the cursor back on the sheet that was changed.
    dataSet()->locate(u"ID"_s, sheetId);
}

} // namespace pm
