/*
 * A launcher with one checkable switch per LauncherPages entry on the left, and a stacked widget
 * on the right that holds one page of command buttons per entry. Each button stores its command id
 * in a dynamic property; refreshCommands reads that property to enable the button, and a click
 * runs ExecuteCommand. Page numbers start at 1 everywhere except the stack index, which starts at
 * 0. Closing the launcher minimises it unless setCloseAllowed(true) was called.
 */
#include "frm_mainsub.h"

#include "commands.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pm {

namespace {
// The number of buttons in each grid row.
constexpr int kColumns = 4;
} // namespace

Tfrm_mainsub::Tfrm_mainsub(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_mainsub"));
    setWindowTitle(QStringLiteral("Qirel工序管理"));
    setAutoFillBackground(true);

    auto* title = new QLabel(QStringLiteral("Qirel工序管理软件 V1.6 "), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 2.0);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color:#1f4e79;"));

    // The three switches on the left, the page of command buttons beside them.
    auto* side = new QVBoxLayout;
    side->setSpacing(10);
    switches_ = new QButtonGroup(this);
    switches_->setExclusive(true);
    const QStringList pageNames = LauncherPages();
    for (int p = 0; p < pageNames.size(); ++p) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("btnPage%1").arg(p + 1));
        b->setText(pageNames[p]);
        b->setCheckable(true);
        b->setMinimumSize(150, 56);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QFont bf = b->font();
        bf.setPointSizeF(bf.pointSizeF() * 1.3);
        bf.setBold(true);
        b->setFont(bf);
        // The group id is page plus one, so idClicked passes a page number starting at 1 straight
        // to showPage, and showPage finds the switch with button(page).
        switches_->addButton(b, p + 1);
        side->addWidget(b);
    }
    side->addStretch();
    connect(switches_, &QButtonGroup::idClicked, this, &Tfrm_mainsub::showPage);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    buttons_.resize(pageNames.size());
    QList<QGridLayout*> grids;
    for (int p = 0; p < pageNames.size(); ++p) {
        auto* page = new QWidget(pages_);
        page->setObjectName(QStringLiteral("page%1").arg(p + 1));
        auto* g = new QGridLayout(page);
        g->setSpacing(14);
        g->setContentsMargins(20, 10, 20, 10);
        g->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grids << g;
        pages_->addWidget(page);
    }
    const QList<LauncherButton>& list = LauncherButtons();
    for (int i = 0; i < list.size(); ++i) {
        const LauncherButton& lb = list[i];
        // LauncherButton pages start at 1, so page 1 maps to stack index and grid 0.
        const int p = lb.page - 1;
        auto* b = new QToolButton(pages_->widget(p));
        // n is the number of buttons already on this page. For example, the sixth button gets n =
        // 5, which places it at row 5 / 4 = 1, column 5 % 4 = 1.
        const int n = int(buttons_[p].size());
        b->setObjectName(QStringLiteral("btnLaunch%1_%2").arg(lb.page).arg(n + 1));
        // refreshCommands reads this property back to decide whether the button is enabled.
        b->setProperty("commandId", lb.commandId);
        b->setText(lb.caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFixedSize(170, 76);
        QFont bf = b->font();
        bf.setPointSizeF(bf.pointSizeF() * 1.15);
        b->setFont(bf);
        const QString id = lb.commandId;
        connect(b, &QToolButton::clicked, this, [id] { ExecuteCommand(id); });
        grids[p]->addWidget(b, n / kColumns, n % kColumns);
        buttons_[p] << b;
    }

    auto* body = new QHBoxLayout;
    body->setSpacing(24);
    body->addLayout(side);
    body->addWidget(pages_, 1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(30, 24, 30, 24);
    root->setSpacing(24);
    root->addWidget(title);
    root->addLayout(body, 1);

    setStyleSheet(QStringLiteral(
        "QToolButton { border:1px solid #9bb7d4; border-radius:6px; background:#f4f8fc; padding:6px; }"
        "QToolButton:hover { background:#e1ecf7; }"
        "QToolButton:checked { background:#2f6fb0; color:white; border-color:#2f6fb0; }"
        "QToolButton:disabled { color:#a0a0a0; background:#f0f0f0; border-color:#d0d0d0; }"));
    // The launcher starts on page 1 with its switch checked.
    showPage(1);
}

int Tfrm_mainsub::currentPage() const { return pages_->currentIndex() + 1; }

void Tfrm_mainsub::showPage(int page)
{
    // Out-of-range page numbers are ignored and leave the current page as it is.
    if (page < 1 || page > pages_->count())
        return;
    pages_->setCurrentIndex(page - 1);
    switches_->button(page)->setChecked(true);
}

QList<QToolButton*> Tfrm_mainsub::pageButtons(int page) const
{
    // Returns an empty list for a page outside 1 to the page count.
    return page >= 1 && page <= buttons_.size() ? buttons_[page - 1] : QList<QToolButton*>();
}

void Tfrm_mainsub::refreshCommands()
{
    for (const auto& page : buttons_)
        for (QToolButton* b : page)
            b->setEnabled(CommandAvailable(b->property("commandId").toString()));
}

void Tfrm_mainsub::showEvent(QShowEvent* e)
{
    // Every time the launcher is shown, it goes back to page 1 and re-checks which commands can
    // run.
    showPage(1);
    refreshCommands();
    QWidget::showEvent(e);
}

void Tfrm_mainsub::closeEvent(QCloseEvent* e)
{
    if (closeAllowed_) {
        e->accept();
        return;
    }
    // The launcher stays for the whole run: closing it puts it away.
    e->ignore();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMinimized();
    else
        showMinimized();
}

} // namespace pm
