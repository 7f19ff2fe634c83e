/*
 * Edits one row of GX_GXJG, joined to its item's data from JC_WPINFO, over three tabs: production,
 * inspection and store (requisition above, stock-in below). A FieldBinding ties the editors to the
 * DataSet. The opener chooses a stage through Prepare, which enables only that stage's tab and
 * box. Store posts the row and hands it to StoreCard, together with that stage's confirmation
 * check box and the last-process flag. It closes the dialog when that succeeds.
 */
#include "frm_bjjgk.h"

#include "app/screencommand.h"
#include "masterdata/frm_wpsel.h"
#include "platform/core/dataset.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pm {

namespace {

QCheckBox* check(const QString& name, const QString& text, QWidget* parent)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

} // namespace

Tfrm_bjjgk::Tfrm_bjjgk(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"Tfrm_bjjgk"_s);
    setWindowTitle(u"部件加工卡制作"_s);
    dt_bjjg_ = new DataSet(this);
    dt_bjjg_->setObjectName(u"dt_bjjg"_s);
    binding_ = new FieldBinding(dt_bjjg_, this);
    // A refusal reported by the binding is shown to the user with its text.
    connect(binding_, &FieldBinding::refused, this, [](const QString& t) { ShowError(t); });

    auto* sjhg = new QComboBox(this);
    sjhg->setObjectName(u"SC_SJHG"_s);
    sjhg->addItems({u"合格"_s, u"不合格"_s});
    binding_->bind(sjhg, u"SC_SJHG"_s);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"首件合格："_s, this));
    top->addWidget(sjhg);
    top->addStretch();

    // Production.
    auto* item = new QWidget(this);
    auto* itemRow = new QHBoxLayout(item);
    itemRow->setContentsMargins(0, 0, 0, 0);
    QWidget* cplb = edit(u"wp_cplb"_s);
    // edit() makes a QLineEdit for non-date fields, so the cast holds. The category is filled by
    // ChooseItem, not typed.
    static_cast<QLineEdit*>(cplb)->setReadOnly(true);
    auto* pick = new QPushButton(u"..."_s, item);
    pick->setObjectName(u"btn_wp"_s);
    pick->setMaximumWidth(30);
    connect(pick, &QPushButton::clicked, this, [this] { Guarded([this] { ChooseItem(); }); });
    itemRow->addWidget(cplb);
    itemRow->addWidget(pick);
    // Both lists store the code from the query's first column and show its second. Picking a
    // process also looks up its price.
    QComboBox* gx = lookup(u"gxbh"_s, u"select GXBH, GXMC from JC_GXINFO order by GXBH"_s);
    connect(gx, &QComboBox::activated, this, [this] { Guarded([this] { ProcessChosen(); }); });
    QComboBox* gy = lookup(u"gyid"_s, u"select ID, GY_GYMC from JC_GYINFO order by ID"_s);
    auto* jsfs = new QComboBox(this);
    jsfs->setObjectName(u"SC_JSFS"_s);
    jsfs->addItems({u"计件"_s, u"计时"_s});
    binding_->bind(jsfs, u"SC_JSFS"_s);
    QWidget* jgno = edit(u"JG_NO"_s);
    static_cast<QLineEdit*>(jgno)->setReadOnly(true);
    QWidget* jqgz = edit(u"JQGZ"_s);
    // The field stays bound, so the price ProcessChosen writes to JQGZ is still saved with the
    // row.
    jqgz->setVisible(false);   // "计件/小时：" is kept, not shown
    // confirm_ is indexed by stage number, matching applyStage and Store: 1 production, 2
    // requisition, 3 inspection, 4 stock-in.
    confirm_[1] = check(u"chk_scqr"_s, u"确认否"_s, this);
    // last_ and the confirm_ boxes are not bound. Prepare sets them from the row and Store reads
    // them into the CardEntry.
    last_ = check(u"chk_endgx"_s, u"是否最后工序"_s, this);
    auto* whf = check(u"iswhf"_s, u"委外否"_s, this);
    binding_->bind(whf, u"iswhf"_s);
    QList<QPair<QString, QWidget*>> production{
        {u"下达时间"_s, edit(u"SC_XDRQ"_s, true)}, {u"产品归属"_s, item}, {u"部件名称"_s, edit(u"wp_mc"_s)},
        {u"图号"_s, edit(u"wp_xh"_s)}, {u"材料及规格"_s, edit(u"wp_gg"_s)}, {u"工  序"_s, gx},
        {u"计划数量"_s, edit(u"SC_JHSL"_s)}, {u"计划完成时间"_s, edit(u"SC_JHWGRQ"_s, true)},
        {u"签发人："_s, edit(u"SC_QFR"_s)}, {u"小时"_s, edit(u"SC_SJ"_s)}, {u"工艺："_s, gy},
        {u"结算方式："_s, jsfs}, {u"编号："_s, jgno}, {{}, confirm_[1]}, {{}, last_}, {{}, whf}};
    // edit() named each line edit after its field, which is what findChild looks for here.
    for (const char* f : {"wp_mc", "wp_xh", "wp_gg"})
        findChild<QLineEdit*>(QString::fromLatin1(f))->setReadOnly(true);

    // Inspection.
    confirm_[3] = check(u"chk_sjqr"_s, u"确认否"_s, this);
    QList<QPair<QString, QWidget*>> inspection{
        {u"送检时间"_s, edit(u"SJ_RQ"_s, true)}, {u"送检数"_s, edit(u"SJ_SJSL"_s)}, {u"正 品"_s, edit(u"SJ_SJZPSL"_s)},
        {u"回用品"_s, edit(u"SJ_SJHYSL"_s)}, {u"报废"_s, edit(u"SJ_PFSL"_s)}, {u"标识"_s, edit(u"SJ_BZ"_s)},
        {u"主缺陷记录"_s, edit(u"SJ_ZQXJL"_s)}, {u"原             因"_s, edit(u"SJ_TLYY"_s)}, {u"数量"_s, edit(u"SJ_TLSL"_s)},
        {u"检验员签字"_s, edit(u"SJ_SJY"_s)}, {u"主管签字"_s, edit(u"SJ_ZG"_s)}, {u"处理意见"_s, edit(u"SJ_SLYJ"_s)},
        {{}, confirm_[3]}};

    // Store: requisition above, stock-in below.
    confirm_[2] = check(u"chk_lyqr"_s, u"确认否"_s, this);
    confirm_[4] = check(u"chk_rkqr"_s, u"确认否"_s, this);
    QComboBox* person = lookup(u"LY_RYBH"_s, u"select rybh, ryxm from JC_RYINFO order by rybh"_s);
    auto* store = new QWidget(this);
    auto* storeLay = new QVBoxLayout(store);
    // page() returns a QGroupBox, so the casts hold. The two boxes are kept so that only one is
    // enabled at a time, by stage.
    issueBox_ = static_cast<QGroupBox*>(page(u"gb_ly"_s, {{u"发料时间"_s, edit(u"LY_FLRQ"_s, true)}, {u"领料人"_s, person},
                                                          {u"实发数"_s, edit(u"LY_SFSL"_s)}, {{}, confirm_[2]}},
                                             store));
    stockBox_ = static_cast<QGroupBox*>(page(u"gb_rk"_s, {{u"入库时间"_s, edit(u"RK_RKRQ"_s, true)},
                                                          {u"正品数量"_s, edit(u"RK_RKZPSL"_s)},
                                                          {u"回用品"_s, edit(u"RK_RKHYSL"_s)},
                                                          {u"原材料缺\n陷退库数"_s, edit(u"RK_RKQXTL"_s)},
                                                          {u"保管员签字"_s, edit(u"RK_BGY"_s)}, {{}, confirm_[4]}},
                                             store));
    stockBox_->setTitle(u"入库结算"_s);
    storeLay->addWidget(issueBox_);
    storeLay->addWidget(stockBox_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(u"PageControl1"_s);
    tabs_->addTab(page(u"ts_sc"_s, production, tabs_), u"生产"_s);
    tabs_->addTab(page(u"ts_sj"_s, inspection, tabs_), u"检验"_s);
    tabs_->addTab(store, u"仓库"_s);
    store->setObjectName(u"ts_ck"_s);

    save_ = new QPushButton(u"保存"_s, this);
    save_->setObjectName(u"btn_post"_s);
    // No button is auto-default, so Enter in a field does not press 保存 or 关闭.
    save_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, [this] { Store(); });
    auto* close = new QPushButton(u"关闭"_s, this);
    close->setObjectName(u"btn_close"_s);
    close->setAutoDefault(false);
    // Closing rejects the dialog, so the openers return false unless Store accepted it.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(close);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(tabs_, 1);
    lay->addLayout(buttons);
    installEnterMovesNext(this);
    resize(560, 620);
}

// Makes the editor for a field, named after it and bound to it: a date edit with a calendar for
// dates, else a line edit.
QWidget* Tfrm_bjjgk::edit(const QString& field, bool date)
{
    if (date) {
        auto* d = new QDateEdit(this);
        d->setObjectName(field);
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
        binding_->bind(d, field);
        return d;
    }
    auto* e = new QLineEdit(this);
    e->setObjectName(field);
    binding_->bind(e, field);
    return e;
}

QComboBox* Tfrm_bjjgk::lookup(const QString& field, const QString& sql)
{
    auto* c = new QComboBox(this);
    c->setObjectName(field);
    // The blank first entry, with a null value, lets the field stay empty.
    c->addItem(QString(), QVariant());
    Guarded([&] {
        QSqlQuery q = Adoc().exec(sql);
        while (q.next())
            c->addItem(q.value(1).toString(), q.value(0));
    });
    binding_->bind(c, field, FieldBinding::ByCode);
    return c;
}

QWidget* Tfrm_bjjgk::page(const QString& name, const QList<QPair<QString, QWidget*>>& rows, QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(name);
    box->setFlat(true);
    auto* form = new QFormLayout(box);
    // A row with an empty label spans the whole width, which is how the check boxes sit. Each
    // widget is reparented into the box.
    for (const auto& [label, w] : rows) {
        w->setParent(box);
        if (label.isEmpty())
            form->addRow(w);
        else
            form->addRow(label, w);
    }
    return box;
}

bool Tfrm_bjjgk::OpenNew(QWidget* parent, CardEntry::Mode mode, const QVariantMap& values)
{
    Tfrm_bjjgk f(parent);
    f.Prepare(mode, CardStage::Production, 0, values);
    return ExecModal(&f) == QDialog::Accepted;
}

bool Tfrm_bjjgk::OpenStored(QWidget* parent, int cardId, CardStage stage, const QVariantMap& prefill, bool readOnly)
{
    Tfrm_bjjgk f(parent);
    f.Prepare(CardEntry::Stored, stage, cardId, prefill);
    // A read-only opening still shows the card, but only its 保存 button is disabled.
    f.save_->setEnabled(!readOnly);
    return ExecModal(&f) == QDialog::Accepted;
}

void Tfrm_bjjgk::Prepare(CardEntry::Mode mode, CardStage stage, int cardId, const QVariantMap& values)
{
    mode_ = mode;
    // Only a stored card opens at a later stage; every other mode is set to production.
    stage_ = mode == CardEntry::Stored ? stage : CardStage::Production;
    cardId_ = cardId;
    Guarded([&] {
        dt_bjjg_->open(Adoc(),
                       u"select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_cplb from GX_GXJG a "
                       "left join JC_WPINFO b on a.wpid=b.ID where a.ID=?"_s,
                       {mode == CardEntry::Stored ? cardId : -1});
        if (mode != CardEntry::Stored)
            dt_bjjg_->append();
        for (auto it = values.begin(); it != values.end(); ++it)
            if (dt_bjjg_->hasField(it.key()))
                dt_bjjg_->setValue(it.key(), it.value());
        if (dt_bjjg_->isEditing())
            dt_bjjg_->post();
    });
    binding_->refresh();
    // A box is ticked only when its field is exactly 1. On a new card the confirmation boxes are
    // left unticked.
    last_->setChecked(dt_bjjg_->asInt(u"isendgx"_s) == 1);
    if (mode == CardEntry::Stored) {
        confirm_[1]->setChecked(dt_bjjg_->asInt(u"sc_wsf"_s) == 1);
        confirm_[2]->setChecked(dt_bjjg_->asInt(u"ly_wsf"_s) == 1);
        confirm_[3]->setChecked(dt_bjjg_->asInt(u"wsf"_s) == 1);
        confirm_[4]->setChecked(dt_bjjg_->asInt(u"rk_wsf"_s) == 1);
    }
    applyStage();
}

void Tfrm_bjjgk::applyStage()
{
    const int s = int(stage_);
    // Stage 1 enables the production tab and stage 3 the inspection tab. Stages 2 and 4 enable the
    // store tab with only the requisition or the stock-in box. The matching tab is shown; for
    // example, stage 4 shows the store tab with just stock-in usable.
    tabs_->widget(0)->setEnabled(s == 1);
    tabs_->widget(1)->setEnabled(s == 3);
    tabs_->widget(2)->setEnabled(s == 2 || s == 4);
    issueBox_->setEnabled(s == 2);
    stockBox_->setEnabled(s == 4);
    tabs_->setCurrentIndex(s == 1 ? 0 : s == 3 ? 1 : 2);
}

void Tfrm_bjjgk::ChooseItem()
{
    const auto item = Tfrm_wpsel::Pick(this);
    if (!item)
        return;
    // Field names as the backend spelled them.
    const auto v = [&](const char* f) {
        // Gives the value of the first key equal to f ignoring case, or an invalid QVariant when
        // the picked row lacks it.
        for (auto it = item->begin(); it != item->end(); ++it)
            if (it.key().compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };
    dt_bjjg_->setValue(u"wpid"_s, v("ID"));
    dt_bjjg_->setValue(u"wp_no"_s, v("WP_NO"));
    dt_bjjg_->setValue(u"wp_xh"_s, v("WP_XH"));
    dt_bjjg_->setValue(u"wp_mc"_s, v("WP_MC"));
    dt_bjjg_->setValue(u"wp_gg"_s, v("WP_GG"));
    dt_bjjg_->setValue(u"wp_cplb"_s, v("wp_cplb"));
    const int route = v("wp_gyid").toInt();
    dt_bjjg_->setValue(u"gyid"_s, route);
    // The process of the route's first step; none when the route has no step.
    dt_bjjg_->setValue(u"gxbh"_s, Adoc().scalar(u"select GY_GXBH from JC_GXGY where GY_fID=? order by gy_xh, ID limit 1"_s,
                                                {route}));
    // The item values are posted and the editors refreshed, so the picked item shows at once.
    dt_bjjg_->post();
    binding_->refresh();
}

void Tfrm_bjjgk::ProcessChosen()
{
    const QString process = dt_bjjg_->asString(u"gxbh"_s).trimmed();
    const int item = dt_bjjg_->asInt(u"wpid"_s);
    // No price is looked up until both a process and an item are set.
    if (process.isEmpty() || item <= 0)
        return;
    // The first price row by AUTOID wins. With no row at all, JQGZ is set to 0.
    const QVariant price = Adoc().scalar(u"select DJJE from JC_GXDEINFO where GXBH=? and WPID=? order by AUTOID limit 1"_s,
                                         {process, item});
    dt_bjjg_->setValue(u"JQGZ"_s, price.isValid() ? toNumber(price) : 0.0);
    dt_bjjg_->post();
    binding_->refresh();
}

bool Tfrm_bjjgk::Store()
{
    // If the row cannot be brought back to browse mode, the save stops with nothing stored.
    if (!Guarded([this] { dt_bjjg_->checkBrowseMode(); }))
        return false;
    CardEntry e;
    e.mode = mode_;
    e.stage = stage_;
    e.cardId = cardId_;
    e.values = dt_bjjg_->rowMap(dt_bjjg_->currentRow());
    // Only the current stage's confirmation box is stored.
    e.confirmed = confirm_[int(stage_)]->isChecked();
    e.lastProcess = last_->isChecked();
    // StoreCard's result is kept in cardId_. When the command fails, the dialog stays open and
    // nothing is reported as saved.
    if (!RunScreenCommand([&] { cardId_ = StoreCard(Adoc(), e); }))
        return false;
    Info(u"保存成功"_s, u"提示"_s);
    accept();
    return true;
}

} // namespace pm
