/*
 * Shows a read-only list of route steps in a single tab and lets the user choose one. The caller
 * opens it either for a route id, through RouteStepsSql, or with any statement and binds. Each
 * Pick builds the dialog on the stack and opens it, then run executes it modally and copies the
 * chosen row's step and process columns into a map. Choosing by button, double-click or Enter
 * accepts only when ds_ is open and holds rows.
 */
#include "frm_gxsel.h"

#include "app/screencommand.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pm {

Tfrm_gxsel::Tfrm_gxsel(QWidget* parent) : QDialog(parent), ds_(new DataSet(this))
{
    setObjectName(QStringLiteral("Tfrm_gxsel"));
    setWindowTitle(QStringLiteral("工序供选"));
    resize(460, 400);
    ds_->setObjectName(QStringLiteral("dt_gxsel"));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("工序名称"));
    grid_ = new DataGrid(page);
    grid_->setObjectName(QStringLiteral("grd_gxsel"));
    grid_->setColumns({Col(QStringLiteral("gy_xh"), QStringLiteral("加工顺序号"), 80),
                       Col(QStringLiteral("GXBH"), QStringLiteral("工序号"), 70),
                       Col(QStringLiteral("GXMC"), QStringLiteral("工序名称"), 200)});
    grid_->setReadOnly(true);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setDataSet(ds_);
    ShowRefusals(grid_);
    // A double-click or Enter on a step chooses it.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { BitBtnChooseClick(); });
    connect(grid_, &QAbstractItemView::activated, this, [this] { BitBtnChooseClick(); });
    auto* pl = new QVBoxLayout(page);
    pl->addWidget(grid_);

    auto* choose = new QPushButton(QStringLiteral("选中"), this);
    choose->setObjectName(QStringLiteral("btn_xz"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btn_close"));
    choose->setAutoDefault(false);
    close->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, [this] { BitBtnChooseClick(); });
    // Closing returns Rejected, which run turns into nullopt.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tabs, 1);
    lay->addLayout(buttons);
}

// The left join keeps a step even when its GY_GXBH matches no process; GXBH and GXMC are then
// empty. Steps with equal gy_xh are ordered by ID.
QString Tfrm_gxsel::RouteStepsSql()
{
    return QStringLiteral("select * from JC_GXGY a left join JC_GXINFO b on a.GY_GXBH = b.GXBH "
                          "where a.GY_fID = ? order by a.gy_xh, a.ID");
}

// The route id is the single bind, for GY_fID.
void Tfrm_gxsel::OpenRoute(int routeId) { Open(RouteStepsSql(), {routeId}); }

void Tfrm_gxsel::Open(const QString& sql, const QVariantList& binds)
{
    // Errors from opening are caught by Guarded. BitBtnChooseClick then accepts only if ds_ is
    // open and has rows.
    Guarded([&] { ds_->open(Adoc(), sql, binds); });
}

void Tfrm_gxsel::BitBtnChooseClick()
{
    if (!ds_->isOpen() || ds_->isEmpty())
        return;
    accept();
}

// Shared by both Pick overloads. A rejected window or an empty list gives nullopt; otherwise the
// map holds the fixed step and process columns of the current row, read before the dialog is
// destroyed.
std::optional<QVariantMap> Tfrm_gxsel::run(Tfrm_gxsel& f)
{
    if (ExecModal(&f) != QDialog::Accepted || f.ds_->isEmpty())
        return std::nullopt;
    return f.ds_->rowMap(f.ds_->currentRow(),
                         {QStringLiteral("ID"), QStringLiteral("GY_fID"), QStringLiteral("GY_GXBH"), QStringLiteral("gy_xh"),
                          QStringLiteral("gy_de"), QStringLiteral("gy_sj"), QStringLiteral("GXBH"), QStringLiteral("GXMC")});
}

std::optional<QVariantMap> Tfrm_gxsel::Pick(QWidget* parent, int routeId)
{
    return GuardedPick<QVariantMap>([&]() -> std::optional<QVariantMap> {
        Tfrm_gxsel f(parent);
        f.OpenRoute(routeId);
        return run(f);
    });
}

std::optional<QVariantMap> Tfrm_gxsel::Pick(QWidget* parent, const QString& sql, const QVariantList& binds)
{
    return GuardedPick<QVariantMap>([&]() -> std::optional<QVariantMap> {
        Tfrm_gxsel f(parent);
        f.Open(sql, binds);
        return run(f);
    });
}

} // namespace pm
