#pragma once
#include "data/objects/planning.h"

#include <QDialog>
#include <QList>

class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace pm {

class DataGrid;
class DataSet;

// The work screens of the processing cards, one per stage: the plans with their cards below,
// for the later stages a second tab of the cards confirmed or waiting, and the stage's
// commands. The production screen also shows how far the current plan has come.
class CardWorkScreen : public QDialog {
    Q_OBJECT
public:
    CardWorkScreen(CardStage stage, QWidget* parent = nullptr);

    CardStage stage() const { return stage_; }
    DataSet* dt_scjgk() const { return plans_; }
    DataSet* dt_scjgksub() const { return cards_; }
    DataSet* dt_cx() const { return pending_; }
    QTabWidget* tabs() const { return tabs_; }
    QList<QPlainTextEdit*> board() const { return board_; }

    void Reload();              // both lists
    void AddFirstCard();        // "新增首条加工部件卡"
    void EditCard(bool readOnly = false);   // "修改" / "入库"; double click
    void NextCard();            // "生成下一张卡片"
    void DeleteCard();          // "删除"
    void Confirm(bool on);      // "审核" / "反审"
    void ListPending();         // the second tab's list, after "已审" / "待审"

private:
    bool onSecondTab() const;
    DataSet* inUse() const;
    int currentCard() const;
    void reloadInUse(int cardId);
    void reloadCards(int cardId);
    void fillBoard();

    CardStage stage_;
    DataSet* plans_;
    DataSet* cards_;
    DataSet* pending_ = nullptr;
    DataGrid* pendingGrid_ = nullptr;
    QTabWidget* tabs_;
    QRadioButton* done_ = nullptr;
    QList<QPlainTextEdit*> board_;
};

// "部件加工管理": production.
class Tfrm_scbjjgkgl : public CardWorkScreen {
    Q_OBJECT
public:
    explicit Tfrm_scbjjgkgl(QWidget* parent = nullptr) : CardWorkScreen(CardStage::Production, parent) {}
};
// "生产领料": requisition.
class Tfrm_lybjjgkgl : public CardWorkScreen {
    Q_OBJECT
public:
    explicit Tfrm_lybjjgkgl(QWidget* parent = nullptr) : CardWorkScreen(CardStage::Issue, parent) {}
};
// "批量检验": inspection.
class Tfrm_sjbjjgkgl : public CardWorkScreen {
    Q_OBJECT
public:
    explicit Tfrm_sjbjjgkgl(QWidget* parent = nullptr) : CardWorkScreen(CardStage::Inspection, parent) {}
};
// "入库管理": stock-in.
class Tfrm_rkbjjgkgl : public CardWorkScreen {
    Q_OBJECT
public:
    explicit Tfrm_rkbjjgkgl(QWidget* parent = nullptr) : CardWorkScreen(CardStage::StockIn, parent) {}
};

} // namespace pm
