/*
 * Maintains the process table JC_GXINFO in a two-grid dialog: a read-only list of distinct trades
 * drives, through a master filter, an editable grid of that trade's processes. Edits go through
 * the dataset hooks. New rows take the current trade, posts are written through a TJC_GXINFO
 * record in savePost, deletes go through DeleteStored, and after a post showSaved is queued to
 * move the trade list onto the saved row's trade. editedCode_ is shared by the stateChanged
 * handler and savePost, so an edited row is reloaded by the code it had before editing. With tag 1
 * the dialog is a chooser that Pick runs modally.
 */
#include "frm_gxinfo.h"

#include "app/screencommand.h"
#include "app/shell/permission.h"
#include "data/objects/process.h"
#include "platform/core/dataset.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/recordnavigator.h"
#include "platform/widgets/screenerrors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace pm {

namespace {
// The columns Pick copies from the chosen process row into its result map.
const QStringList kProcessFields{QStringLiteral("GXBH"), QStringLiteral("GXMC"), QStringLiteral("gzmc"),
                                 QStringLiteral("ljmc"), QStringLiteral("xsgz"), QStringLiteral("whf")};

// A code other rows refer to cannot change: they would all be left pointing at nothing.
bool processInUse(Db& db, const QString& code)
{
    // Each pair is a table and its column that holds a process code. The loop stops at the first
    // table with a match, so a code used in JC_GXGY costs one query while an unused code costs all
    // ten.
    static const char* const refs[][2] = {{"JC_GXGY", "GY_GXBH"}, {"JC_GXDEINFO", "GXBH"}, {"JC_WPINFO", "wp_gxbh"},
                                          {"SC_RWD", "gxbh"},      {"SC_RWDSUB", "SUB_GXBH"}, {"SC_LLD", "SUB_GXBH"},
                                          {"SC_RKD", "SUB_GXBH"},  {"SC_DZ", "dz_gxbh"},     {"GX_GXJG", "gxbh"},
                                          {"WH_LL", "GXBH"}};
    for (const auto& r : refs) {
        // Table and column names come only from the fixed list above and are spliced in with arg;
        // the code itself is passed as a bind value.
        const QString sql = QStringLiteral("select count(*) from %1 where %2 = ?").arg(QLatin1String(r[0]), QLatin1String(r[1]));
        if (db.scalar(sql, {code}).toInt() > 0)
            return true;
    }
    return false;
}
} // namespace

// Both datasets are children of the dialog. tag_ is read only by eventFilter, where 1 turns a
// double-click into a choice.
Tfrm_gxinfo::Tfrm_gxinfo(QWidget* parent, int tag)
    : QDialog(parent), tag_(tag), dt_gz_(new DataSet(this)), dt_gx_(new DataSet(this))
{
    setObjectName(QStringLiteral("Tfrm_gxinfo"));
    setWindowTitle(QStringLiteral("工序管理"));
    resize(860, 540);

    dt_gz_->setObjectName(QStringLiteral("dt_gz"));
    dt_gx_->setObjectName(QStringLiteral("dt_gx"));

    // Trades on the left, the processes of the chosen trade on the right.
    grd_gz_ = new DataGrid(this);
    grd_gz_->setObjectName(QStringLiteral("grd_gz"));
    grd_gz_->setColumns({Col(QStringLiteral("gzmc"), QStringLiteral("工种"), 130)});
    grd_gz_->setReadOnly(true);
    grd_gz_->horizontalHeader()->setStretchLastSection(true);
    grd_gz_->setDataSet(dt_gz_);
    grd_gz_->setContextMenuPolicy(Qt::ActionsContextMenu);
    AddAction(grd_gz_, "act_sx", QStringLiteral("刷新"), this, [this] { RefreshTrades(); });

    grd_gx_ = new DataGrid(this);
    grd_gx_->setObjectName(QStringLiteral("grd_gx"));
    grd_gx_->setColumns({Col(QStringLiteral("gzmc"), QStringLiteral("工种"), 100).editable(),
                         Col(QStringLiteral("ljmc"), QStringLiteral("零件名称"), 130).editable(),
                         Col(QStringLiteral("GXBH"), QStringLiteral("编号"), 70).editable(),
                         Col(QStringLiteral("GXMC"), QStringLiteral("加工内容"), 200).editable(),
                         Col(QStringLiteral("xsgz"), QStringLiteral("小时工资"), 70).format(QStringLiteral("0")).editable(),
                         Col(QStringLiteral("whf"), QStringLiteral("委外否"), 60).check().editable()});
    grd_gx_->setDataSet(dt_gx_);
    // The filter sits on the viewport so eventFilter sees double-clicks on the process rows; it
    // consumes them only in chooser mode.
    grd_gx_->viewport()->installEventFilter(this);
    ShowRefusals(grd_gz_);
    ShowRefusals(grd_gx_);

    nav_ = new RecordNavigator(grd_gx_, {QStringLiteral("删除当前记录吗？"), QStringLiteral("提示")}, RecordNavigator::Edits, this);
    nav_->setObjectName(QStringLiteral("nav_gx"));

    auto* btnChoose = new QPushButton(QStringLiteral("选中"), this);
    btnChoose->setObjectName(QStringLiteral("btn_xz"));
    auto* btnClose = new QPushButton(QStringLiteral("&C.关闭"), this);
    btnClose->setObjectName(QStringLiteral("btn_close"));
    for (QPushButton* b : {btnChoose, btnClose})
        b->setAutoDefault(false);
    connect(btnChoose, &QPushButton::clicked, this, [this] { BitBtnChooseClick(); });
    // Closing a QDialog goes through reject. This button therefore also saves a pending edit, and
    // the window stays open when that save is refused.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    auto* right = new QWidget(this);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(nav_);
    rl->addWidget(grd_gx_, 1);
    auto* split = new QSplitter(this);
    split->addWidget(grd_gz_);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({150, 700});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnChoose);
    buttons->addWidget(btnClose);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(split, 1);
    lay->addLayout(buttons);
    installEnterMovesNext(this);

    // The process row being edited is found again by the code it was loaded with.
    connect(dt_gx_, &DataSet::stateChanged, this, [this](DataSet::State s) {
        // Only the switch into Edit records the code. Insert leaves editedCode_ alone, and
        // savePost does not read it for new rows.
        if (s == DataSet::Edit)
            editedCode_ = dt_gx_->asString(QStringLiteral("GXBH"));
    });
    // A new process belongs to the trade selected on the left when there is one, and it always
    // starts with whf 0.
    dt_gx_->onNewRecord = [this](DataSet& ds) {
        if (!dt_gz_->isEmpty())
            ds.setValue(QStringLiteral("gzmc"), dt_gz_->value(QStringLiteral("gzmc")));
        ds.setValue(QStringLiteral("whf"), 0);
    };
    dt_gx_->beforePost = [this](DataSet& ds) { savePost(ds); };
    dt_gx_->beforeDelete = [this](DataSet& ds) { deleteRow(ds); };
    // The zero timer runs showSaved only after the post has finished. Trade and code are copied by
    // value because the row under ds may have changed by then.
    dt_gx_->afterPost = [this](DataSet& ds) {
        const QString trade = ds.asString(QStringLiteral("gzmc")), code = ds.asString(QStringLiteral("GXBH"));
        QTimer::singleShot(0, this, [this, trade, code] { showSaved(trade, code); });
    };

    Guarded([this] {
        Db& db = Adoc();
        // Empty and missing trades read alike, first on both databases.
        dt_gz_->open(db, QStringLiteral("select distinct coalesce(gzmc,'') as gzmc from JC_GXINFO order by 1"));
        dt_gx_->open(db, QStringLiteral("select * from JC_GXINFO order by GXBH"));
        // Ties the process grid to the trade list, so moving in dt_gz_ shows only the processes
        // whose gzmc equals the current trade.
        dt_gx_->setMasterFilter(dt_gz_, QStringLiteral("gzmc"), QStringLiteral("gzmc"));
    });
}

Tfrm_gxinfo::~Tfrm_gxinfo() = default;

// The dialog lives only for this call, so the map is built before it is destroyed. A window closed
// without accepting, or an empty process list, gives nullopt.
std::optional<QVariantMap> Tfrm_gxinfo::Pick(QWidget* parent)
{
    return GuardedPick<QVariantMap>([&]() -> std::optional<QVariantMap> {
        Tfrm_gxinfo f(parent, 1);
        if (ExecModal(&f) != QDialog::Accepted || f.dt_gx()->isEmpty())
            return std::nullopt;
        return f.dt_gx()->rowMap(f.dt_gx()->currentRow(), kProcessFields);
    });
}

// Runs as the beforePost hook, so the row is written to JC_GXINFO here through a TJC_GXINFO record
// rather than by the dataset.
void Tfrm_gxinfo::savePost(DataSet& ds)
{
    // Also the process picker of other screens: changing processes needs the process key.
    RequirePermissionForRow(ds, QStringLiteral("gxxx"));
    // An insert creates a record. An edit loads the record stored under editedCode_, which is the
    // code before the user changed it.
    const bool isNew = ds.state() == DataSet::Insert;
    // Trimmed once and used both for the record and for the row, so a typed " 01 " is stored and
    // shown as "01".
    const QString code = ds.asString(QStringLiteral("GXBH")).trimmed();
    const bool ok = RunScreenCommand([&] {
        DbLinkSlot<TJC_GXINFO> gx(&tdblink::JC_GXINFO, Adoc());
        if (isNew)
            gx->CreateNew();
        else
            gx->LoadById(editedCode_);
        // A changed code is allowed only when no table in processInUse refers to the old one. For
        // example, renaming 01 to 02 raises an error while any route step has GY_GXBH 01.
        if (!isNew && code != editedCode_ && processInUse(Adoc(), editedCode_))
            gx->RaiseError(QStringLiteral("此工序已经被使用，故不能修改工序编号"));
        gx->setGXBH(code);
        gx->setGXMC(ds.asString(QStringLiteral("GXMC")));
        gx->setxsgz(ds.asInt(QStringLiteral("xsgz")));
        gx->setgzmc(ds.asString(QStringLiteral("gzmc")));
        gx->setljmc(ds.asString(QStringLiteral("ljmc")));
        gx->setwhf(ds.asBool(QStringLiteral("whf")));
        gx->Save();
    });
    // A failed command shows one notice, then refuses the post through RefuseSilently.
    if (!ok) {
        Info(QStringLiteral("保存失败"), QStringLiteral("提示"));
        RefuseSilently();
    }
    // Writes the trimmed code back only when it differs, so the row shows what was saved.
    if (ds.asString(QStringLiteral("GXBH")) != code)
        ds.setValue(QStringLiteral("GXBH"), code);
    editedCode_ = code;
}

// Runs as the beforeDelete hook and deletes the stored process by code. On failure the user is
// told and the delete is refused.
void Tfrm_gxinfo::deleteRow(DataSet& ds)
{
    RequirePermissionForRow(ds, QStringLiteral("gxxx"));
    const QString code = ds.asString(QStringLiteral("GXBH"));
    const bool ok = DeleteStored<TJC_GXINFO>(&tdblink::JC_GXINFO, code);
    if (!ok) {
        Info(QStringLiteral("删除失败"), QStringLiteral("提示"));
        RefuseSilently();
    }
}

// Returns early while the user is editing again, or when the saved trade is already current.
// Otherwise it locates the trade, then the process by code.
void Tfrm_gxinfo::showSaved(const QString& trade, const QString& code)
{
    // A process moved to another trade, or to a new one, is shown under that trade.
    if (dt_gx_->isEditing() || (!dt_gz_->isEmpty() && dt_gz_->asString(QStringLiteral("gzmc")) == trade))
        return;
    Guarded([&] {
        // A negative find means the trade is not listed yet, e.g. the first process typed under a
        // new trade name, so the distinct list is read again to include it.
        if (dt_gz_->find(QStringLiteral("gzmc"), trade) < 0)
            dt_gz_->reopen();
        dt_gz_->locate(QStringLiteral("gzmc"), trade);
        dt_gx_->locate(QStringLiteral("GXBH"), code);
    });
}

// Posts a pending process edit before the reload, then returns to the trade that was current.
void Tfrm_gxinfo::RefreshTrades()
{
    Guarded([this] {
        dt_gx_->checkBrowseMode();
        const QString trade = dt_gz_->asString(QStringLiteral("gzmc"));
        dt_gz_->reopen();
        dt_gz_->locate(QStringLiteral("gzmc"), trade);
    });
}

// After the pending edit is saved, the list is checked for rows again before accepting, because
// posting can change the rows.
void Tfrm_gxinfo::BitBtnChooseClick()
{
    if (dt_gx_->isEmpty())
        return;
    // The chooser hands back what is stored, so a pending edit is saved first.
    if (!Guarded([this] { dt_gx_->checkBrowseMode(); }))
        return;
    if (dt_gx_->isEmpty())
        return;
    accept();
}

void Tfrm_gxinfo::reject()
{
    // A typed row is saved, not lost; a refused one keeps the window open.
    if (!Guarded([this] { dt_gx_->checkBrowseMode(); }))
        return;
    QDialog::reject();
}

// Only in chooser mode (tag 1) does a double-click on the process rows choose and get consumed. In
// managing mode it passes on to the grid.
bool Tfrm_gxinfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grd_gx_->viewport() && event->type() == QEvent::MouseButtonDblClick && tag_ == 1) {
        BitBtnChooseClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pm
