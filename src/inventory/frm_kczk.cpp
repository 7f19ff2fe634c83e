/*
 * Builds a stock status window that walks down an item code tree. codes_ holds the path of codes,
 * and each query reads the level named by its last entry for the chosen warehouse, optionally per
 * batch. Double-clicking a row descends into its WP_CCBM. 返回 climbs one level, and closes the
 * window at the first level. Changing the warehouse or the 批次库存 check re-runs the search at once,
 * and 明细账 opens Tfrm_kczkmx for the current row.
 */
#include "platform/core/db.h"
#include "stockqueries.h"
#include "stockreports.h"

#include <QCheckBox>
#include <QComboBox>

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_kczk::Tfrm_kczk(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_kczk"_s);
    setWindowTitle(u"库存状况"_s);
    addPrintMenu({{ReportAction::PrintDirect, {}}, {ReportAction::Preview, {}}, {ReportAction::Design, {}}, {ReportAction::Export, {}}});
    // AddWarehouses returns the combo, so its index change can trigger a search without a separate
    // search button.
    connect(AddWarehouses(*this, u"cmb_ck"_s, u"选择仓库："_s), &QComboBox::currentIndexChanged, this, [this] { search(); });
    addText(u"edt_cz"_s, u"查找："_s, 120, [this] { run(ReportAction::Search); });
    addFilterButton(u"btn_cx"_s, u"查找"_s, u"edt_cz"_s, {u"wp_no"_s, u"wp_mc"_s});
    addButton(u"btn_mxz"_s, u"明细账"_s, [this] {
        if (!hasRows())
            return;
        auto* mx = new Tfrm_kczkmx;
        // The batch is passed only while 批次库存 is checked, and a null QVariant otherwise. The combo
        // index is passed as well, so the ledger window shows the same warehouse entry.
        mx->load(current(u"ID"_s).toInt(), comboValue(u"cmb_ck"_s).toInt(),
                 checked(u"chk_pc"_s) ? QVariant(current(u"sub_scph"_s).toString()) : QVariant(), comboIndex(u"cmb_ck"_s));
        ShowReport(mx, ReportMode::Modal, true);
    });
    addButton(u"btn_fh"_s, u"返回"_s, [this] { back(); });
    addCheck(u"chk_pc"_s, u"批次库存"_s, false, [this](bool) { search(); });

    setNames(u"dt_wpinfo"_s);
    grid()->setFrozenFirstColumn(true);
    grid()->setRowNumbers(true);
    setColumns({Col(u"WP_SFXJ"_s, u"标志"_s, 40), Col(u"sub_scph"_s, u"批号"_s), Col(u"WP_XH"_s, u"型号"_s),
                Col(u"WP_NO"_s, u"物品编号"_s), Col(u"WP_MC"_s, u"物品名称"_s, 120), Col(u"WP_GG"_s, u"规格"_s),
                Col(u"WP_JLDW"_s, u"计量单位"_s, 60), Col(u"WP_ISCPF"_s, u"产品否"_s, 50).check(), Col(u"WP_BZ"_s, u"备注"_s, 100),
                Col(u"zsl"_s, u"数量"_s).format(u"0.####"_s).sum(), Col(u"kykc"_s, u"可用库存数"_s).format(u"0.####"_s).hidden(),
                Col(u"zje"_s, u"总成本"_s).format(u"0.00"_s).sum()});
    setPrintTemplate(u"库存状况表"_s, [this] { return QVariantMap{{u"仓库名称"_s, comboText(u"cmb_ck"_s)}}; });
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] { drillDown(); });

    // codes_ must never be empty, because the query reads its last entry. back() keeps the final
    // entry by closing the window instead of removing it.
    setQuery([this] { return StockStatusQuery(db(), codes_.last(), comboValue(u"cmb_ck"_s), checked(u"chk_pc"_s)); });
}

void Tfrm_kczk::drillDown()
{
    if (!hasRows())
        return;
    const QString code = current(u"WP_CCBM"_s).toString();
    // Only a code that other JC_WPINFO rows name as their WP_SJBM is pushed. A row with no such
    // children leaves the path and the grid unchanged.
    if (db().scalar(u"select count(*) from JC_WPINFO where WP_SJBM=?"_s, {code}).toInt() <= 0)
        return;
    codes_ << code;
    search();
}

void Tfrm_kczk::back()
{
    // The text filter is cleared before moving, so the level shown next appears unfiltered.
    clearRowFilter();
    if (codes_.size() == 1) {
        closeScreen();
        return;
    }
    // For example, a path of three codes drops to two, and the search shows the second level
    // again.
    codes_.removeLast();
    search();
}

} // namespace pm
