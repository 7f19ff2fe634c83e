/*
 * Edits process routes (JC_GYINFO) and their steps (JC_GXGY) in one dialog. A searchable,
 * multi-select route list drives, through a master link, an editable grid of the current route's
 * steps, whose process column picks from a lookup of all processes. Routes are added and edited
 * through Tfrm_gyinfo and deleted through DeleteStored. Steps are written in the dataset's
 * beforePost and beforeDelete hooks, added from the process chooser on double-click, and copied
 * between routes through a static clipboard. Batch update takes a work list from Tfrm_gydepl and
 * sets the quota of matching steps on every selected route. Actions that reload or leave first
 * call postPendingStep, so a step being typed is saved or the action stops.
 */
#include "frm_gygxinfo.h"

#include "app/screencommand.h"
#include "app/shell/permission.h"
#include "data/objects/process.h"
#include "frm_gxinfo.h"
#include "frm_gydepl.h"
#include "frm_gyinfo.h"
#include "platform/core/dataset.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/gridops.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/recordnavigator.h"
#include "platform/widgets/screenerrors.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <memory>

namespace pm {

namespace {
// The route "无" stands for no route and is never listed.
const QString kNoRoute = QStringLiteral("无");
// The placeholder name is always the first bind. Search conditions are appended with "and", and
// "order by ID" comes last. The coalesce keeps routes whose name is null, since they compare as
// the empty string.
const QString kRoutes = QStringLiteral("select * from JC_GYINFO where coalesce(GY_GYMC,'') <> ?");
// The route columns that currentRoute, and so Pick, hand back.
const QStringList kRouteFields{QStringLiteral("ID"), QStringLiteral("GY_GYMC"), QStringLiteral("gy_gyth"),
                               QStringLiteral("gy_ljmc")};
} // namespace

// A function-local static, so copied steps outlive the dialog and can be pasted in a window opened
// later. Each pair is a process code and its gy_xh.
QList<QPair<QString, int>>& Tfrm_gygxinfo::StepClipboard()
{
    static QList<QPair<QString, int>> clipboard;
    return clipboard;
}

Tfrm_gygxinfo::Tfrm_gygxinfo(QWidget* parent)
    : QDialog(parent), dt_gy_(new DataSet(this)), dt_gxgy_(new DataSet(this)), dt_gxlookup_(new DataSet(this))
{
    setObjectName(QStringLiteral("Tfrm_gygxinfo"));
    setWindowTitle(QStringLiteral("工序管理"));
    resize(1000, 620);
    dt_gy_->setObjectName(QStringLiteral("dt_gy"));
    dt_gxgy_->setObjectName(QStringLiteral("dt_gxgy"));

    // Search.
    auto* label = new QLabel(QStringLiteral("零件名称、图号、流程路线名称："), this);
    edt_cx_ = new QLineEdit(this);
    edt_cx_->setObjectName(QStringLiteral("edt_cx"));
    auto* btnSearch = new QPushButton(QStringLiteral("查找"), this);
    btnSearch->setObjectName(QStringLiteral("btn_cx"));
    chk_jqcz_ = new QCheckBox(QStringLiteral("精确查找"), this);
    chk_jqcz_->setObjectName(QStringLiteral("chk_jqcz"));
    connect(btnSearch, &QPushButton::clicked, this, [this] { BitBtnSearchClick(); });
    connect(edt_cx_, &QLineEdit::returnPressed, this, [this] { BitBtnSearchClick(); });

    // Routes.
    grd_gy_ = new DataGrid(this);
    grd_gy_->setObjectName(QStringLiteral("grd_gy"));
    grd_gy_->setColumns({Col(QStringLiteral("ID"), QStringLiteral("ID"), 40),
                         Col(QStringLiteral("GY_GYMC"), QStringLiteral("流程路线"), 160),
                         Col(QStringLiteral("gy_ljmc"), QStringLiteral("零件名称"), 140),
                         Col(QStringLiteral("gy_gyth"), QStringLiteral("图号"), 120)});
    grd_gy_->setReadOnly(true);
    grd_gy_->setMultiSelect(true);
    grd_gy_->setDataSet(dt_gy_);
    grd_gy_->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto separator = [](QWidget* owner) {
        auto* s = new QAction(owner);
        s->setSeparator(true);
        owner->addAction(s);
    };
    AddAction(grd_gy_, "act_xz", QStringLiteral("新增"), this, &Tfrm_gygxinfo::NewRouteClick);
    AddAction(grd_gy_, "act_xg", QStringLiteral("修改"), this, &Tfrm_gygxinfo::EditRouteClick);
    AddAction(grd_gy_, "act_sc", QStringLiteral("删除"), this, &Tfrm_gygxinfo::DeleteRouteClick);
    separator(grd_gy_);
    AddAction(grd_gy_, "act_plgx", QStringLiteral("批量更新"), this, &Tfrm_gygxinfo::BatchUpdateClick);

    // Steps of the current route.
    grd_gxgy_ = new DataGrid(this);
    grd_gxgy_->setObjectName(QStringLiteral("grd_gxgy"));
    grd_gxgy_->setContextMenuPolicy(Qt::ActionsContextMenu);
    AddAction(grd_gxgy_, "act_fz", QStringLiteral("复制"), this, &Tfrm_gygxinfo::CopyStepsClick);
    separator(grd_gxgy_);
    AddAction(grd_gxgy_, "act_zt", QStringLiteral("粘贴"), this, &Tfrm_gygxinfo::PasteStepsClick);
    // Double-clicks on the step rows are caught by eventFilter, which opens the process chooser.
    grd_gxgy_->viewport()->installEventFilter(this);
    grd_gxgy_->setDataSet(dt_gxgy_);
    nav_ = new RecordNavigator(grd_gxgy_, {QStringLiteral("删除当前记录吗？"), QStringLiteral("提示")}, RecordNavigator::Edits, this);
    nav_->setObjectName(QStringLiteral("nav_gxgy"));
    ShowRefusals(grd_gy_);
    ShowRefusals(grd_gxgy_);

    auto* btnClose = new QPushButton(QStringLiteral("&C.关闭"), this);
    btnClose->setObjectName(QStringLiteral("btn_close"));
    auto* btnChoose = new QPushButton(QStringLiteral("选择"), this);
    btnChoose->setObjectName(QStringLiteral("btn_xz"));
    auto* btnClear = new QPushButton(QStringLiteral("全部清除"), this);
    btnClear->setObjectName(QStringLiteral("btn_qbqc"));   // kept for its place; it does nothing
    for (QPushButton* b : {btnSearch, btnClose, btnChoose, btnClear})
        b->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnChoose, &QPushButton::clicked, this, [this] { ChooseClick(); });

    auto* search = new QHBoxLayout;
    search->addWidget(label);
    search->addWidget(edt_cx_, 1);
    search->addWidget(btnSearch);
    search->addWidget(chk_jqcz_);
    auto* right = new QWidget(this);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(nav_);
    rl->addWidget(grd_gxgy_, 1);
    auto* split = new QSplitter(this);
    split->addWidget(grd_gy_);
    split->addWidget(right);
    split->setSizes({520, 460});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnClear);
    buttons->addStretch();
    buttons->addWidget(btnChoose);
    buttons->addWidget(btnClose);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(search);
    lay->addWidget(split, 1);
    lay->addLayout(buttons);
    installEnterMovesNext(this);

    // A step needs a route: with none the user is told and the new row is refused. Otherwise the
    // row takes the current route's ID as GY_fID.
    dt_gxgy_->onNewRecord = [this](DataSet& ds) {
        if (dt_gy_->isEmpty()) {
            Info(QStringLiteral("请先新增流程路线"), QStringLiteral("提示"));
            RefuseSilently();
        }
        ds.setValue(QStringLiteral("GY_fID"), dt_gy_->value(QStringLiteral("ID")));
    };
    dt_gxgy_->beforePost = [this](DataSet& ds) { saveStep(ds); };
    dt_gxgy_->beforeDelete = [this](DataSet& ds) { deleteStep(ds); };

    Guarded([this] {
        Db& db = Adoc();
        // Each process is shown as "trade -- content". Null parts become the empty string, so the
        // text is never null.
        dt_gxlookup_->open(db, QStringLiteral("select GXBH, coalesce(gzmc,'') || ' -- ' || coalesce(GXMC,'') as gxmc "
                                              "from JC_GXINFO order by GXBH"));
        dt_gy_->open(db, kRoutes + QStringLiteral(" order by ID"), {kNoRoute});
        // Binds the first route's ID, or a null value when no route is listed. Comparing with null
        // matches no row, so the step list starts empty.
        dt_gxgy_->open(db, QStringLiteral("select * from JC_GXGY where GY_fID = ? order by gy_xh, ID"),
                       {dt_gy_->isEmpty() ? QVariant() : dt_gy_->value(QStringLiteral("ID"))});
        // From here on, the steps follow the current route by its ID.
        dt_gxgy_->setMasterLink(dt_gy_, QStringLiteral("ID"));
        // gx_l resolves each step's GY_GXBH to the lookup text.
        dt_gxgy_->addLookupField(QStringLiteral("gx_l"), QStringLiteral("GY_GXBH"), dt_gxlookup_,
                                 QStringLiteral("GXBH"), QStringLiteral("gxmc"));
    });

    // The process is chosen by its trade and content; the code is what the step stores.
    QList<DataGrid::ColumnSpec> stepColumns =
        {Col(QStringLiteral("gy_xh"), QStringLiteral("序号"), 50).format(QStringLiteral("0")).editable(),
         Col(QStringLiteral("GY_GXBH"), QStringLiteral("工序名称"), 200).editable(),
         Col(QStringLiteral("gy_de"), QStringLiteral("定额"), 90).format(QStringLiteral("0.######")).editable(),
         Col(QStringLiteral("gy_sj"), QStringLiteral("时间(分)"), 70).format(QStringLiteral("0")).editable()};
    // The pick list is filled once, from the lookup as it was when the window opened; if the
    // lookup did not open, the column offers no choices.
    for (int r = 0; dt_gxlookup_->isOpen() && r < dt_gxlookup_->recordCount(); ++r)
        stepColumns[1].pickList << qMakePair(dt_gxlookup_->value(r, QStringLiteral("GXBH")),
                                             displayText(dt_gxlookup_->value(r, QStringLiteral("gxmc"))));
    grd_gxgy_->setColumns(stepColumns);
    // A failed reload of the steps, e.g. when moving to another route, is shown as an error.
    connect(dt_gxgy_, &DataSet::openFailed, this, [](const QString& text) { ShowError(text); });
}

Tfrm_gygxinfo::~Tfrm_gygxinfo() = default;

// With a search text, the routes are narrowed by exact match before the window shows. An accepted
// window returns the current route's kRouteFields.
std::optional<QVariantMap> Tfrm_gygxinfo::Pick(QWidget* parent, const QString& exactSearch)
{
    return GuardedPick<QVariantMap>([&]() -> std::optional<QVariantMap> {
        Tfrm_gygxinfo f(parent);
        if (!exactSearch.isEmpty())
            f.Search(exactSearch, true);
        if (ExecModal(&f) != QDialog::Accepted)
            return std::nullopt;
        return f.currentRoute();
    });
}

std::optional<QVariantMap> Tfrm_gygxinfo::currentRoute() const
{
    if (!dt_gy_->isOpen() || dt_gy_->isEmpty())
        return std::nullopt;
    return dt_gy_->rowMap(dt_gy_->currentRow(), kRouteFields);
}

// Used for failure lines. It falls back to the number when the route is not in the loaded list,
// e.g. id 42 gives "42".
QString Tfrm_gygxinfo::routeName(int id) const
{
    const int r = dt_gy_->find(QStringLiteral("ID"), id);
    return r < 0 ? QString::number(id) : displayText(dt_gy_->value(r, QStringLiteral("GY_GYMC")));
}

// True when no step was pending or the pending one posted; false once Guarded has reported a
// refused save.
bool Tfrm_gygxinfo::postPendingStep() { return Guarded([this] { dt_gxgy_->checkBrowseMode(); }); }

// ---- search and routes ---------------------------------------------------------------------

void Tfrm_gygxinfo::Search(const QString& text, bool exact)
{
    edt_cx_->setText(text);
    chk_jqcz_->setChecked(exact);
    BitBtnSearchClick();
}

// Exact mode compares the three fields with "=". Otherwise each field uses the database's like
// operator with "!" as escape, and the text passes through escapeLike and is wrapped in %, so 12
// matches any name, drawing field or part name containing 12.
void Tfrm_gygxinfo::BitBtnSearchClick()
{
    // A step being typed is saved first, since reopening the routes also reloads the steps.
    if (!postPendingStep())
        return;
    const QString t = edt_cx_->text();
    QString sql = kRoutes;
    QVariantList binds{kNoRoute};
    if (chk_jqcz_->isChecked()) {
        sql += QStringLiteral(" and (GY_GYMC = ? or gy_gyth = ? or gy_ljmc = ?)");
        binds << t << t << t;
    } else {
        Db& db = Adoc();
        const QString like = QLatin1Char(' ') + db.likeOp() + QStringLiteral(" ? escape '!'");
        sql += QStringLiteral(" and (GY_GYMC") + like + QStringLiteral(" or gy_gyth") + like + QStringLiteral(" or gy_ljmc")
               + like + QLatin1Char(')');
        const QString pattern = QLatin1Char('%') + escapeLike(t) + QLatin1Char('%');
        binds << pattern << pattern << pattern;
    }
    sql += QStringLiteral(" order by ID");
    Guarded([&] { dt_gy_->open(Adoc(), sql, binds); });
}

void Tfrm_gygxinfo::ReopenRoutes()
{
    Guarded([this] { dt_gy_->reopen(); });
}

void Tfrm_gygxinfo::NewRouteClick()
{
    if (!CheckPermission(QStringLiteral("gxlxsz")))
        return;
    Tfrm_gyinfo f(this, 0);
    runRouteEntry(f);
}

void Tfrm_gygxinfo::EditRouteClick()
{
    if (!CheckPermission(QStringLiteral("gxlxsz")))
        return;
    if (dt_gy_->isEmpty())
        return;
    Tfrm_gyinfo f(this, 1);
    f.edt_gymc()->setText(dt_gy_->asString(QStringLiteral("GY_GYMC")));
    f.edt_id()->setText(dt_gy_->asString(QStringLiteral("ID")));
    f.edt_ljmc()->setText(dt_gy_->asString(QStringLiteral("gy_ljmc")));
    f.edt_gyth()->setText(dt_gy_->asString(QStringLiteral("gy_gyth")));
    runRouteEntry(f);
}

// The entry dialog saves the route itself. On accept the list reloads and moves to routeId, so new
// and edited routes become current.
void Tfrm_gygxinfo::runRouteEntry(Tfrm_gyinfo& entry)
{
    if (ExecModal(&entry) != QDialog::Accepted)
        return;
    // The list reads the saved route again and stands on it.
    const int id = entry.routeId();
    Guarded([&] {
        dt_gy_->reopen();
        dt_gy_->locate(QStringLiteral("ID"), id);
    });
}

void Tfrm_gygxinfo::DeleteRouteClick()
{
    if (!CheckPermission(QStringLiteral("gxlxsz")))
        return;
    // The order matters: a pending step is posted before the confirmation is asked, and the stored
    // route is deleted only after it is confirmed.
    if (dt_gy_->isEmpty() || !postPendingStep() || !ConfirmDelete())
        return;
    const int id = dt_gy_->asInt(QStringLiteral("ID"));
    const bool ok = DeleteStored<TJC_GYINFO>(&tdblink::JC_GYINFO, id);
    if (!ok)
        return;
    Guarded([this] { dt_gy_->remove(); });   // the row is gone already; the list follows
    Info(QStringLiteral("删除成功"), QStringLiteral("提示"));
}

void Tfrm_gygxinfo::ChooseClick()
{
    if (dt_gy_->isEmpty() || !postPendingStep())
        return;
    accept();
}

// ---- batch quota ---------------------------------------------------------------------------

void Tfrm_gygxinfo::BatchUpdateClick()
{
    if (!CheckPermission(QStringLiteral("gxlxsz")))
        return;
    QStringList routes;
    // IDs of every selected route. Duplicates are removed so each route is handled once.
    Guarded([&] { routes = SelectedFieldValues(*grd_gy_, QStringLiteral("ID")); });
    routes.removeDuplicates();
    if (routes.isEmpty() || !postPendingStep())
        return;
    std::unique_ptr<Tfrm_gydepl> w;
    // Construction is guarded; a failure there or Cancel stops the update before anything is
    // written.
    if (!Guarded([&] { w = std::make_unique<Tfrm_gydepl>(this); }) || ExecModal(w.get()) != QDialog::Accepted)
        return;
    const QList<Tfrm_gydepl::WorkRow> work = w->workList();

    // Each step is its own command: a refused one leaves the others updated, and the user is
    // told exactly which were not.
    int updated = 0;
    QStringList failures;
    for (const QString& routeText : routes) {
        const int route = routeText.toInt();
        for (const Tfrm_gydepl::WorkRow& row : work) {
            QList<int> steps;
            // Reads the IDs of the matching steps for one route and process. A failed query
            // returns at once, and steps updated before it stay updated.
            if (!Guarded([&] {
                    QSqlQuery q = Adoc().exec(QStringLiteral("select ID from JC_GXGY where GY_fID = ? and GY_GXBH = ? "
                                                             "order by gy_xh, ID"),
                                              {route, row.code});
                    while (q.next())
                        steps << q.value(0).toInt();
                }))
                return;
            // A route may hold the same process more than once, and every such step gets the
            // quota; two steps with GY_GXBH 05 count as 2 updates.
            for (int stepId : steps) {
                QString error;
                // The error callback keeps the text instead of showing it, so it goes into the
                // failure list.
                const bool ok = RunCommand(
                    Adoc(),
                    [&] {
                        DbLinkSlot<TJC_GXGY> st(&tdblink::JC_GXGY, Adoc());
                        st->LoadById(stepId);
                        st->setgy_de(row.quota);
                        st->Save();
                    },
                    [&](const QString& text) { error = text; });
                if (ok)
                    ++updated;
                else
                    failures << QStringLiteral("流程路线“%1”工序 %2 %3：%4")
                                    .arg(routeName(route), row.code, row.name, error);
            }
        }
    }

    // The steps on screen are read again so the new quotas show.
    Guarded([this] { dt_gxgy_->reopen(); });
    // Three outcomes: nothing matched, everything was updated, or some steps failed, shown with a
    // line for each failed route and process.
    if (updated == 0 && failures.isEmpty()) {
        Info(QStringLiteral("所选流程路线中没有这些工序，没有更新"), QStringLiteral("提示"));
        return;
    }
    if (failures.isEmpty()) {
        Info(QStringLiteral("处理成功!!"), QStringLiteral("提示"));
        return;
    }
    ShowError(QStringLiteral("以下 %1 道工序没有更新，其余 %2 道已更新：\n").arg(failures.size()).arg(updated)
              + failures.join(QLatin1Char('\n')));
}

// ---- steps ---------------------------------------------------------------------------------

void Tfrm_gygxinfo::saveStep(DataSet& ds)
{
    // Also a picker (items, task sheets): its edits need the route key all the same.
    RequirePermissionForRow(ds, QStringLiteral("gxlxsz"));
    // Edits load the record by the row's ID. The saved ID and gy_xh are copied back so a new row
    // carries its stored ID and the grid shows the sequence the record holds.
    const bool isNew = ds.state() == DataSet::Insert;
    const int id = ds.asInt(QStringLiteral("ID"));
    int savedId = 0, savedSeq = 0;
    const bool ok = RunScreenCommand([&] {
        DbLinkSlot<TJC_GXGY> st(&tdblink::JC_GXGY, Adoc());
        if (isNew)
            st->CreateNew();
        else
            st->LoadById(id);
        st->setGY_GXBH(ds.asString(QStringLiteral("GY_GXBH")).trimmed());
        st->setGY_fID(ds.asInt(QStringLiteral("GY_fID")));
        st->setgy_xh(ds.asInt(QStringLiteral("gy_xh")));
        st->setgy_de(ds.asDouble(QStringLiteral("gy_de")));
        st->setgy_sj(ds.asInt(QStringLiteral("gy_sj")));
        st->Save();
        savedId = st->ID();
        savedSeq = st->gy_xh();
    });
    if (!ok) {
        Info(QStringLiteral("保存失败"), QStringLiteral("提示"));
        RefuseSilently();
    }
    ds.setValue(QStringLiteral("ID"), savedId);
    ds.setValue(QStringLiteral("gy_xh"), savedSeq);
}

void Tfrm_gygxinfo::deleteStep(DataSet& ds)
{
    RequirePermissionForRow(ds, QStringLiteral("gxlxsz"));
    const int id = ds.asInt(QStringLiteral("ID"));
    const bool ok = DeleteStored<TJC_GXGY>(&tdblink::JC_GXGY, id);
    if (!ok) {
        Info(QStringLiteral("删除失败"), QStringLiteral("提示"));
        RefuseSilently();
    }
}

// Adds the chosen process as a new step of the current route. On append the row gets GY_fID from
// onNewRecord, and on post it is written by saveStep.
void Tfrm_gygxinfo::AddStepByChooser()
{
    if (!CheckPermission(QStringLiteral("gxlxsz")))
        return;
    if (dt_gy_->isEmpty() || !postPendingStep())
        return;
    const std::optional<QVariantMap> p = Tfrm_gxinfo::Pick(this);
    if (!p)
        return;
    // A refused save leaves the new row on screen as the user left it.
    Guarded([&] {
        dt_gxgy_->append();
        dt_gxgy_->setValue(QStringLiteral("GY_GXBH"), p->value(QStringLiteral("GXBH")));
        dt_gxgy_->post();
    });
}

// Copies every step of the current route in grid order, replacing any earlier copy. Only code and
// gy_xh are kept, not quotas or times.
void Tfrm_gygxinfo::CopyStepsClick()
{
    if (!postPendingStep())
        return;
    if (dt_gxgy_->isEmpty()) {
        Info(QStringLiteral("没有要复制的"), QStringLiteral("提示"));
        return;
    }
    auto& clip = StepClipboard();
    clip.clear();
    for (int r = 0; r < dt_gxgy_->recordCount(); ++r)
        clip << qMakePair(displayText(dt_gxgy_->value(r, QStringLiteral("GY_GXBH"))),
                          dt_gxgy_->value(r, QStringLiteral("gy_xh")).toInt());
}

void Tfrm_gygxinfo::PasteStepsClick()
{
    if (!CheckPermission(QStringLiteral("gxlxsz")))
        return;
    const auto clip = StepClipboard();
    if (clip.isEmpty()) {
        Info(QStringLiteral("没有要粘贴的"), QStringLiteral("提示"));
        return;
    }
    if (dt_gy_->isEmpty() || !postPendingStep())
        return;
    int pasted = 0;
    // Each pasted step keeps its code and sequence with quota 0 and is posted on its own. The
    // first failure stops the rest: with 5 copied and the third refused, 2 are pasted and 3 are
    // not.
    for (const auto& [code, seq] : clip) {
        try {
            dt_gxgy_->append();
            dt_gxgy_->setValue(QStringLiteral("GY_GXBH"), code);
            dt_gxgy_->setValue(QStringLiteral("gy_xh"), seq);
            dt_gxgy_->setValue(QStringLiteral("gy_de"), 0.0);
            dt_gxgy_->post();
            ++pasted;
        } catch (const Error& e) {
            // The save has told why; the half-pasted row goes, and the user learns how far
            // the paste got.
            ShowError(e.text());
            Guarded([this] { dt_gxgy_->cancel(); });
            Info(QStringLiteral("已粘贴 %1 道工序，其余 %2 道没有粘贴").arg(pasted).arg(clip.size() - pasted),
                 QStringLiteral("提示"));
            return;
        }
    }
}

// ---- window --------------------------------------------------------------------------------

void Tfrm_gygxinfo::reject()
{
    if (!postPendingStep())
        return;
    QDialog::reject();
}

bool Tfrm_gygxinfo::eventFilter(QObject* watched, QEvent* event)
{
    // Every double-click on the step rows opens the chooser and is consumed, so the grid does not
    // receive it.
    if (watched == grd_gxgy_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        AddStepByChooser();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pm
