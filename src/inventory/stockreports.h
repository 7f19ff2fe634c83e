#pragma once
// The stock report windows: configuration over the report base (docs/REPORTS.md).
#include "app/reportwindow.h"

#include <QStringList>

class QComboBox;

namespace pm {

// "全部仓库" followed by every warehouse; its value is the warehouse id, invalid for all.
QComboBox* AddWarehouses(ReportScreen& r, const QString& name, const QString& label);

// "库存状况": balances per item (or item and batch) down the item tree, for one warehouse or all.
class Tfrm_kczk : public ReportWindow {
public:
    explicit Tfrm_kczk(QWidget* parent = nullptr);
    void drillDown();   // a double-click on a row
    void back();        // "返回"
    int depth() const { return int(codes_.size()) - 1; }

private:
    QStringList codes_{QStringLiteral("00000")};   // the parent code of each level shown
};

// "库存明细账": one item's lines (and batch) with the running balance, in entry order.
class Tfrm_kczkmx : public ReportWindow {
public:
    explicit Tfrm_kczkmx(QWidget* parent = nullptr);
    // The item, the warehouse (0: all) and, when given, the batch; the drop-down shows entry.
    void load(int item, int warehouse, const QVariant& batch, int warehouseEntry);

private:
    int item_ = 0, warehouse_ = 0;
    QVariant batch_;
};

// "库存收发存报表": opening, receipts, issues and closing per warehouse and item.
class Tfrm_kchzb : public ReportWindow {
public:
    explicit Tfrm_kchzb(QWidget* parent = nullptr);
};

// "经营历程": the stock notes of a date range with their lines.
class Tfrm_crjylc : public ReportWindow {
public:
    explicit Tfrm_crjylc(QWidget* parent = nullptr);
    void deleteNote();   // "删除"
};

// "仓库单位资料汇总表": what each unit drew, item by item, with a "合计" row per unit.
class Tfrm_ckdwllhzb : public ReportWindow {
public:
    explicit Tfrm_ckdwllhzb(QWidget* parent = nullptr);
};

// "单位领料明细表": the issue lines behind units.
class Tfrm_cklldmx : public ReportWindow {
public:
    explicit Tfrm_cklldmx(QWidget* parent = nullptr);
};

// "领料汇总表": quantity and amount issued per item.
class Tfrm_llhzb : public ReportWindow {
public:
    explicit Tfrm_llhzb(QWidget* parent = nullptr);
};

} // namespace pm
