/*
 * Edits one JC_DWINFO unit row. row_ holds the row, and binding_ ties four line edits and the type
 * combo to its columns, showing refused values as errors. A caller must call prepareNew or
 * prepareEdit before showing the dialog; these set tag_ and load row_. save posts the pending
 * edit, then copies the row into a unit object, creating one for tag 0 and loading it by ID
 * otherwise. It saves the object, keeps its ID in savedId_ and accepts; a failure keeps the window
 * open.
 */
#include "frm_khinfo1.h"

#include "app/screencommand.h"
#include "data/objects/partners.h"
#include "masterdata/partnerkit.h"
#include "platform/core/dataset.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/screenerrors.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pm {

Tfrm_khinfo1::Tfrm_khinfo1(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_khinfo1"));
    setWindowTitle(QStringLiteral("单位资料"));
    row_ = new DataSet(this);
    binding_ = new FieldBinding(row_, this);
    connect(binding_, &FieldBinding::refused, this, &ShowError);

    auto edit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);   // the column's width, so a long text is cut where it is typed
        return e;
    };
    no_ = edit("dw_no", 20);
    mc_ = edit("dw_mc", 40);
    lxr_ = edit("dw_lxr", 20);
    lxdh_ = edit("dw_lxdh", 20);
    lx_ = new QComboBox(this);
    lx_->setObjectName(QStringLiteral("dw_lx"));
    // Each item shows the type's text and carries its code, and the ByCode binding stores that
    // code in dw_lx.
    for (const auto& t : partners::UnitTypes())
        lx_->addItem(t.second, t.first);
    // No type is preselected, so a new unit shows an empty type until one is chosen.
    lx_->setCurrentIndex(-1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("单位编号："), no_);
    form->addRow(QStringLiteral("单位名称："), mc_);
    form->addRow(QStringLiteral("联系人："), lxr_);
    form->addRow(QStringLiteral("联系电话："), lxdh_);
    form->addRow(QStringLiteral("单位属性："), lx_);

    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("btn_save"));
    save->setAutoDefault(true);   // Enter on the focused button saves
    connect(save, &QPushButton::clicked, this, &Tfrm_khinfo1::save);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);

    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);

    binding_->bind(no_, QStringLiteral("dw_no"));
    binding_->bind(mc_, QStringLiteral("dw_mc"));
    binding_->bind(lxr_, QStringLiteral("dw_lxr"));
    binding_->bind(lxdh_, QStringLiteral("dw_lxdh"));
    binding_->bind(lx_, QStringLiteral("dw_lx"), FieldBinding::ByCode);
    installEnterMovesNext(this);
    resize(380, 230);
}

void Tfrm_khinfo1::openRow(int id)
{
    row_->open(Adoc(), QStringLiteral("select * from JC_DWINFO where ID=?"), {id});
    // Refreshed so the widgets show the row that was just loaded.
    binding_->refresh();
}

void Tfrm_khinfo1::prepareNew(const QString& parentCode)
{
    tag_ = 0;
    // The row set is opened through the same query so that append adds a row with the table's
    // columns.
    openRow(-1);
    row_->append();
    // The parent code has no box, but it is saved with the unit and decides which level the unit
    // appears in.
    row_->setValue(QStringLiteral("dw_sjbm"), parentCode);
    // Refreshed again because append and setValue changed the row after openRow's refresh.
    binding_->refresh();
}

void Tfrm_khinfo1::prepareEdit(int id)
{
    tag_ = 1;
    openRow(id);
}

void Tfrm_khinfo1::save()
{
    // A bound value still being typed is posted first; if it is refused, nothing is saved.
    if (!Guarded([&] { row_->checkBrowseMode(); }))
        return;
    auto text = [this](const char* f) { return row_->asString(QLatin1String(f)); };
    const bool ok = RunScreenCommand([&] {
        TJC_DWINFO unit(Adoc());
        if (tag_ == 0)
            unit.CreateNew();
        else
            unit.LoadById(row_->asInt(QStringLiteral("ID")));
        unit.set_dw_no(text("dw_no"));
        unit.set_dw_mc(text("dw_mc"));
        unit.set_dw_lxr(text("dw_lxr"));
        unit.set_dw_lxdh(text("dw_lxdh"));
        unit.set_dw_lx(text("dw_lx"));
        unit.set_dw_sjbm(text("dw_sjbm"));
        unit.Save();
        // The caller reads this ID after OK, for example addUnit uses it to find the new row.
        savedId_ = unit.ID();
    });
    if (ok)
        accept();
}

} // namespace pm
