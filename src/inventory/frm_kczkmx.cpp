/*
 * Shows the stock ledger of one item, optionally limited to a warehouse and a batch, in a window
 * that Tfrm_kczk opens. load() must run before the first search, since the query reads item_,
 * warehouse_ and batch_. The warehouse combo is disabled and only mirrors the caller's choice.
 * DJLX codes are displayed through a pick list of five note types.
 */
#include "stockqueries.h"
#include "stockreports.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_kczkmx::Tfrm_kczkmx(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_kczkmx"_s);
    setWindowTitle(u"库存明细账"_s);
    AddWarehouses(*this, u"cmb_ck"_s, u"选择仓库："_s)->setEnabled(false);
    addButton(u"btn_fh"_s, u"返回"_s, [this] { closeScreen(); });
    setNames(u"dt_kcjl"_s);
    setColumns({Col(u"djbh"_s, u"单据编号"_s, 110),
                Col(u"DJLX"_s, u"单据类型"_s, 80).pick({{21, u"销售单"_s}, {11, u"入库单"_s}, {12, u"采购退货单"_s},
                                                       {13, u"其他入库单"_s}, {23, u"其他出库单"_s}}),
                Col(u"DJRQ"_s, u"登记日期"_s, 85).format(u"yyyy-MM-dd"_s), Col(u"rksl"_s, u"入库数量"_s).format(u"0.####"_s),
                Col(u"cksl"_s, u"出库数量"_s).format(u"0.####"_s), Col(u"sub_cbj"_s, u"成本价"_s).format(u"0.00##"_s),
                Col(u"ysl"_s, u"结存数量"_s).format(u"0.####"_s), Col(u"yye"_s, u"结存金额"_s).format(u"0.00"_s),
                Col(u"sub_bz"_s, u"备注"_s, 120)});

    // A warehouse id of zero or less is sent as a null QVariant. For example, 0 becomes null,
    // while 3 is passed as 3.
    setQuery([this] { return StockLedgerQuery(db(), item_, warehouse_ > 0 ? QVariant(warehouse_) : QVariant(), batch_); });
}

void Tfrm_kczkmx::load(int item, int warehouse, const QVariant& batch, int warehouseEntry)
{
    item_ = item;
    warehouse_ = warehouse;
    batch_ = batch;
    // warehouseEntry is a combo index, not an id, so the disabled combo shows the same row as in
    // the caller.
    setComboIndex(u"cmb_ck"_s, warehouseEntry);
}

} // namespace pm
