/*
 * Two batch-number windows. Tfrm_scphcx searches stock movement lines by batch text and, after
 * each search, task sheets matching the same text. It shows the two lists on two tabs placed where
 * the base window had its grid, and "调阅单据" opens the document behind the current row of the shown
 * tab. Tfrm_phsel lists one item's batches with stock on hand, optionally for one warehouse, and
 * Pick returns the chosen batch.
 */
#include "frm_scphcx.h"

#include "app/shared/lookups.h"

#include "production_common.h"

#include "platform/widgets/gridcol.h"

#include "platform/widgets/modal.h"

#include <QDialog>
#include <QSplitter>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_scphcx::Tfrm_scphcx(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_scphcx"_s);
    setWindowTitle(u"批号查询"_s);

    addText(u"edt_ph"_s, u"批号："_s, 160);
    addButton(ReportAction::Search, u"查询"_s, u"btn_cx"_s);
    addButton(u"btn_dydj"_s, u"调阅单据"_s, [this] { OpenDocument(); });

    setNames(u"dt_phinfo"_s, u"dbg_phinfo"_s);
    setColumns({Col(u"sub_scph"_s, u"批号"_s, 100), Col(u"DJRQ"_s, u"日期"_s).format(u"yyyy-MM-dd"_s),
                Col(u"djmc"_s, u"单据类型"_s, 90), Col(u"wp_no"_s, u"物品编号"_s), Col(u"wp_mc"_s, u"物品名称"_s, 110),
                Col(u"wp_xh"_s, u"型号"_s), Col(u"wp_gg"_s, u"规格"_s, 100), Col(u"wp_jldw"_s, u"计量单位"_s, 60),
                Col(u"wpsl"_s, u"数量"_s).format(u"0.##"_s).sum()});
    // An empty text adds no condition: rows without a batch number are found too.
    setQuery([this] {
        // wpsl is the line's quantity times sub_fg, for example 10 and 2 give 20; the sum column
        // adds these products.
        QueryBuilder q = builder(u"select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw, a.sub_wpsl*a.sub_fg as wpsl "
                                 "from view_crjl a left join JC_WPINFO b on a.sub_wpid=b.ID where 1=1"_s);
        q.addContains(u"a.sub_scph"_s, text(u"edt_ph"_s));
        q.add(u" order by a.DJRQ, a.autoid"_s);
        return q;
    });

    sheets_ = new DataSet(this);
    sheets_->setObjectName(u"dt_scrwd"_s);
    sheetGrid_ = new DataGrid(this);
    sheetGrid_->setObjectName(u"dbg_scrwd"_s);
    sheetGrid_->setReadOnly(true);
    sheetGrid_->setDataSet(sheets_);
    sheetGrid_->setColumns(
        {Col(u"scph"_s, u"批次号"_s), Col(u"wgzt"_s, u"状态"_s, 60).pick({{0, u"未完成"_s}, {1, u"已完成"_s}}),
         Col(u"XDRQ"_s, u"下单日期"_s).format(u"yyyy-MM-dd"_s), Col(u"RWDH"_s, u"任务单号"_s, 110),
         Col(u"wp_no"_s, u"产品编号"_s), Col(u"wp_mc"_s, u"部件名称"_s, 110), Col(u"wp_xh"_s, u"图号"_s, 100),
         Col(u"wp_gg"_s, u"材料及规格"_s, 110), Col(u"BZ"_s, u"备注"_s, 100), Col(u"JLSL"_s, u"计划数量"_s).format(u"0.##"_s),
         Col(u"JLKSRQ"_s, u"计划开始日期"_s).format(u"yyyy-MM-dd"_s), Col(u"JLJSRQ"_s, u"计划完工日期"_s).format(u"yyyy-MM-dd"_s),
         Col(u"SJWGSL"_s, u"完工数量"_s).format(u"0.##"_s)});
    // Runs with the same batch text as the main search, so both tabs answer one text; it opens on
    // db() with the builder's SQL and binds.
    afterSearch = [this] {
        QueryBuilder q = builder(u"select b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, a.* from SC_RWD a "
                                 "left join JC_WPINFO b on a.WPID=b.ID where 1=1"_s);
        q.addContains(u"a.scph"_s, text(u"edt_ph"_s));
        q.add(u" order by a.ID"_s);
        sheets_->open(db(), q.sql, q.binds);
    };

    // The two lists on two tabs where the base has its grid.
    auto* split = findChild<QSplitter*>();
    // findChild takes the first splitter among the window's children; adding the base grid to the
    // tabs reparents it into them, and the tabs take the splitter's first place.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(u"PageControl1"_s);
    tabs_->addTab(grid(), u"物品批号列表"_s);
    tabs_->addTab(sheetGrid_, u"生产任务单批号"_s);
    split->insertWidget(0, tabs_);
}

void Tfrm_scphcx::OpenDocument()
{
    // On the second tab the sheet opens by its ID; nothing happens when the sheet list is closed
    // or empty.
    if (tabs_->currentIndex() == 1) {
        if (sheets_->isOpen() && !sheets_->isEmpty())
            ViewTaskSheet(sheets_->value(u"ID"_s));
        return;
    }
    if (!hasRows())
        return;
    // The stock notes open through their own screens once those are registered.
    const QString kind = current(u"djmc"_s).toString().trimmed();
    // Kinds are compared after trimming; only these two kinds open a document, and any other kind
    // does nothing.
    if (kind == u"其他入库单"_s)
        ViewDocument(u"Tfrm_qtrkdgl"_s, current(u"ID"_s));
    else if (kind == u"其他出库单"_s)
        ViewDocument(u"Tfrm_qtckdgl"_s, current(u"ID"_s));
}

// The item and warehouse are kept for the query, which passes both to BatchesOnHand.
Tfrm_phsel::Tfrm_phsel(int itemId, QWidget* parent, int warehouse) : ReportWindow(parent), item_(itemId), warehouse_(warehouse)
{
    setObjectName(u"Tfrm_phsel"_s);
    setWindowTitle(u"批号选择"_s);
    addButton(u"btn_xz"_s, u"选中"_s, [this] { Choose(); });
    addButton(ReportAction::Close);
    setNames(u"dt_wpsel"_s, u"dbg_wpsel"_s);
    setColumns({Col(u"sub_scph"_s, u"批号"_s, 100), Col(u"wp_no"_s, u"物料编号"_s), Col(u"wp_mc"_s, u"物品名称"_s, 110),
                Col(u"wp_gg"_s, u"规格"_s, 100), Col(u"sl"_s, u"库存数"_s).format(u"0.##"_s)});
    // Batches summing to 0 or below have nothing left to issue; the stock-out note counts
    // the stock of its own warehouse only.
    setQuery([this] { return BatchesOnHand(item_, warehouse_); });
}

// The batch is read from the current row only when the dialog was accepted and has rows; otherwise
// no value is returned.
std::optional<QString> Tfrm_phsel::Pick(QWidget* parent, int itemId, int warehouse)
{
    auto* f = new Tfrm_phsel(itemId, nullptr, warehouse);
    f->search();
    auto* dlg = new ReportDialog(f, parent);
    std::optional<QString> batch;
    if (ExecModal(dlg) == QDialog::Accepted && f->hasRows())
        batch = f->current(u"sub_scph"_s).toString();
    delete dlg;
    return batch;
}

void Tfrm_phsel::Choose()
{
    // With no rows this button leaves the dialog open, so it never accepts from an empty list.
    if (!hasRows())
        return;
    production::AcceptHolder(this);
}

} // namespace pm
