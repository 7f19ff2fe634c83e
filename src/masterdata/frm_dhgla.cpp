/*
 * Shows the items as a tree on the left and the quota rows of the selected item in a grid on the
 * right, with buttons to add, edit and delete quotas. buildTree reads the item table once and
 * nests each row under the last node one level up, judged by the length of its WP_CCBM code.
 * Moving to a node loads its item into item_ and reopens dt_de with kQuotas for that item's ID.
 * Add and edit first check that the item is not a category, then run Tfrm_dhdjglA modally and,
 * when it is accepted, reopen the list on the saved quota.
 */
#include "frm_dhgla.h"

#include "app/screencommand.h"
#include "data/objects/items.h"
#include "data/objects/quota.h"
#include "frm_dhdjgla.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace pm {

namespace {
// The quotas of the item whose ID is bound to the "?". The left joins keep a quota even when its
// item or process row is missing; the display columns are then null.
const QString kQuotas = QStringLiteral(
    "select a.*, b.wp_no, b.wp_mc, b.wp_xh, c.gxmc from JC_GXDEINFO a "
    "left join JC_WPINFO b on a.WPID = b.ID left join JC_GXINFO c on a.GXBH = c.GXBH "
    "where a.WPID = ? order by a.AUTOID");
} // namespace

Tfrm_dhglA::Tfrm_dhglA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_dhglA"));
    setWindowTitle(QStringLiteral("定额管理"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 620);
    setWindowState(Qt::WindowMaximized);

    tv_wp = new QTreeWidget;
    tv_wp->setObjectName(QStringLiteral("tv_wp"));
    tv_wp->setHeaderHidden(true);
    // The only column widens to its longest caption instead of stretching, so long captions scroll
    // sideways rather than being cut.
    tv_wp->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tv_wp->header()->setStretchLastSection(false);

    lb_ml = new QLabel(QStringLiteral("当前目录："));
    lb_ml->setObjectName(QStringLiteral("lb_ml"));

    dt_de = new DataSet(this);
    dt_de->setObjectName(QStringLiteral("dt_de"));
    dbg_de = new DataGrid;
    dbg_de->setObjectName(QStringLiteral("dbg_de"));
    dbg_de->setColumns({Col(QStringLiteral("wp_no"), QStringLiteral("物品编号"), 100),
                        Col(QStringLiteral("wp_mc"), QStringLiteral("物品名称"), 150),
                        Col(QStringLiteral("wp_xh"), QStringLiteral("图号"), 120),
                        Col(QStringLiteral("GXBH"), QStringLiteral("工序号"), 64),
                        Col(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 140),
                        Col(QStringLiteral("DJJE"), QStringLiteral("定额价"), 90).format(QStringLiteral("0.00####"))});
    // The grid is never edited in place; every change goes through the registration dialog.
    dbg_de->setReadOnly(true);
    dbg_de->setDataSet(dt_de);

    // With autoDefault off, Enter in the dialog presses none of these buttons.
    const auto button = [](const char* object, const QString& text) {
        auto* b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(object));
        b->setAutoDefault(false);
        return b;
    };
    bt_add = button("bt_add", QStringLiteral("新增"));
    bt_edit = button("bt_edit", QStringLiteral("编辑"));
    bt_del = button("bt_del", QStringLiteral("删除"));
    bt_close = button("bt_close", QStringLiteral("关闭"));
    auto* buttons = new QHBoxLayout;
    for (auto* b : {bt_add, bt_edit, bt_del})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(bt_close);

    auto* right = new QWidget;
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(lb_ml);
    rl->addWidget(dbg_de, 1);
    rl->addLayout(buttons);

    auto* split = new QSplitter;
    split->addWidget(tv_wp);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({300, 700});

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(split);

    // Covers both mouse and keyboard moves, so any change of the current node lists that node's
    // quotas.
    connect(tv_wp, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node, QTreeWidgetItem*) { selectNode(node); });
    // A click on a new node has already been handled by currentItemChanged, so this only reruns
    // selectNode for a node without a loaded item or one that differs from item_, such as the root
    // row that carries no item.
    connect(tv_wp, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node, int) {
        if (node && (!item_ || node->data(0, ItemIdRole).toInt() != item_->ID()))
            selectNode(node);
    });
    connect(dbg_de, &QAbstractItemView::doubleClicked, this, &Tfrm_dhglA::editQuota);
    connect(bt_add, &QPushButton::clicked, this, &Tfrm_dhglA::addQuota);
    connect(bt_edit, &QPushButton::clicked, this, &Tfrm_dhglA::editQuota);
    connect(bt_del, &QPushButton::clicked, this, &Tfrm_dhglA::deleteQuota);
    connect(bt_close, &QPushButton::clicked, this, &QDialog::reject);
    // Closing the dialog by any route empties the tree.
    connect(this, &QDialog::finished, tv_wp, &QTreeWidget::clear);

    buildTree();
}

Tfrm_dhglA::~Tfrm_dhglA() = default;

void Tfrm_dhglA::buildTree()
{
    // Without this, clearing and filling the tree would emit currentItemChanged and query the
    // quotas of half-built nodes; the blocker lifts when the function returns.
    const QSignalBlocker quiet(tv_wp);
    tv_wp->clear();
    QSqlQuery q;
    // On a failed query the tree stays empty and item_ stays null, so the quota buttons do
    // nothing.
    if (!Guarded([&] {
        q = Adoc().exec(QStringLiteral("select WP_NO, WP_MC, WP_SJBM, WP_CCBM, ID, WP_XH from JC_WPINFO "
                                              "order by coalesce(WP_CCBM,''), coalesce(WP_XH,''), ID"));
    }))
        return;
    // Column 5 is WP_XH and column 1 is WP_MC; each is trimmed and the two are joined with "--".
    const auto caption = [&q] {
        return q.value(5).toString().trimmed() + QStringLiteral("--") + q.value(1).toString().trimmed();
    };
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* last[3] = {nullptr, nullptr, nullptr};   // last node of 5, 10 and 15 characters
    bool first = true;
    while (q.next()) {
        const QString code = q.value(3).toString().trimmed();
        // Only the first row can become the root, and only when its WP_SJBM is "0"; such a row is
        // never placed by its code.
        if (first) {
            first = false;
            if (q.value(2).toString().trimmed() == QLatin1String("0")) {
                root = new QTreeWidgetItem(tv_wp, {caption()});
                root->setData(0, ItemIdRole, q.value(4).toInt());
                continue;
            }
        }
        // A table without its own root row gets one that carries no item.
        if (!root)
            root = new QTreeWidgetItem(tv_wp, {QStringLiteral("物品目录")});
        // Each level adds 5 characters: a 10-character code has depth 2 and hangs under last[0]. A
        // 7-character code, an empty code or one longer than 15 characters is skipped.
        const int depth = code.size() / 5;
        if (code.size() % 5 != 0 || depth < 1 || depth > 3)
            continue;   // deeper levels are not shown
        // The ordering by WP_CCBM puts a code's prefix before the code itself, so last[depth - 2]
        // holds the node one level up. When that level has no node yet, the node goes under the
        // root.
        QTreeWidgetItem* parent = depth == 1 ? root : last[depth - 2];
        if (!parent)
            parent = root;
        auto* node = new QTreeWidgetItem(parent, {caption()});
        node->setData(0, ItemIdRole, q.value(4).toInt());
        last[depth - 1] = node;
        // Clearing the deeper slots stops a later deeper code from hanging under a node of an
        // earlier branch.
        for (int k = depth; k < 3; ++k)
            last[k] = nullptr;
    }
    if (root)
        root->setExpanded(true);
}

QTreeWidgetItem* Tfrm_dhglA::nodeOf(int itemId) const
{
    // The root row without an item is skipped by the validity check; otherwise its missing ID
    // would read as 0 and match itemId 0.
    for (QTreeWidgetItemIterator it(tv_wp); *it; ++it)
        if ((*it)->data(0, ItemIdRole).isValid() && (*it)->data(0, ItemIdRole).toInt() == itemId)
            return *it;
    return nullptr;
}

void Tfrm_dhglA::selectNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // setCurrentItem emits currentItemChanged, which calls back here with the node now current, so
    // the item is loaded only once.
    if (tv_wp->currentItem() != node) {
        tv_wp->setCurrentItem(node);   // comes back here through the signal
        return;
    }
    // Cleared first, so a failed or missing load leaves no current item, and add and edit stop at
    // their null check.
    item_.reset();
    const QVariant id = node->data(0, ItemIdRole);
    QString name;
    if (id.isValid()) {
        Guarded([&] {
            auto item = std::make_unique<TJC_WPINFO>(Adoc());
            item->LoadById(id.toInt());
            if (item->Found) {
                name = item->WP_MC();
                item_ = std::move(item);
            }
        });
    }
    lb_ml->setText(QStringLiteral("当前目录：") + name);
    // The list is reopened even when no item was loaded, with -1 bound as the item ID.
    Guarded([&] { dt_de->open(Adoc(), kQuotas, {item_ ? item_->ID() : -1}); });
}

bool Tfrm_dhglA::takesQuotas()
{
    // Read again: children may have been added since the click.
    if (!Guarded([&] { item_->LoadById(item_->ID()); }))
        return false;
    // WP_SFXJ equal to "*" marks a category. A failed reload above also returns false, without
    // this message.
    if (item_->WP_SFXJ().trimmed() == QLatin1String("*")) {
        dialogs().info(QStringLiteral("不是下级的不能新增!!!"), QStringLiteral("提示"));
        return false;
    }
    return true;
}

void Tfrm_dhglA::reopenAt(int quotaId)
{
    if (!Guarded([&] { dt_de->reopen(); }))
        return;
    // With 0 the list keeps whatever position reopen gives it; a positive ID moves to that quota.
    if (quotaId > 0)
        dt_de->locate(QStringLiteral("AUTOID"), quotaId);
}

void Tfrm_dhglA::addQuota()
{
    if (!item_ || !takesQuotas())
        return;
    // Tag 0 opens the dialog in new mode. On acceptance, savedId gives the new quota's AUTOID, and
    // the list is positioned on it.
    Tfrm_dhdjglA f(this, 0);
    if (Guarded([&] { f.openNew(item_->ID(), item_->WP_NO(), item_->WP_MC()); }) && ExecModal(&f) == QDialog::Accepted)
        reopenAt(f.savedId());
}

void Tfrm_dhglA::editQuota()
{
    if (!item_ || !takesQuotas() || dt_de->isEmpty())
        return;
    // The ID is read before the dialog runs, because reopenAt needs it after the list is read
    // again.
    const int id = dt_de->asInt(QStringLiteral("AUTOID"));
    Tfrm_dhdjglA f(this, 1);
    if (Guarded([&] { f.openEdit(id); }) && ExecModal(&f) == QDialog::Accepted)
        reopenAt(id);
}

void Tfrm_dhglA::deleteQuota()
{
    // Unlike add and edit, deleting neither needs a loaded item nor checks for a category; it acts
    // on the current grid row.
    if (dt_de->isEmpty() || !ConfirmDelete())
        return;
    const int id = dt_de->asInt(QStringLiteral("AUTOID"));
    const bool ok = DeleteStored<TJC_GXDEINFO>(&tdblink::JC_GXDEINFO, id);
    // A failed delete leaves the list as it was.
    if (!ok)
        return;
    reopenAt(0);
    dialogs().info(QStringLiteral("保存成功!!!"), QStringLiteral("提示"));
}

} // namespace pm
