/*
 * Builds one work screen per card stage and keeps its lists in step with the card entry dialog.
 * The constructor lays out the plan list over the card list, then either the production board or
 * the second tab, then the stage's buttons; each button and list signal runs through Guarded.
 * Reload opens the plans and, the first time, the cards with a master link on the plan ID, and
 * later commands reuse these open data sets. Each command acts on the current card of the list in
 * use and calls a planning function or the entry dialog. It then reloads only what changed and
 * moves back to the card.
 */
#include "frm_bjjgkgl.h"

#include "frm_bjjgk.h"

#include "app/datamodule.h"
#include "app/screencommand.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/screenerrors.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pm {

namespace {

// Cards with their item and process names; callers append the where and order clauses, which is
// why the text ends in a space.
const QString kCards = u"select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_cplb, c.gxmc from GX_GXJG a "
                       "left join JC_WPINFO b on a.wpid=b.ID left join JC_GXINFO c on a.gxbh=c.GXBH "_s;

// Per-stage texts: the screen's object name and title, the edit button's caption, the second tab's
// caption and the two SQL conditions that fill that tab.
struct StageText {
    const char* object;
    const char* caption;
    const char* editCaption;
    const char* secondTab;
    const char* confirmed;   // "已审"
    const char* waiting;     // "待审"
};

// Rows are taken by the stage's value less one, so this expects stage values 1 to 4 in the table's
// order: production, issue, inspection, stock-in. Production's second-tab texts are empty because
// that screen builds no second tab.
const StageText& textOf(CardStage s)
{
    // Each waiting condition asks for the previous stage confirmed and this one not: on the issue
    // screen a card with sc_wsf=1 and ly_wsf=0 is listed under 待审, and one with ly_wsf=1 under 已审.
    static const StageText texts[] = {
        {"Tfrm_scbjjgkgl", "部件加工管理", "修改", "", "", ""},
        {"Tfrm_lybjjgkgl", "生产领料", "修改", "待审", "a.ly_wsf=1", "a.ly_wsf=0 and a.sc_wsf=1"},
        {"Tfrm_sjbjjgkgl", "批量检验", "修改", " 待审 ", "a.wsf=1", "a.ly_wsf=1 and a.wsf=0"},
        {"Tfrm_rkbjjgkgl", "入库管理", "入库", "待审数据", "a.rk_wsf=1", "a.rk_wsf=0 and a.wsf=1"},
    };
    return texts[int(s) - 1];
}

// Columns shared by the card list and the second tab; each of the four state flags shows 0 as 未确认
// and 1 as 已确认.
QList<DataGrid::ColumnSpec> cardColumns()
{
    const QList<QPair<QVariant, QString>> flag{{0, u"未确认"_s}, {1, u"已确认"_s}};
    return {Col(u"ID"_s, u"ID"_s, 40), Col(u"xh"_s, u"序号"_s, 40), Col(u"sc_wsf"_s, u"生产状态"_s, 60).pick(flag),
            Col(u"ly_wsf"_s, u"领料状态"_s, 60).pick(flag), Col(u"wsf"_s, u"检验状态"_s, 60).pick(flag),
            Col(u"rk_wsf"_s, u"入库状态"_s, 60).pick(flag), Col(u"JG_NO"_s, u"单据编号"_s),
            Col(u"SC_XDRQ"_s, u"生产|下达时间"_s).format(u"yyyy-MM-dd"_s), Col(u"wp_cplb"_s, u"生产|产品归属"_s),
            Col(u"wp_mc"_s, u"生产|部件名称"_s, 100), Col(u"wp_gg"_s, u"生产|图号"_s, 100),
            Col(u"wp_xh"_s, u"生产|材料及规格"_s, 100), Col(u"gxmc"_s, u"生产|工艺"_s),
            Col(u"SC_JHSL"_s, u"生产|计划数量"_s).format(u"0.##"_s),
            Col(u"SC_JHWGRQ"_s, u"生产|计划完成时间"_s).format(u"yyyy-MM-dd"_s)};
}

// Every list on these screens is built read-only; cards change only through the entry dialog and
// the stage commands.
DataGrid* listGrid(const QString& name, DataSet* ds, const QList<DataGrid::ColumnSpec>& columns, QWidget* parent)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(name);
    g->setReadOnly(true);
    g->setDataSet(ds);
    g->setColumns(columns);
    return g;
}

} // namespace

CardWorkScreen::CardWorkScreen(CardStage stage, QWidget* parent) : QDialog(parent), stage_(stage)
{
    const StageText& t = textOf(stage);
    setObjectName(QString::fromLatin1(t.object));
    setWindowTitle(QString::fromUtf8(t.caption));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    plans_ = new DataSet(this);
    plans_->setObjectName(u"dt_scjgk"_s);
    cards_ = new DataSet(this);
    cards_->setObjectName(u"dt_scjgksub"_s);
    QList<DataGrid::ColumnSpec> planCols{Col(u"ID"_s, u"ID"_s, 40), Col(u"XDRQ"_s, u"下达时间"_s).format(u"yyyy-MM-dd"_s),
                                         Col(u"wp_fdbl"_s, u"产品归属"_s), Col(u"wp_mc"_s, u"部件名称"_s, 100),
                                         Col(u"wp_gg"_s, u"图号"_s, 100), Col(u"wp_xh"_s, u"材料及规格"_s, 100),
                                         Col(u"JHSL"_s, u"计划数量"_s).format(u"0.##"_s),
                                         Col(u"JHWGRG"_s, u"计划完成时间"_s).format(u"yyyy-MM-dd"_s)};
    // Only the production and stock-in screens show the plan's 单据状态, inserted as the second column
    // after ID.
    if (stage == CardStage::Production || stage == CardStage::StockIn)
        planCols.insert(1, Col(u"djzt"_s, u"单据状态"_s, 60).pick({{0, u"未完成"_s}, {1, u"已完成"_s}}));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(u"PageControl1"_s);
    auto* all = new QWidget(tabs_);
    auto* split = new QSplitter(Qt::Vertical, all);
    split->addWidget(listGrid(u"dbg_scjgk"_s, plans_, planCols, split));
    DataGrid* cardGrid = listGrid(u"dbg_scjgksub"_s, cards_, cardColumns(), split);
    split->addWidget(cardGrid);
    auto* allLay = new QVBoxLayout(all);
    allLay->addWidget(split, 1);
    tabs_->addTab(all, u" 全部 "_s);
    connect(plans_, &DataSet::openFailed, this, [](const QString& e) { ShowError(e); });
    connect(cards_, &DataSet::openFailed, this, [](const QString& e) { ShowError(e); });

    if (stage == CardStage::Production) {
        // The progress board: fifteen boxes, the first nine filled from the route.
        auto* boardBox = new QWidget(all);
        auto* grid = new QGridLayout(boardBox);
        // Boxes fill three rows of five, row by row: box i goes to row i/5 and column i%5, so
        // Edit7 (i=6) sits in row 1, column 1.
        for (int i = 0; i < 15; ++i) {
            auto* e = new QPlainTextEdit(boardBox);
            e->setObjectName(u"Edit"_s + QString::number(i + 1));
            e->setReadOnly(true);
            e->setMaximumHeight(84);
            grid->addWidget(e, i / 5, i % 5);
            board_ << e;
        }
        allLay->addWidget(boardBox);
        // The board follows the current plan, so each move in the plan list refills it.
        connect(plans_, &DataSet::scrolled, this, [this] { Guarded([this] { fillBoard(); }); });
        // On production a double click only views the card; "修改" opens it for editing.
        connect(cardGrid, &QAbstractItemView::doubleClicked, this, [this] { EditCard(true); });
    } else {
        pending_ = new DataSet(this);
        pending_->setObjectName(u"dt_cx"_s);
        auto* second = new QWidget(tabs_);
        done_ = new QRadioButton(u"已审"_s, second);
        done_->setObjectName(u"rb_ys"_s);
        // The second tab starts on the confirmed list; ListPending reads this button to choose its
        // condition.
        done_->setChecked(true);
        auto* waiting = new QRadioButton(u"待审"_s, second);
        waiting->setObjectName(u"rb_ds"_s);
        connect(done_, &QRadioButton::clicked, this, [this] { Guarded([this] { ListPending(); }); });
        connect(waiting, &QRadioButton::clicked, this, [this] { Guarded([this] { ListPending(); }); });
        auto* radios = new QHBoxLayout;
        radios->addWidget(done_);
        radios->addWidget(waiting);
        radios->addStretch();
        pendingGrid_ = listGrid(u"dbg_cx"_s, pending_, cardColumns(), second);
        auto* lay = new QVBoxLayout(second);
        lay->addLayout(radios);
        lay->addWidget(pendingGrid_, 1);
        tabs_->addTab(second, QString::fromUtf8(t.secondTab));
        // Stock-in cards open only through "入库"; on issue and inspection a double click on the
        // second tab opens the card for editing.
        if (stage != CardStage::StockIn)
            connect(pendingGrid_, &QAbstractItemView::doubleClicked, this, [this] { EditCard(false); });
    }

    auto* buttons = new QHBoxLayout;
    // Each button runs its command through Guarded, as the list signals above do; autoDefault is
    // off so Enter in the dialog does not press whichever button has focus.
    const auto button = [&](const char* name, const QString& caption, std::function<void()> fn) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [fn] { Guarded(fn); });
        buttons->addWidget(b);
    };
    if (stage == CardStage::Production)
        button("btn_add", u"新增首条加工部件卡"_s, [this] { AddFirstCard(); });
    button("btn_edit", QString::fromUtf8(t.editCaption), [this] { EditCard(); });
    if (stage == CardStage::Production) {
        button("btn_next", u"生成下一张卡片"_s, [this] { NextCard(); });
        button("btn_del", u"删除"_s, [this] { DeleteCard(); });
    }
    button("btn_sh", u"审核"_s, [this] { Confirm(true); });
    button("btn_fs", u"反审"_s, [this] { Confirm(false); });
    buttons->addStretch();
    button("btn_close", u"关闭"_s, [this] { reject(); });

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(buttons);
    lay->addWidget(tabs_, 1);
    resize(1000, 680);
}

void CardWorkScreen::Reload()
{
    // The current plan's ID is read before reopening so the list can return to it; it is 0 when
    // the list was closed or empty, and then no relocation happens.
    const int plan = plans_->isOpen() && !plans_->isEmpty() ? plans_->asInt(u"ID"_s) : 0;
    plans_->open(Adoc(), u"select a.*, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_fdbl from SC_JHJGD a "
                         "left join JC_WPINFO b on a.WPID=b.ID order by a.ID"_s);
    if (plan > 0)
        plans_->locate(u"ID"_s, plan);
    // The card list is opened and linked to the plans only once; later calls reuse it with a new
    // parameter. With no plan the parameter is null, and FID=NULL matches no row in SQL, so the
    // card list comes up empty.
    if (!cards_->isOpen()) {
        cards_->open(Adoc(), kCards + u"where a.FID=? order by a.ID"_s, {plans_->isEmpty() ? QVariant() : plans_->value(u"ID"_s)});
        cards_->setMasterLink(plans_, u"ID"_s);
    }
    cards_->setParams({plans_->isEmpty() ? QVariant() : plans_->value(u"ID"_s)});
    cards_->reopen();
    if (pending_)
        ListPending();
    if (stage_ == CardStage::Production)
        fillBoard();
}

void CardWorkScreen::ListPending()
{
    const StageText& t = textOf(stage_);
    // The stage's condition text goes straight into the SQL: for inspection with 待审 checked, the
    // query asks for a.ly_wsf=1 and a.wsf=0.
    pending_->open(Adoc(), kCards + u"where "_s + QString::fromLatin1(done_->isChecked() ? t.confirmed : t.waiting)
                               + u" order by a.ID"_s);
}

// True only on the later stages' screens, where pending_ exists, while their second tab (index 1)
// is shown.
bool CardWorkScreen::onSecondTab() const { return pending_ && tabs_->currentIndex() == 1; }

DataSet* CardWorkScreen::inUse() const { return onSecondTab() ? pending_ : cards_; }

// Returns 0 when the list in use is closed or empty; every command stops on a value of 0 or below.
int CardWorkScreen::currentCard() const
{
    DataSet* ds = inUse();
    return ds->isOpen() && !ds->isEmpty() ? ds->asInt(u"ID"_s) : 0;
}

// Refreshes the card list under the same plan and moves to the given card; with 0 it makes no move
// after reopening.
void CardWorkScreen::reloadCards(int cardId)
{
    cards_->reopen();
    if (cardId > 0)
        cards_->locate(u"ID"_s, cardId);
    if (stage_ == CardStage::Production)
        fillBoard();
}

// After a command, the list the card was taken from is the one refreshed: the second tab is listed
// again under the same radio choice, otherwise the card list.
void CardWorkScreen::reloadInUse(int cardId)
{
    if (onSecondTab()) {
        ListPending();
        if (cardId > 0)
            pending_->locate(u"ID"_s, cardId);
        return;
    }
    reloadCards(cardId);
}

// The new card starts with the server's date as issue date, iswhf 0 and the signed-in operator's
// name, which is empty when nobody is signed in. NewPlan has the dialog create the plan too, so
// both lists are reloaded.
void CardWorkScreen::AddFirstCard()
{
    const QVariantMap values{{u"SC_XDRQ"_s, Adoc().serverDate()},
                             {u"iswhf"_s, 0},
                             {u"SC_QFR"_s, CurrentOperator ? CurrentOperator->kh_xm() : QString()}};
    if (Tfrm_bjjgk::OpenNew(this, CardEntry::NewPlan, values))
        Reload();
}

void CardWorkScreen::EditCard(bool readOnly)
{
    const int id = currentCard();
    if (id <= 0)
        return;
    QVariantMap prefill;
    // Issue and inspection prefill their date fields with the server date; inspection also fills
    // SJ_SJY with the operator's name.
    if (stage_ == CardStage::Issue)
        prefill.insert(u"LY_FLRQ"_s, Adoc().serverDate());
    if (stage_ == CardStage::Inspection) {
        prefill.insert(u"SJ_RQ"_s, Adoc().serverDate());
        prefill.insert(u"SJ_SJY"_s, CurrentOperator ? CurrentOperator->kh_xm() : QString());
    }
    if (Tfrm_bjjgk::OpenStored(this, id, stage_, prefill, readOnly))
        reloadInUse(id);
}

void CardWorkScreen::NextCard()
{
    const int id = currentCard();
    if (id <= 0)
        return;
    // NextCardValues gives no value when the current card's process is the last one; otherwise its
    // values start the next card.
    const std::optional<QVariantMap> next = NextCardValues(Adoc(), id, Adoc().serverDate());
    if (!next) {
        Info(u"已经是最后一道工序了"_s, u"提示"_s);
        return;
    }
    if (Tfrm_bjjgk::OpenNew(this, CardEntry::New, *next))
        Reload();
}

void CardWorkScreen::DeleteCard()
{
    const int id = currentCard();
    if (id <= 0)
        return;
    bool planGone = false;
    // The qualified name calls the planning function, not this member of the same name. planGone
    // is true when the delete took the plan as well, and then both lists are reloaded. If the
    // command fails, the method returns before any reload or message.
    if (!RunScreenCommand([&] { planGone = pm::DeleteCard(Adoc(), id); }))
        return;
    if (planGone)
        Reload();
    else
        reloadCards(0);
    Info(u"删除成功!!!"_s, u"提示"_s);
}

void CardWorkScreen::Confirm(bool on)
{
    const int id = currentCard();
    if (id <= 0)
        return;
    // SetCardStage sets or clears this stage's confirmation of the card; on failure nothing
    // reloads and no success message shows.
    if (!RunScreenCommand([&] { SetCardStage(Adoc(), id, stage_, on); }))
        return;
    Info(on ? u"审核成功!!!"_s : u"反审成功!!!"_s, u"提示"_s);
    reloadInUse(id);
}

void CardWorkScreen::fillBoard()
{
    // With no plan the box list is empty, which blanks every box.
    const QList<BoardBox> boxes = plans_->isOpen() && !plans_->isEmpty() ? CardBoard(Adoc(), plans_->asInt(u"ID"_s))
                                                                         : QList<BoardBox>();
    // Boxes past the returned list are cleared and lose their colour, so a shorter route leaves no
    // text from the previous plan; the open property carries the same state as the pink
    // background.
    for (int i = 0; i < board_.size(); ++i) {
        QPlainTextEdit* e = board_[i];
        const bool filled = i < boxes.size();
        e->setPlainText(filled ? boxes[i].text : QString());
        // Pink for what is still open; the window's button colour otherwise.
        e->setStyleSheet(filled && boxes[i].open ? u"background-color: #F4BDFB;"_s : QString());
        e->setProperty("open", filled && boxes[i].open);
    }
}

} // namespace pm
