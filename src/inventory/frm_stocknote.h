#pragma once
#include "app/shared/lookups.h" // BatchesOnHand, what the batch picker offers
#include "platform/core/querybuilder.h"

#include <QDialog>
#include <QHash>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;

namespace pm {

class DataGrid;
class DataSet;
class FieldBinding;
class Tfrm_wpfl;
struct TemplateData;

// The other stock-in note (type 13) and the other stock-out note (type 23): one header and a
// grid of lines, stored through the note command in one transaction. New mode enters a note
// with a fresh number; Existing mode shows and changes a stored one.
class StockNoteScreen : public QDialog {
    Q_OBJECT
public:
    StockNoteScreen(int type, QWidget* parent);
    ~StockNoteScreen() override;

    int type() const { return type_; }
    bool isIssue() const { return type_ == 23; }
    bool isNewMode() const { return noteId_ <= 0; }
    int noteId() const { return noteId_; }
    DataSet* dt_wpjl() const { return dt_wpjl_; }
    DataSet* dt_wpjlsub() const { return dt_wpjlsub_; }
    DataGrid* grid() const { return grid_; }

    void PrepareNew();
    void PrepareStored(int id);

    void ChooseUnit(bool fromEnter);   // Enter in "单位名称：" / its "..."
    void ChooseItem();                 // the "商品名称" button
    void SearchItem();                 // Enter in "商品名称" (stock-out)
    void ChooseBatch();                // the "批号" button (stock-out)
    void ChooseColour();               // the "颜色" button
    void Save();                       // "保存"
    void DeleteLine();                 // "删行"
    void Print();                      // "打印(&P)"
    void PrintDesign();                // "打印设计"
    void Navigate(int step);           // -2 first, -1 prior, 1 next, 2 last

private:
    bool store();   // "保存" without closing: true when stored
    void build();
    void openNote(int id);
    void readNavigationList();
    void computeAmount(int row);
    void refreshStock();
    void takeItem(const QVariantMap& item, bool withPrice);
    QString templateName() const;
    TemplateData printData() const;

    int type_;
    int noteId_ = 0;
    DataSet* dt_wpjl_;
    DataSet* dt_wpjlsub_;
    DataSet* dt_rwdsub_;
    DataSet* warehouses_;
    FieldBinding* binding_;
    DataGrid* grid_ = nullptr;
    QLineEdit* unit_ = nullptr;
    QList<int> ids_;       // the navigation list
    int at_ = -1;
    QHash<int, double> stock_;   // the lines' items' stock over all warehouses
    bool computing_ = false;
    std::unique_ptr<Tfrm_wpfl> itemPicker_;
};

// "其他入库单".
class Tfrm_qtrkdgl : public StockNoteScreen {
    Q_OBJECT
public:
    explicit Tfrm_qtrkdgl(QWidget* parent = nullptr) : StockNoteScreen(13, parent) {}
};

// "其他出库单".
class Tfrm_qtckdgl : public StockNoteScreen {
    Q_OBJECT
public:
    explicit Tfrm_qtckdgl(QWidget* parent = nullptr) : StockNoteScreen(23, parent) {}
};

// Opens the note screen of the type, new (id 0) or on a stored note; modal.
void OpenStockNote(int type, int id = 0);

// The batch picker of the stock-out note: the chosen batch of the item, counting the stock of
// the warehouse (0: all), or nothing when cancelled. The batch lookup screen registers it.
using BatchPicker = std::function<std::optional<QString>(QWidget* parent, int item, int warehouse)>;
void SetBatchPicker(BatchPicker picker);

} // namespace pm
