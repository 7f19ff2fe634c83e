/*
 * Process-step management: the left grid lists the processes, and the right grid lists the route
 * steps of the current process, joined to the items that use each route. dt_gxgy_ is linked to
 * dt_gx_ by GXBH, so moving on the left reopens the right. Sequence and quota edited on the right
 * are written by saveStep before the post, followed by a deferred reload of the step list. The
 * batch update sets one quota on the selected steps, each in its own command. The constructor
 * opens no data; OpenLists does.
 */
#include "frm_gxglzl.h"

#include "app/screencommand.h"
#include "app/shell/permission.h"
#include "data/objects/process.h"
#include "frm_deplxg.h"
#include "platform/core/dataset.h"
#include "platform/core/fieldlimits.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/gridops.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"
#include "platform/widgets/unsavedguard.h"
#include "platform/widgets/xlsxexport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace pm {

Tfrm_gxglzl::Tfrm_gxglzl(QWidget* parent) : QDialog(parent), dt_gx_(new DataSet(this)), dt_gxgy_(new DataSet(this))
{
    setObjectName(QStringLiteral("Tfrm_gxglzl"));
    setWindowTitle(QStringLiteral("工序管理"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1100, 650);
    setWindowState(Qt::WindowMaximized);
    dt_gx_->setObjectName(QStringLiteral("dt_gx"));
    dt_gxgy_->setObjectName(QStringLiteral("dt_gxgy"));

    grd_gx_ = new DataGrid(this);
    grd_gx_->setObjectName(QStringLiteral("grd_gx"));
    grd_gx_->setColumns({Col(QStringLiteral("GXBH"), QStringLiteral("工序编号"), 70),
                         Col(QStringLiteral("GXMC"), QStringLiteral("工序名称"), 160)});
    grd_gx_->setReadOnly(true);
    grd_gx_->horizontalHeader()->setStretchLastSection(true);
    grd_gx_->setDataSet(dt_gx_);

    grd_gxgy_ = new DataGrid(this);
    grd_gxgy_->setObjectName(QStringLiteral("grd_gxgy"));
    // The item columns only say where the step is used; sequence and quota are the step's.
    grd_gxgy_->setColumns({Col(QStringLiteral("ID"), QStringLiteral("ID"), 50),
                           Col(QStringLiteral("gy_xh"), QStringLiteral("序号"), 50).format(QStringLiteral("0")).editable(),
                           Col(QStringLiteral("wp_no"), QStringLiteral("物品编号"), 100),
                           Col(QStringLiteral("wp_mc"), QStringLiteral("物品名称"), 160),
                           Col(QStringLiteral("wp_xh"), QStringLiteral("图号"), 120),
                           Col(QStringLiteral("wp_gg"), QStringLiteral("规格"), 100),
                           Col(QStringLiteral("wp_jldw"), QStringLiteral("计量单位"), 70),
                           Col(QStringLiteral("gy_de"), QStringLiteral("定额"), 90).format(QStringLiteral("0.######")).editable()});
    grd_gxgy_->setMultiSelect(true);
    grd_gxgy_->setDataSet(dt_gxgy_);
    UnsavedGuard::of(this)->watch(grd_gxgy_);
    grd_gxgy_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The batch update is reached only from the step grid's context menu.
    AddAction(grd_gxgy_, "act_plgx", QStringLiteral("批量更新"), this, [this] { BatchUpdateClick(); });
    ShowRefusals(grd_gx_);
    ShowRefusals(grd_gxgy_);

    auto* btnExport = new QPushButton(QStringLiteral("导出EXCEL"), this);
    btnExport->setObjectName(QStringLiteral("btn_dc"));
    auto* btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btn_close"));
    for (QPushButton* b : {btnExport, btnClose})
        b->setAutoDefault(false);
    connect(btnExport, &QPushButton::clicked, this, [this] { ExportClick(); });
    // QWidget::close on a dialog goes through reject, so this button also saves or keeps a pending
    // edit.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    auto* split = new QSplitter(this);
    split->addWidget(grd_gx_);
    split->addWidget(grd_gxgy_);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 840});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnClose);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(split, 1);
    lay->addLayout(buttons);

    // Steps come from the routes; this list only changes them.
    dt_gxgy_->onNewRecord = [](DataSet&) {
        dialogs().message(QStringLiteral("不能插入"));
        RefuseSilently();
    };
    // A failed save refuses the post, so the edited values stay in the grid.
    dt_gxgy_->beforePost = [this](DataSet& ds) { saveStep(ds); };
    dt_gxgy_->afterPost = [this](DataSet&) { scheduleReload(); };
    connect(dt_gxgy_, &DataSet::openFailed, this, [](const QString& text) { ShowError(text); });
}

Tfrm_gxglzl::~Tfrm_gxglzl() = default;

void Tfrm_gxglzl::OpenLists()
{
    Guarded([this] {
        Db& db = Adoc();
        dt_gx_->open(db, QStringLiteral("select * from JC_GXINFO order by GXBH"));
        // The parameter starts as null; setMasterLink then supplies the GXBH of the current
        // process and reopens the list whenever that row changes.
        dt_gxgy_->open(db,
                       QStringLiteral("select b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw, a.* from JC_GXGY a "
                                      "left join JC_WPINFO b on b.wp_gyid = a.GY_fID "
                                      "where a.GY_GXBH = ? order by b.wp_no, a.gy_xh, a.ID"),
                       {QVariant()});
        dt_gxgy_->setMasterLink(dt_gx_, QStringLiteral("GXBH"));
    });
}

void Tfrm_gxglzl::saveStep(DataSet& ds)
{
    // Only gy_xh and gy_de are copied onto the stored step; all its other columns stay as loaded
    // by ID.
    const int id = ds.asInt(QStringLiteral("ID"));
    const bool ok = RunScreenCommand([&] {
        DbLinkSlot<TJC_GXGY> st(&tdblink::JC_GXGY, Adoc());
        st->LoadById(id);
        st->setgy_xh(ds.asInt(QStringLiteral("gy_xh")));
        st->setgy_de(ds.asDouble(QStringLiteral("gy_de")));
        st->Save();
    });
    if (!ok) {
        Info(QStringLiteral("保存失败"), QStringLiteral("提示"));
        RefuseSilently();
    }
}

void Tfrm_gxglzl::scheduleReload()
{
    // One step shows once per item on its route: the other rows of the step are read again
    // once the grid has finished moving.
    if (reloadQueued_)
        return;
    // The flag merges several posts in one pass into a single reload. The zero-delay timer runs it
    // after the current event has finished.
    reloadQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        reloadQueued_ = false;
        QWidget* focus = QApplication::focusWidget();
        const bool editorOpen = focus && grd_gxgy_->viewport()->isAncestorOf(focus);
        // While an edit or an editor is still open, reopening would throw the typed value away, so
        // the reload is skipped.
        if (dt_gxgy_->isEditing() || editorOpen)
            return;   // the next post brings it back
        reloadSteps();
    });
}

void Tfrm_gxglzl::reloadSteps()
{
    Guarded([this] {
        // The position is restored by row number, not by ID.
        const int row = dt_gxgy_->currentRow();
        dt_gxgy_->reopen();
        dt_gxgy_->moveTo(row);
    });
}

void Tfrm_gxglzl::BatchUpdateClick()
{
    // It rewrites the piece rates of every item on the steps' routes: the quota right.
    if (!CheckPermission(QStringLiteral("jqgzde")))
        return;
    QStringList ids;
    Guarded([&] { ids = SelectedFieldValues(*grd_gxgy_, QStringLiteral("ID")); });
    // The same step shows once per item on its route, so its ID can be selected several times.
    ids.removeDuplicates();   // a step shared by several items is changed once
    // A pending edit is posted first. When that post fails, nothing is changed.
    if (ids.isEmpty() || !Guarded([this] { dt_gxgy_->checkBrowseMode(); }))
        return;
    Tfrm_deplxg w(this);
    if (ExecModal(&w) != QDialog::Accepted)
        return;
    // The number is checked against the catalogue's limits for gy_de. Text that parses to a null
    // value is reported as not a number.
    const ParsedNumber typed = ParseNumber(w.edt_de()->text(), QStringLiteral("单件定额"),
                                           InstalledFieldCatalogue().find(QStringLiteral("JC_GXGY"), QStringLiteral("gy_de")));
    if (!typed.ok || typed.value.isNull()) {
        ShowError(QStringLiteral("错误:") + (typed.ok ? QStringLiteral("单件定额不是数字：") : typed.error));
        return;
    }
    const double quota = typed.value.toDouble();

    // Each step in its own command; the user is told exactly which were not changed.
    int updated = 0;
    QStringList failures;
    for (const QString& idText : ids) {
        const int id = idText.toInt();
        QString error, route;
        // Read inside the command for the failure message. If the load fails first, the route
        // stays empty and the sequence 0.
        int seq = 0;
        const bool ok = RunCommand(
            Adoc(),
            [&] {
                DbLinkSlot<TJC_GXGY> st(&tdblink::JC_GXGY, Adoc());
                st->LoadById(id);
                seq = st->gy_xh();
                route = Adoc().scalar(QStringLiteral("select GY_GYMC from JC_GYINFO where ID = ?"), {st->GY_fID()}).toString();
                st->setgy_de(quota);
                st->Save();
            },
            [&](const QString& text) { error = text; });
        if (ok)
            ++updated;
        else
            failures << QStringLiteral("流程路线“%1”序号 %2（ID %3）：%4").arg(route).arg(seq).arg(id).arg(error);
    }

    // The list is read again even when every step failed, so it shows the stored values.
    reloadSteps();
    if (failures.isEmpty()) {
        Info(QStringLiteral("处理成功"), QStringLiteral("提示"));
        return;
    }
    // For example, five IDs with two failures report 2 not updated, 3 updated, followed by one
    // line per failure.
    ShowError(QStringLiteral("以下 %1 道工序没有更新，其余 %2 道已更新：\n").arg(failures.size()).arg(updated)
              + failures.join(QLatin1Char('\n')));
}

void Tfrm_gxglzl::ExportClick() { ExportGridToExcel(grd_gxgy_); }

void Tfrm_gxglzl::reject()
{
    // A typed quota is saved before the window goes; a refused one keeps it open.
    if (!Guarded([this] { dt_gxgy_->checkBrowseMode(); }))
        return;
    QDialog::reject();
}

} // namespace pm
