/*
 * Builds the outsourced issue note query window: the constructor sets up the filters, buttons and
 * master columns, a detail grid of lines keyed by the note's ID, and a query builder that runs on
 * search. Each action works on the current master row. Edit and stock-in search again afterwards
 * and use searchAt to move back to the same note. Delete and audit change only the local row, and
 * only after the server command has succeeded.
 */
#include "ww_whdcx.h"

#include "app/screencommand.h"
#include "app/tool/toolui.h"
#include "data/objects/outsourcing.h"
#include "frm_whckd.h"
#include "production/frm_scrwdgx.h"
#include "production/production_common.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_whdcx::Tfrm_whdcx(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_whdcx"_s);
    setWindowTitle(u"委外出库查询"_s);
    setMaximizedOnOpen(true);

    addText(u"edt_dwmc"_s, u"委外单位："_s);
    addDateRange(u"制单日期："_s, u"至"_s);
    addCheck(u"chk_wfh"_s, u"查看未发货"_s);
    addButton(ReportAction::Search);
    addButton(u"btn_sc"_s, u"删除"_s, [this] { deleteNote(); });
    addButton(u"btn_bj"_s, u"编辑"_s, [this] { editNote(); });
    addButton(ReportAction::Close);
    addButton(u"btn_rk"_s, u"入库处理"_s, [this] { stockIn(); });
    addButton(u"btn_sh"_s, u"审核状态"_s, [this] { toggleAudit(); });

    setNames(u"dt_wh"_s);
    setColumns({Col(u"ID"_s, u"ID"_s, 50), Col(u"djzt"_s, u"审核否"_s, 50).pick({{0, u"未审"_s}, {1, u"已审"_s}}),
                Col(u"GXBH"_s, u"工序号"_s, 60), Col(u"gxmc"_s, u"工序名称"_s, 100), Col(u"DWMC"_s, u"单位名称"_s, 100),
                Col(u"DJRQ"_s, u"日期"_s), Col(u"THY"_s, u"提货人"_s), Col(u"ZDY"_s, u"制单员"_s), Col(u"FHY"_s, u"发货员"_s),
                Col(u"BZ"_s, u"备注"_s, 120), Col(u"DJBH"_s, u"单据编号"_s, 100)});
    // Only rows whose shf is 0 get the light green background and red text; returning false leaves
    // every other row in the grid's usual colors.
    grid()->setRowColors([](const DataSet& ds, int row, QColor* background, QColor* text) {
        if (ds.value(row, u"shf"_s).toInt() != 0)
            return false;
        *background = QColor(0xC0, 0xFF, 0xC0);
        *text = Qt::red;
        return true;
    });

    // The lines follow the current note; the sheet's batch number comes with them.
    setDetail(u"select a.*, b.wp_mc, b.wp_jldw, b.wp_no, b.wp_gg, b.wp_xh, c.scph as sub_phc from SC_LLD a "
              "left join JC_WPINFO b on a.SUB_WPID=b.ID left join SC_RWD c on c.RWDH=a.SUB_RWDH "
              "where a.wh_fid=? order by a.ID"_s,
              u"ID"_s, QString(),
              {Col(u"SUB_RWDH"_s, u"任务单号"_s, 100), Col(u"sub_phc"_s, u"生产批号"_s, 100), Col(u"wp_no"_s, u"货号"_s),
               Col(u"wp_xh"_s, u"图号"_s), Col(u"wp_mc"_s, u"品名"_s, 120), Col(u"wp_gg"_s, u"规格"_s),
               Col(u"SUB_FLRQ"_s, u"发料日期"_s), Col(u"SUB_LLSL"_s, u"出库数量"_s).format(u"0.##"_s),
               Col(u"sub_rksl"_s, u"入库数量"_s).format(u"0.##"_s), Col(u"wp_jldw"_s, u"计量单位"_s, 60),
               Col(u"sub_zl"_s, u"重量"_s).format(u"0.##"_s), Col(u"SUB_BZ"_s, u"备注"_s, 120)},
              u"dt_whsub"_s, u"grid_sub"_s);

    // Example: a note with two lines, one of them still open, appears once in the grouped
    // subquery, so the join matches and shf is 0. The trailing where 1=1 gives the filters added
    // below a clause to attach to.
    setQuery([this] {
        // shf 1: every line has come back in full (a note without lines too). The lines still
        // out are few and have an index of their own, so they are grouped once for all notes.
        QueryBuilder q = builder(u"select a.*, b.gxmc, case when o.wh_fid is null then 1 else 0 end as shf "
                                 "from WH_LL a left join JC_GXINFO b on a.GXBH=b.GXBH left join (select wh_fid from SC_LLD where "_s
                                 + OpenOutsourcedLines() + u" group by wh_fid) o on o.wh_fid=a.ID where 1=1"_s);
        q.addContains(u"a.DWMC"_s, text(u"edt_dwmc"_s));
        q.addDateRange(u"a.DJRQ"_s, from(), to());
        // When the box is ticked, only notes whose djzt is 0 or null are kept.
        if (checked(u"chk_wfh"_s))
            q.addCondition(u"coalesce(a.djzt,0)=0"_s);
        q.add(u" order by a.ID"_s);
        return q;
    });
}

// Reruns the master query, which drops the current position, and then moves back to the note with
// the given ID.
void Tfrm_whdcx::searchAt(const QVariant& id)
{
    search();
    dataSet()->locate(u"ID"_s, id);
}

void Tfrm_whdcx::deleteNote()
{
    if (!hasRows())
        return;
    const int id = current(u"ID"_s).toInt();
    // The server delete runs first, and the row leaves the grid only when that command reports
    // success, so a refused delete leaves the list unchanged.
    if (!RunScreenCommand([&] { DeleteOutsourcedNote(Adoc(), production::OperatorSettings(), id); }))
        return;
    dataSet()->remove();
    TKVNTOOLUI::Info(u"删除成功!!!"_s);
}

void Tfrm_whdcx::editNote()
{
    if (!hasRows())
        return;
    const QVariant id = current(u"ID"_s);
    // The third argument is true only for an audited note (djzt 1). The list is searched again
    // only when OpenStored returns true.
    if (Tfrm_whckd::OpenStored(this, id.toInt(), current(u"djzt"_s).toInt() == 1))
        searchAt(id);
}

void Tfrm_whdcx::toggleAudit()
{
    if (!hasRows())
        return;
    const int id = current(u"ID"_s).toInt();
    int state = 0;
    // The note is loaded on the server and its approval is flipped there. The resulting djzt is
    // carried out of the lambda so the grid can show it without a new search.
    if (!RunScreenCommand([&] {
            TWH_LL n(Adoc());
            n.LoadById(id);
            n.ToggleApproval();
            state = n.djzt();
        }))
        return;
    // Writes the new state into the current row only; the rest of the list stays as it was loaded.
    dataSet()->edit();
    dataSet()->setValue(u"djzt"_s, state);
    dataSet()->post();
}

void Tfrm_whdcx::stockIn()
{
    DataSet* lines = detailSet();
    // Works on the current line of the detail set and does nothing when that set is missing,
    // closed or empty.
    if (!lines || !lines->isOpen() || lines->isEmpty())
        return;
    // The current line's SUB_FID names the record to open. The note's ID is read before the new
    // search, so the same note is found again and its shf and colors come from fresh data.
    if (Tfrm_scrwdgx::OpenStored(this, lines->asInt(u"SUB_FID"_s), false))
        searchAt(current(u"ID"_s));
}

} // namespace pm
