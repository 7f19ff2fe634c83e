/*
 * A dialog for entering or changing one warehouse. A one-row data set is bound to the number and
 * name fields, and prepareNew or prepareEdit opens that row and sets the tag. save writes the row
 * through a warehouse object and closes the dialog with OK, and callers then read savedId.
 */
#include "frm_ckdj.h"

#include "app/screencommand.h"
#include "data/objects/warehouse.h"
#include "platform/core/dataset.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/screenerrors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pm {

Tfrm_ckdj::Tfrm_ckdj(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_ckdj"));
    setWindowTitle(QStringLiteral("仓库资料登记"));
    row_ = new DataSet(this);
    binding_ = new FieldBinding(row_, this);
    connect(binding_, &FieldBinding::refused, this, &ShowError);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("TabSheet1"));
    pages->addTab(page, QStringLiteral("仓库资料"));
    no_ = new QLineEdit(page);
    no_->setObjectName(QStringLiteral("CK_NO"));
    // The lengths 5 and 20 cap what can be typed for CK_NO and CK_MC.
    no_->setMaxLength(5);
    mc_ = new QLineEdit(page);
    mc_->setObjectName(QStringLiteral("CK_MC"));
    mc_->setMaxLength(20);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("仓库编号："), no_);
    form->addRow(QStringLiteral("仓库名称："), mc_);

    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("btn_save"));
    save->setAutoDefault(true);   // Enter on the focused button saves
    connect(save, &QPushButton::clicked, this, &Tfrm_ckdj::save);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto* v = new QVBoxLayout(this);
    v->addWidget(pages);
    v->addLayout(buttons);

    binding_->bind(no_, QStringLiteral("CK_NO"));
    binding_->bind(mc_, QStringLiteral("CK_MC"));
    installEnterMovesNext(this);
    resize(340, 170);
}

void Tfrm_ckdj::prepareNew()
{
    // Tag 0 makes save create a record instead of loading one.
    tag_ = 0;
    // No row yet: typing into a field starts the new one.
    row_->open(Adoc(), QStringLiteral("select * from JC_CKINFO where ID=?"), {-1});
    binding_->refresh();
}

void Tfrm_ckdj::prepareEdit(int id)
{
    // Tag 1 makes save load the record with the row's ID and overwrite its number and name.
    tag_ = 1;
    row_->open(Adoc(), QStringLiteral("select * from JC_CKINFO where ID=?"), {id});
    binding_->refresh();
}

void Tfrm_ckdj::save()
{
    // Ends any edit in progress on the row so the values read below are settled; when that fails,
    // save stops here.
    if (!Guarded([&] { row_->checkBrowseMode(); }))
        return;
    const bool ok = RunScreenCommand([&] {
        TJC_CKINFO store(Adoc());
        // The tag set by prepareNew or prepareEdit chooses between creating a record and loading
        // the stored one.
        if (tag_ == 0)
            store.CreateNew();
        else
            store.LoadById(row_->asInt(QStringLiteral("ID")));
        store.set_CK_NO(row_->asString(QStringLiteral("CK_NO")));
        store.set_CK_MC(row_->asString(QStringLiteral("CK_MC")));
        store.Save();
        // savedId_ is set inside the command, so it keeps its earlier value when the save fails.
        savedId_ = store.ID();
    });
    if (!ok)
        return;
    dialogs().info(QStringLiteral("保存成功"), QStringLiteral("提示"));
    // The dialog is accepted only after a successful save, so a caller that sees Accepted can rely
    // on savedId.
    accept();
}

} // namespace pm
