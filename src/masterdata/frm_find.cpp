/*
 * A query dialog: a field combo filled from the Txt_tablefields catalogue for one table, a value
 * box, and a choice between filtering and locating. Combo index i always corresponds to
 * entries_[i], because both are filled together in fill. Ask fills, shows the dialog modally and
 * returns the choice only when it was accepted with a field chosen. Apply then acts only on a
 * DataSet already in memory.
 */
#include "frm_find.h"

#include "app/screencommand.h"
#include "platform/core/dataset.h"
#include "platform/widgets/dialogbuttons.h"
#include "platform/widgets/modal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace pm {

Tfrm_find::Tfrm_find(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_find"));
    setWindowTitle(QStringLiteral("查找"));

    fields_ = new QComboBox(this);
    fields_->setObjectName(QStringLiteral("cbb_field"));
    fields_->setEditable(false);   // a column from the catalogue only, never typed
    fields_->setMinimumWidth(200);
    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("edt_value"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("字段名称："), fields_);
    form->addRow(QStringLiteral("字段内容："), value_);

    auto* kind = new QGroupBox(QStringLiteral("类型"), this);
    kind->setObjectName(QStringLiteral("gb_lx"));
    filter_ = new QRadioButton(QStringLiteral("过滤"), kind);
    filter_->setObjectName(QStringLiteral("rb_filter"));
    filter_->setChecked(true);
    locate_ = new QRadioButton(QStringLiteral("定位"), kind);
    locate_->setObjectName(QStringLiteral("rb_locate"));
    auto* kl = new QHBoxLayout(kind);
    kl->addWidget(filter_);
    kl->addWidget(locate_);
    kl->addStretch();

    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(kind);
    v->addLayout(OkCancelButtons(this));   // Enter in the value box confirms
    resize(340, 180);
}

void Tfrm_find::fill(const QString& table)
{
    fields_->clear();
    Txt_tablefields reader(Adoc());
    reader.CreateNew();
    // Replaced together with the combo items, so the indices of the two keep matching after a
    // refill.
    entries_ = reader.ListForTable(table);
    for (const auto& e : entries_)
        fields_->addItem(e->zyfields());
    // A table without catalogue entries leaves nothing selected, and choice then returns an empty
    // field.
    fields_->setCurrentIndex(entries_.empty() ? -1 : 0);
}

Tfrm_find::Choice Tfrm_find::choice() const
{
    Choice c;
    const int at = fields_->currentIndex();
    // The bounds check turns index -1 or a stale index into an empty field and caption.
    if (at >= 0 && at < int(entries_.size())) {
        c.field = entries_[size_t(at)]->tbfields().trimmed();
        c.caption = entries_[size_t(at)]->zyfields();
    }
    c.value = value_->text().trimmed();
    c.mode = locate_->isChecked() ? Locate : Filter;
    return c;
}

std::optional<Tfrm_find::Choice> Tfrm_find::Ask(QWidget* parent, const QString& table)
{
    auto dlg = std::make_unique<Tfrm_find>(parent);
    dlg->fill(table);
    if (ExecModal(dlg.get()) != QDialog::Accepted)
        return std::nullopt;
    Choice c = dlg->choice();
    // An accepted dialog with no field still returns nothing, so callers never apply an empty
    // column.
    if (c.field.isEmpty())
        return std::nullopt;
    return c;
}

bool Tfrm_find::Apply(DataSet& ds, const Choice& c)
{
    // A catalogue column that the list does not contain is rejected here rather than passed to the
    // DataSet.
    if (c.field.isEmpty() || !ds.hasField(c.field))
        return false;
    if (c.mode == Filter) {
        // The old filter is cleared first so successive searches do not stack.
        ds.clearFilter();
        ds.setFilterContains(c.field, c.value);   // an empty value leaves every row shown
        return true;
    }
    // Returns true whether or not any row matched.
    ds.locate(c.field, c.value);
    return true;
}

} // namespace pm
