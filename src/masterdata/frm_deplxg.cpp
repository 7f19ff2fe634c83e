/*
 * A small OK/Cancel dialog with one quota field preset to 0. It reads and writes no data itself,
 * so the caller takes the value from edt_de after acceptance.
 */
#include "frm_deplxg.h"

#include "platform/widgets/dialogbuttons.h"
#include "platform/widgets/fieldbinding.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pm {

Tfrm_deplxg::Tfrm_deplxg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_deplxg"));
    setWindowTitle(QStringLiteral("批量更新定额"));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("定额更新"));
    de_ = new QLineEdit(QStringLiteral("0"), page);
    de_->setObjectName(QStringLiteral("edt_de"));
    de_->setMinimumWidth(160);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("单件定额："), de_);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tabs);
    lay->addLayout(OkCancelButtons(this));
    // The preset 0 is selected so the first keystroke replaces it.
    de_->selectAll();
    installEnterMovesNext(this);
}

} // namespace pm
