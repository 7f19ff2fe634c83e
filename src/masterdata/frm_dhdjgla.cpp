/*
 * Enters or edits one quota and its outside-unit processing fees. dt_de holds the single
 * JC_GXDEINFO row, bound to the form fields, and dt_whde holds its JC_WHDEINFO fee rows in an
 * editable grid. openNew or openEdit sets the tag and loads both sets, and the "..." buttons fill
 * the process, item or unit from pickers. confirm writes the quota and then every fee row inside
 * one RunScreenCommand. On success, savedId holds the quota's AUTOID and the dialog closes with
 * OK.
 */
#include "frm_dhdjgla.h"

#include "app/screencommand.h"
#include "data/objects/quota.h"
#include "frm_wpsel.h"
#include "items_common.h"
#include "items_links.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/screenerrors.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pm {

namespace {

// Selects one quota row by AUTOID, with the item's number, name and drawing number and the process
// name joined in; openNew opens it with -1 and then appends a row.
const QString kQuota = QStringLiteral(
    "select a.*, b.wp_no, b.wp_mc, b.wp_xh, c.gxmc from JC_GXDEINFO a "
    "left join JC_WPINFO b on a.WPID = b.ID left join JC_GXINFO c on a.GXBH = c.GXBH where a.AUTOID = ?");
// Selects the fee rows of one quota by sub_fid in autoid order, with the unit name looked up
// through sub_rybh.
const QString kFees = QStringLiteral(
    "select a.*, b.ryxm from JC_WHDEINFO a left join JC_RYINFO b on a.sub_rybh = b.rybh "
    "where a.sub_fid = ? order by a.autoid");

// Makes a named line edit; read-only fields are passed to items::ShowOnly.
QLineEdit* field(const char* name, bool readOnly)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    if (readOnly)
        items::ShowOnly(e);
    return e;
}

QToolButton* dots(const char* name)
{
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}

} // namespace

// Tag 0 means a new quota and 1 an edit; openNew and openEdit set it again.
Tfrm_dhdjglA::Tfrm_dhdjglA(QWidget* parent, int tag) : QDialog(parent), tag_(tag)
{
    setObjectName(QStringLiteral("Tfrm_dhdjglA"));
    setWindowTitle(QStringLiteral("定额管理登记"));
    resize(620, 460);

    dt_de = new DataSet(this);
    dt_de->setObjectName(QStringLiteral("dt_de"));
    dt_whde = new DataSet(this);
    dt_whde->setObjectName(QStringLiteral("dt_whde"));
    // Each new fee row starts with sub_zlf 0, the 重量否 box clear, and the server's date as its
    // registration date.
    dt_whde->onNewRecord = [](DataSet& ds) {
        ds.setValue(QStringLiteral("sub_zlf"), 0);
        ds.setValue(QStringLiteral("sub_djrq"), Adoc().serverDate());
    };

    GXBH = field("GXBH", true);
    bt_gx = dots("bt_gx");
    DJJE = field("DJJE", false);
    // DJJE accepts plain decimal notation with up to six decimals, the same precision as the
    // 0.###### format bound below.
    auto* rate = new QDoubleValidator(DJJE);
    rate->setNotation(QDoubleValidator::StandardNotation);
    rate->setDecimals(6);
    DJJE->setValidator(rate);
    wp_no = field("wp_no", true);
    bt_wp = dots("bt_wp");
    wp_mc = field("wp_mc", true);
    gxmc = field("gxmc", true);

    auto* form = new QGridLayout;
    // Each caption, field and button triple takes three grid columns, so the fields of col 0 sit
    // in column 1 and those of col 1 in column 4; those two columns stretch.
    const auto put = [form](int row, int col, const QString& caption, QWidget* w, QWidget* button = nullptr) {
        auto* l = new QLabel(caption);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(l, row, col * 3);
        form->addWidget(w, row, col * 3 + 1);
        if (button)
            form->addWidget(button, row, col * 3 + 2);
    };
    put(0, 0, QStringLiteral("工序："), GXBH, bt_gx);
    put(0, 1, QStringLiteral("定额："), DJJE);
    put(1, 0, QStringLiteral("物品编号："), wp_no, bt_wp);
    put(1, 1, QStringLiteral("物品名称："), wp_mc);
    put(2, 0, QStringLiteral("工序名称："), gxmc);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(4, 1);

    dbg_whde = new DataGrid;
    dbg_whde->setObjectName(QStringLiteral("dbg_whde"));
    Col unit = Col(QStringLiteral("sub_rybh"), QStringLiteral("委外单位编号"), 100).editable();
    // The unit column's button opens the outside-unit picker for the current fee row.
    unit.onButton = [this](DataGrid&) { pickUnit(); };
    dbg_whde->setColumns({Col(QStringLiteral("sub_djrq"), QStringLiteral("登记日期"), 100).format(QStringLiteral("yyyy-MM-dd")).editable(),
                          unit,
                          Col(QStringLiteral("ryxm"), QStringLiteral("委外单位"), 150),
                          Col(QStringLiteral("sub_jqgz"), QStringLiteral("单件加工费"), 90).format(QStringLiteral("0.00##")).editable(),
                          Col(QStringLiteral("sub_zlf"), QStringLiteral("重量否"), 60).check().editable()});
    dbg_whde->setDataSet(dt_whde);
    ShowRefusals(dbg_whde);

    bt_addrow = new QToolButton;
    bt_addrow->setObjectName(QStringLiteral("bt_addrow"));
    bt_addrow->setText(QStringLiteral("增行"));
    bt_delrow = new QToolButton;
    bt_delrow->setObjectName(QStringLiteral("bt_delrow"));
    bt_delrow->setText(QStringLiteral("删行"));
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(new QLabel(QStringLiteral("委外单位加工费：")));
    rowButtons->addStretch();
    rowButtons->addWidget(bt_addrow);
    rowButtons->addWidget(bt_delrow);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* pl = new QVBoxLayout(page);
    pl->addLayout(form);
    pl->addLayout(rowButtons);
    pl->addWidget(dbg_whde, 1);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(page, QStringLiteral("定额管理"));

    bt_ok = new QPushButton(QStringLiteral("确认"));
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    bt_cancel = new QPushButton(QStringLiteral("取消"));
    bt_cancel->setObjectName(QStringLiteral("bt_cancel"));
    for (auto* b : {bt_ok, bt_cancel})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_cancel);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1, 1);
    lay->addLayout(buttons);

    // Tab moves from the process button to the quota, then the item button, the fee grid and 确认.
    setTabOrder(bt_gx, DJJE);
    setTabOrder(DJJE, bt_wp);
    setTabOrder(bt_wp, dbg_whde);
    setTabOrder(dbg_whde, bt_ok);

    binding_ = new FieldBinding(dt_de, this);
    binding_->bind(GXBH, QStringLiteral("GXBH"));
    binding_->bind(DJJE, QStringLiteral("DJJE"), QStringLiteral("0.######"));
    binding_->bind(wp_no, QStringLiteral("wp_no"));
    binding_->bind(wp_mc, QStringLiteral("wp_mc"));
    binding_->bind(gxmc, QStringLiteral("gxmc"));
    // Values the binding refuses are shown in an error dialog.
    connect(binding_, &FieldBinding::refused, this, [](const QString& t) { dialogs().error(t); });
    installEnterMovesNext(this);

    connect(bt_gx, &QToolButton::clicked, this, &Tfrm_dhdjglA::pickProcess);
    connect(bt_wp, &QToolButton::clicked, this, &Tfrm_dhdjglA::pickItem);
    connect(bt_addrow, &QToolButton::clicked, this, &Tfrm_dhdjglA::addFee);
    connect(bt_delrow, &QToolButton::clicked, this, &Tfrm_dhdjglA::deleteFee);
    connect(bt_ok, &QPushButton::clicked, this, &Tfrm_dhdjglA::confirm);
    connect(bt_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads the fee rows of one quota; -1 is passed for a new quota.
void Tfrm_dhdjglA::openFees(int quotaId)
{
    Guarded([&] { dt_whde->open(Adoc(), kFees, {quotaId}); });
}

void Tfrm_dhdjglA::openNew(int itemId, const QString& itemNo, const QString& itemName)
{
    tag_ = 0;
    Guarded([&] {
        // The appended row already carries the item passed in, so a new quota is tied to that item
        // before a process is chosen.
        dt_de->open(Adoc(), kQuota, {-1});
        dt_de->append();
        dt_de->setValue(QStringLiteral("WPID"), itemId);
        dt_de->setValue(QStringLiteral("wp_no"), itemNo);
        dt_de->setValue(QStringLiteral("wp_mc"), itemName);
    });
    // Fees are opened with -1 as well; rows added later get their sub_fid only in confirm.
    openFees(-1);
}

void Tfrm_dhdjglA::openEdit(int quotaId)
{
    // With tag 1, confirm loads this AUTOID and rewrites its fee list.
    tag_ = 1;
    Guarded([&] { dt_de->open(Adoc(), kQuota, {quotaId}); });
    openFees(quotaId);
}

void Tfrm_dhdjglA::pickProcess()
{
    // A cancelled picker returns nothing and leaves the row unchanged.
    const auto chosen = PickProcess(this);
    if (!chosen)
        return;
    Guarded([&] {
        // Both the number and the name are written, so the read-only gxmc field matches the chosen
        // process.
        dt_de->setValue(QStringLiteral("GXBH"), chosen->GXBH);
        dt_de->setValue(QStringLiteral("gxmc"), chosen->GXMC);
        dt_de->post();
    });
}

void Tfrm_dhdjglA::pickItem()
{
    const auto chosen = Tfrm_wpsel::Pick(this);
    if (!chosen)
        return;
    Guarded([&] {
        // The picker's keys are upper case (ID, WP_NO, WP_MC), while the quota row uses WPID,
        // wp_no and wp_mc.
        dt_de->setValue(QStringLiteral("WPID"), chosen->value(QStringLiteral("ID")).toInt());
        dt_de->setValue(QStringLiteral("wp_no"), chosen->value(QStringLiteral("WP_NO")));
        dt_de->setValue(QStringLiteral("wp_mc"), chosen->value(QStringLiteral("WP_MC")));
        dt_de->post();
    });
}

void Tfrm_dhdjglA::pickUnit()
{
    const auto chosen = PickOutsideUnit(this);
    if (!chosen)
        return;
    Guarded([&] {
        // With no fee rows, a row is appended first, so choosing a unit on an empty grid starts a
        // new fee; otherwise the current row gets the unit.
        if (dt_whde->isEmpty())
            dt_whde->append();
        dt_whde->setValue(QStringLiteral("sub_rybh"), chosen->rybh);
        dt_whde->setValue(QStringLiteral("ryxm"), chosen->ryxm);
        dt_whde->post();
    });
}

void Tfrm_dhdjglA::addFee()
{
    // After the append, focus goes to the grid on the unit column, so the next key goes into the
    // unit number.
    if (!Guarded([&] { dt_whde->append(); }))
        return;
    dbg_whde->setFocus();
    dbg_whde->setCurrentColumn(dbg_whde->columnOf(QStringLiteral("sub_rybh")));
}

void Tfrm_dhdjglA::deleteFee()
{
    // Stops when there is nothing to delete or the user declines. The row leaves dt_whde only; the
    // stored fees change in confirm, which rewrites the list.
    if (dt_whde->isEmpty() || !ConfirmDelete())
        return;
    Guarded([&] { dt_whde->remove(); });
}

void Tfrm_dhdjglA::confirm()
{
    // Pending edits in both sets are settled before anything is read, so the last typed values are
    // the ones saved.
    if (!Guarded([&] {
        if (dt_de->isEditing())
            dt_de->post();
        dt_whde->checkBrowseMode();   // an untouched new fee row is dropped here
    }))
        return;
    // Without a quota row there is nothing to save.
    if (dt_de->isEmpty())
        return;
    const DataSet& q = *dt_de;
    const DataSet& fees = *dt_whde;
    // written stays 0 unless the whole command runs to its end.
    int written = 0;
    int failing = -1;   // the fee row being written when the save stopped
    const bool ok = RunScreenCommand([&] {
        DbLinkSlot<TJC_GXDEINFO> quota(&tdblink::JC_GXDEINFO);
        // Tag 0 creates a quota. Tag 1 loads the stored one by the row's AUTOID and deletes its
        // fees before the current list is written.
        if (tag_ == 0) {
            quota->CreateNew();
        } else {
            const int id = q.asInt(QStringLiteral("AUTOID"));
            quota->LoadById(id);
            // The fee list is written again as a whole.
            Adoc().execCount(QStringLiteral("delete from JC_WHDEINFO where sub_fid = ?"), {id});
        }
        // The process number is trimmed before saving; WPID and DJJE are taken from the row as
        // they stand.
        quota->setGXBH(q.asString(QStringLiteral("GXBH")).trimmed());
        quota->setWPID(q.asInt(QStringLiteral("WPID")));
        quota->setDJJE(q.asDouble(QStringLiteral("DJJE")));
        // The quota is saved before any fee, so its AUTOID exists when each fee's sub_fid is set.
        quota->Save();
        // Every fee row is written as a new record: three rows in the grid give three inserts,
        // with failing set to 0, 1 and 2 as they go.
        for (int r = 0; r < fees.recordCount(); ++r) {
            failing = r;
            DbLinkSlot<TJC_WHDEINFO> fee(&tdblink::JC_WHDEINFO);
            fee->CreateNew();
            fee->setsub_fid(quota->AUTOID());
            // The amount and date pass through toNumber and toDate; sub_zlf is read as a bool from
            // the check column.
            fee->setsub_jqgz(toNumber(fees.value(r, QStringLiteral("sub_jqgz"))));
            fee->setsub_rybh(fees.value(r, QStringLiteral("sub_rybh")).toString());
            fee->setsub_zlf(fees.value(r, QStringLiteral("sub_zlf")).toBool());
            fee->setsub_djrq(toDate(fees.value(r, QStringLiteral("sub_djrq"))));
            fee->Save();
        }
        // failing returns to -1 once every fee row is saved.
        failing = -1;
        written = quota->AUTOID();
    });
    // Example: with three fees and the second refused, failing is 1 and the grid moves to that
    // row. A failure in the quota itself leaves failing at -1 and the position unchanged.
    if (!ok) {
        // Nothing was kept; show the user the row that was refused.
        if (failing >= 0 && failing < dt_whde->recordCount())
            dt_whde->moveTo(failing);
        return;
    }
    // savedId_ is set only after success, from the AUTOID read inside the command.
    savedId_ = written;
    dialogs().info(QStringLiteral("保存成功"), QStringLiteral("提示"));
    accept();
}

} // namespace pm
