/*
 * Edits a single JC_WPINFO item in a form whose fields are bound one by one to a one-row DataSet;
 * its query also joins the item's process (JC_GXINFO) and the material item, which is a second
 * JC_WPINFO row read back as dywp* columns. openNew or openEdit loads the row and sets tag_, and
 * the form edits it through FieldBinding. pickMaterial copies a chosen item into the material
 * fields. save posts the row and writes its columns back through a TJC_WPINFO object that it
 * creates or loads according to tag_. UnsavedGuard tracks the row and calls save when the user
 * closes with changes; the route combo is filled once, at construction, from JC_GYINFO.
 */
#include "frm_wpdj.h"

#include "app/screencommand.h"
#include "data/objects/items.h"
#include "frm_wpsel.h"
#include "items_common.h"
#include "platform/core/dataset.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/screenerrors.h"
#include "platform/widgets/unsavedguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pm {

namespace {

// openNew runs this with -1 and then appends its own row, so the same column set serves both the
// new and the edit mode.
const QString kRow = QStringLiteral(
    "select a.*, b.*, c.WP_NO as dywpno, c.WP_MC as dywpmc, c.WP_GG as dywpgg, c.WP_JLDW as dywpjldw "
    "from JC_WPINFO a left join JC_GXINFO b on a.wp_gxbh = b.GXBH "
    "left join JC_WPINFO c on a.wp_dywpid = c.ID where a.ID = ?");

// Read-only fields are used for the material's columns, which only pickMaterial fills.
QLineEdit* lineEdit(const char* name, bool readOnly = false)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    if (readOnly)
        items::ShowOnly(e);
    return e;
}

} // namespace

QStringList Tfrm_wpdj::ProductLines()
{
    // The leading empty entry lets an item have no product line. Lines outside this list are added
    // at run time by showProductLine.
    return {QString(), QStringLiteral("齿轮泵"), QStringLiteral("叶片泵"), QStringLiteral("柱塞泵"),
            QStringLiteral("液压阀"), QStringLiteral("液压缸"), QStringLiteral("配件")};
}

Tfrm_wpdj::Tfrm_wpdj(QWidget* parent, int tag) : QDialog(parent), tag_(tag)
{
    setObjectName(QStringLiteral("Tfrm_wpdj"));
    setWindowTitle(QStringLiteral("物品资料"));

    dt_wpdj = new DataSet(this);
    dt_wpdj->setObjectName(QStringLiteral("dt_wpdj"));
    dt_gy = new DataSet(this);
    dt_gy->setObjectName(QStringLiteral("dt_gy"));

    WP_NO = lineEdit("WP_NO");
    WP_MC = lineEdit("WP_MC");
    WP_XH = lineEdit("WP_XH");
    WP_GG = lineEdit("WP_GG");
    WP_JLDW = new QComboBox;
    WP_JLDW->setObjectName(QStringLiteral("WP_JLDW"));
    // The combo is editable, so units other than the two offered can be typed.
    WP_JLDW->setEditable(true);
    WP_JLDW->addItems({QStringLiteral("件"), QStringLiteral("千克")});
    WP_BZ = lineEdit("WP_BZ");
    wp_gyid = new QComboBox;
    wp_gyid->setObjectName(QStringLiteral("wp_gyid"));
    wp_cplb = new QComboBox;
    wp_cplb->setObjectName(QStringLiteral("wp_cplb"));
    wp_cplb->addItems(ProductLines());
    WP_ISCPF = new QCheckBox(QStringLiteral("产品"));
    WP_ISCPF->setObjectName(QStringLiteral("WP_ISCPF"));
    wp_dj = lineEdit("wp_dj");
    wp_yl = lineEdit("wp_yl");
    // Prices and usages accept up to four decimals in plain notation, matching the 0.#### display
    // format they are bound with below.
    for (auto* e : {wp_dj, wp_yl}) {
        auto* v = new QDoubleValidator(e);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setDecimals(4);
        e->setValidator(v);
    }
    wp_fzdw = lineEdit("wp_fzdw");
    dywpno = lineEdit("dywpno", true);
    dywpmc = lineEdit("dywpmc", true);
    dywpgg = lineEdit("dywpgg", true);
    dywpjldw = lineEdit("dywpjldw", true);
    bt_cl = new QToolButton;
    bt_cl->setObjectName(QStringLiteral("bt_cl"));
    bt_cl->setText(QStringLiteral("..."));
    // This puts the "..." button in the focus chain, where the tab order below places it between
    // the price and the material usage.
    bt_cl->setFocusPolicy(Qt::StrongFocus);

    // Two columns of captions and fields, in the order Enter walks them.
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    int row = 0;
    // put captures row by reference, and each ++row starts the next line. Logical column c uses
    // grid columns 2c and 2c+1; for example, 规格 on row 1 has its label at (1,2) and its field at
    // (1,3).
    auto put = [&](int col, const QString& caption, QWidget* w) {
        auto* l = new QLabel(caption);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(l, row, col * 2);
        form->addWidget(w, row, col * 2 + 1);
    };
    put(0, QStringLiteral("物品编号："), WP_NO);
    put(1, QStringLiteral("物品名称："), WP_MC);
    ++row;
    put(0, QStringLiteral("图号："), WP_XH);
    put(1, QStringLiteral("规格："), WP_GG);
    ++row;
    put(0, QStringLiteral("计量单位："), WP_JLDW);
    put(1, QStringLiteral("备注："), WP_BZ);
    ++row;
    put(0, QStringLiteral("工艺："), wp_gyid);
    put(1, QStringLiteral("产品归属："), wp_cplb);
    ++row;
    // The checkbox carries its own caption, so it takes the field column of the left pair and
    // leaves the label column empty.
    form->addWidget(WP_ISCPF, row, 1);
    put(1, QStringLiteral("物品单价："), wp_dj);
    ++row;
    // Only the field columns stretch, so the captions keep their natural width.
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto* material = new QGroupBox(QStringLiteral("材料"));
    auto* mg = new QGridLayout(material);
    auto mput = [&](int r, int col, const QString& caption, QWidget* w) {
        auto* l = new QLabel(caption);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        mg->addWidget(l, r, col * 2);
        mg->addWidget(w, r, col * 2 + 1);
    };
    auto* noBox = new QHBoxLayout;
    noBox->setContentsMargins(0, 0, 0, 0);
    noBox->addWidget(dywpno, 1);
    noBox->addWidget(bt_cl);
    auto* noHolder = new QWidget;
    noHolder->setLayout(noBox);
    mput(0, 0, QStringLiteral("材料编号："), noHolder);
    mput(0, 1, QStringLiteral("材料名称："), dywpmc);
    mput(1, 0, QStringLiteral("材料型号规格："), dywpgg);
    mput(1, 1, QStringLiteral("材料计量单位："), dywpjldw);
    mput(2, 0, QStringLiteral("材料用量："), wp_yl);
    mput(2, 1, QStringLiteral("辅助单位："), wp_fzdw);
    mg->setColumnStretch(1, 1);
    mg->setColumnStretch(3, 1);

    bt_save = new QPushButton(QStringLiteral("保存"));
    bt_save->setObjectName(QStringLiteral("bt_save"));
    bt_cancel = new QPushButton(QStringLiteral("取消"));
    bt_cancel->setObjectName(QStringLiteral("bt_cancel"));
    for (auto* b : {bt_save, bt_cancel})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_save);
    buttons->addWidget(bt_cancel);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(material);
    lay->addStretch();
    lay->addLayout(buttons);
    resize(640, 340);

    // The tab order follows the form's reading order and then goes into the material box, with
    // "..." placed just before the usage field.
    setTabOrder(WP_NO, WP_MC);
    setTabOrder(WP_MC, WP_XH);
    setTabOrder(WP_XH, WP_GG);
    setTabOrder(WP_GG, WP_JLDW);
    setTabOrder(WP_JLDW, WP_BZ);
    setTabOrder(WP_BZ, wp_gyid);
    setTabOrder(wp_gyid, wp_cplb);
    setTabOrder(wp_cplb, WP_ISCPF);
    setTabOrder(WP_ISCPF, wp_dj);
    setTabOrder(wp_dj, bt_cl);
    setTabOrder(bt_cl, wp_yl);
    setTabOrder(wp_yl, wp_fzdw);
    setTabOrder(wp_fzdw, bt_save);
    setTabOrder(bt_save, bt_cancel);

    // The routes are loaded before the binding is set up, so the combo already holds the route IDs
    // when a row is shown.
    fillRoutes();

    binding_ = new FieldBinding(dt_wpdj, this);
    binding_->bind(WP_NO, QStringLiteral("WP_NO"));
    binding_->bind(WP_MC, QStringLiteral("WP_MC"));
    binding_->bind(WP_XH, QStringLiteral("WP_XH"));
    binding_->bind(WP_GG, QStringLiteral("WP_GG"));
    binding_->bind(WP_JLDW, QStringLiteral("WP_JLDW"));
    binding_->bind(WP_BZ, QStringLiteral("WP_BZ"));
    binding_->bind(wp_gyid, QStringLiteral("wp_gyid"), FieldBinding::ByCode);
    binding_->bind(wp_cplb, QStringLiteral("wp_cplb"));
    binding_->bind(WP_ISCPF, QStringLiteral("WP_ISCPF"));
    // With the 0.#### format, 12.5 is shown as 12.5 and 3 is shown as 3, with no padding zeros.
    binding_->bind(wp_dj, QStringLiteral("wp_dj"), QStringLiteral("0.####"));
    binding_->bind(wp_yl, QStringLiteral("wp_yl"), QStringLiteral("0.####"));
    binding_->bind(wp_fzdw, QStringLiteral("wp_fzdw"));
    binding_->bind(dywpno, QStringLiteral("dywpno"));
    binding_->bind(dywpmc, QStringLiteral("dywpmc"));
    binding_->bind(dywpgg, QStringLiteral("dywpgg"));
    binding_->bind(dywpjldw, QStringLiteral("dywpjldw"));
    connect(binding_, &FieldBinding::refused, this, [](const QString& t) { dialogs().error(t); });

    installEnterMovesNext(this);
    connect(bt_cl, &QToolButton::clicked, this, &Tfrm_wpdj::pickMaterial);
    connect(bt_save, &QPushButton::clicked, this, &Tfrm_wpdj::save);
    connect(bt_cancel, &QPushButton::clicked, this, &QWidget::close);

    UnsavedGuard* guard = UnsavedGuard::of(this);
    guard->track(dt_wpdj);
    // save closes with Accepted only after a successful write. When it returns early, or the store
    // fails, result() is not Accepted, and the guard is told that the row was not saved.
    guard->setSave([this] {
        save();
        return result() == QDialog::Accepted;
    });
}

void Tfrm_wpdj::fillRoutes()
{
    // If the route query fails, the combo keeps its previous entries.
    if (!Guarded([&] {
        dt_gy->open(Adoc(),
                    QStringLiteral("select *, coalesce(gy_gyth,'') || ' ' || coalesce(GY_GYMC,'') as gymc from JC_GYINFO "
                                   "order by GY_GYMC, ID"));
    }))
        return;
    wp_gyid->clear();
    // Route ID 0 stands for no route and shows as a blank entry.
    wp_gyid->addItem(QString(), 0);   // no route
    // Each entry is labelled "drawing-number name". A route with no drawing number gives " name",
    // which trimmed() reduces to "name". The item data is the route ID.
    for (int r = 0; r < dt_gy->recordCount(); ++r)
        wp_gyid->addItem(dt_gy->value(r, QStringLiteral("gymc")).toString().trimmed(),
                         dt_gy->value(r, QStringLiteral("ID")).toInt());
}

void Tfrm_wpdj::openRow(int id)
{
    Guarded([&] { dt_wpdj->open(Adoc(), kRow, {id}); });
}

void Tfrm_wpdj::showProductLine()
{
    // A product line typed in earlier days stays selectable instead of showing blank.
    const QString line = dt_wpdj->asString(QStringLiteral("wp_cplb")).trimmed();
    // Without this, a value missing from ProductLines would leave the combo blank, and saving
    // could then overwrite it.
    if (!line.isEmpty() && wp_cplb->findText(line) < 0)
        wp_cplb->addItem(line);
    binding_->refresh();
}

void Tfrm_wpdj::openNew(const QString& parentCode, std::optional<bool> isProduct)
{
    // tag_ is reset here, so the same dialog can be reused in either mode.
    tag_ = 0;
    openRow(-1);
    dt_wpdj->append();
    dt_wpdj->setValue(QStringLiteral("WP_SJBM"), parentCode);
    if (isProduct)
        dt_wpdj->setValue(QStringLiteral("WP_ISCPF"), *isProduct ? 1 : 0);
    showProductLine();
    // The defaults written above are marked as clean, so closing an untouched new item asks
    // nothing.
    UnsavedGuard::of(this)->markClean();
}

void Tfrm_wpdj::openEdit(int id)
{
    tag_ = 1;
    openRow(id);
    showProductLine();
    UnsavedGuard::of(this)->markClean();
}

void Tfrm_wpdj::pickMaterial()
{
    const auto chosen = Tfrm_wpsel::Pick(this);
    if (!chosen)
        return;
    try {
        TJC_WPINFO material(Adoc());
        // The material is reloaded by ID rather than copied from the chooser's row, so the fields
        // show the stored values. If the item no longer exists, nothing changes.
        material.LoadById(chosen->value(QStringLiteral("ID")).toInt());
        if (!material.Found)
            return;
        dt_wpdj->setValue(QStringLiteral("wp_dywpid"), material.ID());
        dt_wpdj->setValue(QStringLiteral("dywpno"), material.WP_NO());
        dt_wpdj->setValue(QStringLiteral("dywpmc"), material.WP_MC());
        dt_wpdj->setValue(QStringLiteral("dywpgg"), material.WP_GG());
        dt_wpdj->setValue(QStringLiteral("dywpjldw"), material.WP_JLDW());
        // Posting makes the copied material count as an edit of the row, which the unsaved guard
        // tracks.
        dt_wpdj->post();
    } catch (const Error& e) {
        dialogs().error(e.text());
    }
}

void Tfrm_wpdj::save()
{
    DataSet& r = *dt_wpdj;
    // Pending field edits are posted first. If that post fails, or there is no row at all, nothing
    // is written and the dialog stays open.
    if (!Guarded([&] {
        if (r.isEditing())
            r.post();
    }))
        return;
    if (r.isEmpty())
        return;
    int written = 0;
    // tag_ decides whether a new item is created or the stored one is loaded by the row's ID.
    const bool ok = RunScreenCommand([&] {
        DbLinkSlot<TJC_WPINFO> item(&tdblink::JC_WPINFO);
        if (tag_ == 0)
            item->CreateNew();
        else
            item->LoadById(r.asInt(QStringLiteral("ID")));
        // The number, drawing number, spec, unit and auxiliary unit are trimmed, while the name
        // and remark are stored as typed. Columns that are not on the form, such as WP_RGFY,
        // wp_fdbl, wp_cpbz, wp_mjbh and wp_gxbh, are written back from the row as it was loaded,
        // so an edit keeps them.
        item->setWP_NO(r.asString(QStringLiteral("WP_NO")).trimmed());
        item->setWP_MC(r.asString(QStringLiteral("WP_MC")));
        item->setWP_XH(r.asString(QStringLiteral("WP_XH")).trimmed());
        item->setWP_GG(r.asString(QStringLiteral("WP_GG")).trimmed());
        item->setWP_BZ(r.asString(QStringLiteral("WP_BZ")));
        item->setWP_JLDW(r.asString(QStringLiteral("WP_JLDW")).trimmed());
        item->setWP_SJBM(r.asString(QStringLiteral("WP_SJBM")));
        item->setWP_RGFY(r.asDouble(QStringLiteral("WP_RGFY")));
        item->setwp_fdbl(r.asDouble(QStringLiteral("wp_fdbl")));
        item->setwp_cpbz(r.asString(QStringLiteral("wp_cpbz")));
        item->setwp_gyid(r.asInt(QStringLiteral("wp_gyid")));
        item->setwp_cplb(r.asString(QStringLiteral("wp_cplb")));
        item->setwp_mjbh(r.asString(QStringLiteral("wp_mjbh")));
        item->setwp_gxbh(r.asString(QStringLiteral("wp_gxbh")));
        item->setwp_fzdw(r.asString(QStringLiteral("wp_fzdw")).trimmed());
        item->setwp_dj(r.asDouble(QStringLiteral("wp_dj")));
        item->setwp_dywpid(r.asInt(QStringLiteral("wp_dywpid")));
        item->setwp_yl(r.asDouble(QStringLiteral("wp_yl")));
        item->setWP_ISCPF(r.asBool(QStringLiteral("WP_ISCPF")));
        item->Save();
        // The ID is read after Save, so a newly created item reports its new ID through savedId().
        written = item->ID();
    });
    if (!ok)
        return;
    savedId_ = written;
    accept();
}

} // namespace pm
