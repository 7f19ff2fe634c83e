/*
 * A unit chooser: a search box, a read-only grid of JC_DWINFO rows, and a toolbar to choose, open
 * unit management or quit. The constructor opens the full list; the first show, or Pick
 * beforehand, replaces it with the search result. choose and Pick accept only a current row whose
 * dw_SFXJ is not "*". Pick builds the dialog, searches before showing it, and can return a single
 * match without showing the window. Otherwise it copies the kUnitFields columns of the chosen row
 * into a map.
 */
#include "frm_dwinfo.h"

#include "app/screencommand.h"
#include "app/shell/permission.h"
#include "masterdata/frm_khinfo.h"
#include "masterdata/partnerkit.h"
#include "platform/core/dataset.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/gridops.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace pm {

namespace {

// Enter on a row chooses it, as a double-click does.
class EnterChooses : public QObject {
public:
    // The filter is parented to the grid it watches, so it is destroyed along with the grid.
    EnterChooses(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}

protected:
    // Both the main Return key and the keypad Enter choose. The key press is consumed so the grid
    // does not also act on it; every other event passes through untouched.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        fn_();
        return true;
    }

private:
    std::function<void()> fn_;
};

} // namespace

Tfrm_dwinfo::Tfrm_dwinfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_dwinfo"));
    setWindowTitle(QStringLiteral("单位登记"));
    list_ = new DataSet(this);
    list_->setObjectName(QStringLiteral("dt_dwinfo"));

    QToolBar* bar = NewTextToolBar(QStringLiteral("ToolBar1"), this);
    AddAction(bar, "act_select", QStringLiteral("选择"), this, &Tfrm_dwinfo::choose);
    AddAction(bar, "act_dwzl", QStringLiteral("单位资料"), this, &Tfrm_dwinfo::openUnits);
    AddAction(bar, "act_quit", QStringLiteral("退出.&Q"), this, &QDialog::reject);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("edt_search"));
    auto* go = new QPushButton(QStringLiteral("确定"), this);
    go->setObjectName(QStringLiteral("btn_search"));
    // Enter in the search box is handled by returnPressed, so this button must not also be the
    // default.
    go->setAutoDefault(false);
    connect(go, &QPushButton::clicked, this, &Tfrm_dwinfo::search);
    connect(search_, &QLineEdit::returnPressed, this, &Tfrm_dwinfo::search);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(new QLabel(QStringLiteral("查找："), this));
    row->addWidget(search_, 1);
    row->addWidget(go);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(list_);
    grid_->setColumns(partners::UnitColumns(QStringLiteral("单位属性")));
    grid_->setReadOnly(true);
    ShowRefusals(grid_);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &Tfrm_dwinfo::choose);
    grid_->installEventFilter(new EnterChooses(grid_, [this] { choose(); }));

    QStatusBar* status = partners::PositionStatusBar(list_, this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(bar);
    v->addLayout(row);
    v->addWidget(grid_, 1);
    v->addWidget(status);
    resize(760, 480);

    // This unfiltered list is only the starting content; showEvent or Pick replaces it with a
    // search.
    list_->open(Adoc(), QStringLiteral("select * from JC_DWINFO order by dw_bcbm"));
}

void Tfrm_dwinfo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The flag limits the automatic search to the first show. Pick sets it after its own search so
    // its text is not searched twice.
    if (!searchedOnShow_) {
        searchedOnShow_ = true;
        search();
    }
}

void Tfrm_dwinfo::search()
{
    // The trimmed text is escaped and wrapped in "%" for a substring match. An empty box gives
    // "%%", and with coalesce turning nulls into '' every unit is listed.
    const QString t = QStringLiteral("%") + escapeLike(search_->text().trimmed()) + QStringLiteral("%");
    Db& db = Adoc();
    // The same pattern is bound twice, once for the contact column and once for the name column.
    const QString like = QLatin1Char(' ') + db.likeOp() + QStringLiteral(" ? escape '!'");
    Guarded([&] {
        list_->open(db,
                    QStringLiteral("select * from JC_DWINFO where (coalesce(dw_lxr,'')") + like
                        + QStringLiteral(" or coalesce(dw_mc,'')") + like + QStringLiteral(") order by dw_bcbm"),
                    {t, t});
    });
}

bool Tfrm_dwinfo::currentIsChoosable() const
{
    // An empty list has no current row, so nothing can be chosen.
    return !list_->isEmpty() && list_->asString(QStringLiteral("dw_SFXJ")).trimmed() != QLatin1String("*");
}

void Tfrm_dwinfo::choose()
{
    if (currentIsChoosable())
        accept();
}

void Tfrm_dwinfo::openUnits()
{
    // The picker opens unit management, which needs the key of its own command.
    if (!CheckPermission(QStringLiteral("dwzl")))
        return;
    // The list is searched again afterwards even when the management window failed to open.
    Guarded([&] {
        auto units = std::make_unique<Tfrm_khinfo>(this);
        ExecModal(units.get());
    });
    // Units may have been added, renamed or removed there.
    search();
}

namespace {
// The keys of the map returned by Pick, taken as column names from the chosen row.
const QStringList kUnitFields{QStringLiteral("ID"), QStringLiteral("dw_no"), QStringLiteral("dw_mc"),
                              QStringLiteral("dw_lxr"), QStringLiteral("dw_lxdh"), QStringLiteral("dw_lx"),
                              QStringLiteral("dw_sjbm"), QStringLiteral("dw_bcbm"), QStringLiteral("dw_sfxj")};
}

std::optional<QVariantMap> Tfrm_dwinfo::Pick(QWidget* parent, const QString& searchText, bool takeSingleMatch)
{
    return GuardedPick<QVariantMap>([&]() -> std::optional<QVariantMap> {
        auto dlg = std::make_unique<Tfrm_dwinfo>(parent);
        dlg->searchBox()->setText(searchText);
        dlg->search();
        dlg->searchedOnShow_ = true;
        // Only when exactly one row matches and it is not a category; a single category row still
        // shows the window.
        if (takeSingleMatch && dlg->list()->recordCount() == 1 && dlg->currentIsChoosable())
            return dlg->list()->rowMap(dlg->list()->currentRow(), kUnitFields);
        // Checked again after acceptance, so a category row never comes back as the choice.
        if (ExecModal(dlg.get()) != QDialog::Accepted || !dlg->currentIsChoosable())
            return std::nullopt;
        return dlg->list()->rowMap(dlg->list()->currentRow(), kUnitFields);
    });
}

} // namespace pm
