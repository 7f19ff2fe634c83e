/*
 * Browses the item catalogue JC_WPINFO as a tree of up to MaxLevel levels. Each row's WP_SJBM
 * holds its parent's WP_CCBM, and the top level sits under "00000". path_ and pathNames_ hold the
 * code and name of each opened level, level_ is the depth shown, and wholeCatalogue_ marks that a
 * search has replaced the level with the whole catalogue; goDown, back and openLevel move between
 * levels, and the status bar shows the path and the record position. Toolbar actions open
 * Tfrm_wpdj to add, edit or add a child, delete through DeleteStored, or open the quota and route
 * screens, after which reopenAt reloads the list and returns to the item. With tag 1 the window is
 * a chooser: a double-click or Enter on an item with no children accepts, and Pick reuses one kept
 * window.
 */
#include "frm_wpfl.h"

#include "app/screencommand.h"
#include "app/shell/permission.h"
#include "data/objects/items.h"
#include "frm_demx.h"
#include "frm_detc.h"
#include "frm_wpdj.h"
#include "items_links.h"
#include "platform/core/dataset.h"
#include "platform/widgets/actions.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/gridops.h"
#include "platform/widgets/gridprint.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"
#include "platform/widgets/xlsxexport.h"

#include <QAction>
#include <memory>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace pm {

namespace {

// Parent code of the top-level items, kept in path_[0].
const QString kTop = QStringLiteral("00000");

// Every list of the screen: the item's columns, name and 规格 joined for the search,
// and the number of its quota rows for "有无定额" (counted here rather than once per row shown).
const QString kBase = QStringLiteral(
    "select JC_WPINFO.*, coalesce(trim(WP_MC),'') || coalesce(trim(WP_GG),'') as mcgg, "
    "(select count(*) from JC_GXDEINFO d where d.WPID = JC_WPINFO.ID) as des from JC_WPINFO");
// Items with no number sort as empty, and ID breaks ties, so a reload gives the same order and
// reopenAt's index fallback lands where expected.
const QString kOrder = QStringLiteral(" order by coalesce(WP_NO,''), ID");

// The search choices and the field each one searches, in the order of the choice box.
struct SearchField {
    const char* caption;
    const char* field;
};
// The name search runs on name and spec joined without a separator. With name 齿轮 and spec CB-10
// the field is 齿轮CB-10, so a text that spans both parts, such as 轮CB, also matches.
const SearchField kSearch[] = {{"图号", "WP_XH"}, {"物品编号", "WP_NO"}, {"物品名称", "mcgg"}};

} // namespace

Tfrm_wpfl::Tfrm_wpfl(QWidget* parent, int tag) : QDialog(parent), tag_(tag)
{
    setObjectName(QStringLiteral("Tfrm_wpfl"));
    setWindowTitle(QStringLiteral("物品管理"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1100, 640);
    setWindowState(Qt::WindowMaximized);

    ToolBar1 = NewTextToolBar(QStringLiteral("ToolBar1"));
    act_add = AddAction(ToolBar1, "act_add", QStringLiteral("新增.&A"));
    act_edit = AddAction(ToolBar1, "act_edit", QStringLiteral("编辑.&E"));
    act_del = AddAction(ToolBar1, "act_del", QStringLiteral("删除"));
    act_addfl = AddAction(ToolBar1, "act_addfl", QStringLiteral("分类新增"));
    act_scmk = AddAction(ToolBar1, "act_scmk", QStringLiteral("生产模块"));
    act_deb = AddAction(ToolBar1, "act_deb", QStringLiteral("定额表"));
    act_gy = AddAction(ToolBar1, "act_gy", QStringLiteral("工艺"));
    ToolBar1->addSeparator();
    act_fh = AddAction(ToolBar1, "act_fh", QStringLiteral("返回"));

    // Search panel.
    auto* panel = new QHBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("查找：")));
    cb_find = new QComboBox;
    cb_find->setObjectName(QStringLiteral("cb_find"));
    for (const SearchField& s : kSearch)
        cb_find->addItem(QString::fromUtf8(s.caption));
    panel->addWidget(cb_find);
    ed_find = new QLineEdit;
    ed_find->setObjectName(QStringLiteral("ed_find"));
    ed_find->setMinimumWidth(200);
    panel->addWidget(ed_find);
    rb_dw = new QRadioButton(QStringLiteral("定位"));
    rb_dw->setObjectName(QStringLiteral("rb_dw"));
    rb_gl = new QRadioButton(QStringLiteral("过滤"));
    rb_gl->setObjectName(QStringLiteral("rb_gl"));
    rb_gl->setChecked(true);
    panel->addWidget(rb_dw);
    panel->addWidget(rb_gl);
    ck_all = new QCheckBox(QStringLiteral("所有范围内 "));
    ck_all->setObjectName(QStringLiteral("ck_all"));
    panel->addWidget(ck_all);
    bt_find = new QPushButton(QStringLiteral("查找"));
    bt_find->setObjectName(QStringLiteral("bt_find"));
    bt_find->setAutoDefault(false);
    panel->addWidget(bt_find);
    panel->addStretch();

    dt_gy = new DataSet(this);
    dt_gy->setObjectName(QStringLiteral("dt_gy"));
    dt_wpinfo = new DataSet(this);
    dt_wpinfo->setObjectName(QStringLiteral("dt_wpinfo"));
    // The 工艺 column looks up the route name by wp_gyid in dt_gy, which is why dt_gy is reloaded
    // after a route is assigned.
    dt_wpinfo->addLookupField(QStringLiteral("wp_gyid_l"), QStringLiteral("wp_gyid"), dt_gy, QStringLiteral("ID"),
                              QStringLiteral("GY_GYMC"));

    dbg_wpinfo = new DataGrid;
    dbg_wpinfo->setObjectName(QStringLiteral("dbg_wpinfo"));
    dbg_wpinfo->setColumns({Col(QStringLiteral("WP_SFXJ"), QStringLiteral("标志"), 40),
                            Col(QStringLiteral("WP_NO"), QStringLiteral("物品编号"), 100),
                            Col(QStringLiteral("WP_XH"), QStringLiteral("图号"), 120),
                            Col(QStringLiteral("WP_MC"), QStringLiteral("物品名称"), 150),
                            Col(QStringLiteral("WP_GG"), QStringLiteral("规格"), 120),
                            Col(QStringLiteral("WP_JLDW"), QStringLiteral("计量单位"), 64),
                            Col(QStringLiteral("wp_fzdw"), QStringLiteral("辅助单位"), 64),
                            Col(QStringLiteral("wp_gyid_l"), QStringLiteral("工艺"), 110),
                            Col(QStringLiteral("WP_ISCPF"), QStringLiteral("产品否"), 50).check(),
                            Col(QStringLiteral("WP_BZ"), QStringLiteral("备注"), 120),
                            Col(QStringLiteral("des"), QStringLiteral("有无定额"), 64),
                            Col(QStringLiteral("wp_dj"), QStringLiteral("单价"), 72).format(QStringLiteral("0.00"))});
    // The grid cannot be edited in place; items change only through the dialogs, and the list is
    // reloaded afterwards.
    dbg_wpinfo->setReadOnly(true);
    dbg_wpinfo->setDataSet(dt_wpinfo);
    // The filter turns Enter and Backspace on the grid into level navigation, handled in
    // eventFilter.
    dbg_wpinfo->installEventFilter(this);

    // With this policy, the three actions added to the grid make up its right-click menu.
    dbg_wpinfo->setContextMenuPolicy(Qt::ActionsContextMenu);
    act_print = AddAction(dbg_wpinfo, "act_print", QStringLiteral("打印"));
    act_excel = AddAction(dbg_wpinfo, "act_excel", QStringLiteral("导出Excel"));
    act_dedc = AddAction(dbg_wpinfo, "act_dedc", QStringLiteral("定额导出"));

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    sb_pos = new QLabel;
    sb_pos->setObjectName(QStringLiteral("sb_pos"));
    sb_pos->setMinimumWidth(200);
    sb_path = new QLabel;
    sb_path->setObjectName(QStringLiteral("sb_path"));
    StatusBar1->addWidget(sb_pos);
    StatusBar1->addWidget(sb_path, 1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 0);
    lay->addWidget(ToolBar1);
    lay->addLayout(panel);
    lay->addWidget(dbg_wpinfo, 1);
    lay->addWidget(StatusBar1);

    connect(act_add, &QAction::triggered, this, &Tfrm_wpfl::addItem);
    connect(act_edit, &QAction::triggered, this, &Tfrm_wpfl::editItem);
    connect(act_del, &QAction::triggered, this, &Tfrm_wpfl::deleteItem);
    connect(act_addfl, &QAction::triggered, this, &Tfrm_wpfl::addChild);
    connect(act_deb, &QAction::triggered, this, &Tfrm_wpfl::quotaTable);
    connect(act_gy, &QAction::triggered, this, &Tfrm_wpfl::route);
    connect(act_fh, &QAction::triggered, this, &Tfrm_wpfl::back);
    connect(act_print, &QAction::triggered, this, &Tfrm_wpfl::print);
    connect(act_excel, &QAction::triggered, this, &Tfrm_wpfl::exportExcel);
    connect(act_dedc, &QAction::triggered, this, &Tfrm_wpfl::quotaExport);
    connect(bt_find, &QPushButton::clicked, this, &Tfrm_wpfl::find);
    connect(ed_find, &QLineEdit::returnPressed, this, &Tfrm_wpfl::find);
    connect(dbg_wpinfo, &QAbstractItemView::doubleClicked, this, &Tfrm_wpfl::goDown);
    connect(dt_wpinfo, &DataSet::currentChanged, this, &Tfrm_wpfl::showPosition);
    connect(dt_wpinfo, &DataSet::reset, this, &Tfrm_wpfl::showPosition);

    // Level 0 has the fixed top code and caption; deeper entries are filled by goDown as the user
    // descends.
    path_.fill(QString());
    path_[0] = kTop;
    pathNames_[0] = QStringLiteral("物品目录");
    // The routes are loaded before the first list, so the 工艺 lookup has names to show.
    openRoutes();
    openLevel(0);
}

Tfrm_wpfl::~Tfrm_wpfl() = default;

void Tfrm_wpfl::openRoutes()
{
    Guarded([&] { dt_gy->open(Adoc(), QStringLiteral("select * from JC_GYINFO")); });
}

void Tfrm_wpfl::openLevel(int k)
{
    level_ = k;
    // Opening a level ends any whole-catalogue search, so the status bar shows the path again.
    wholeCatalogue_ = false;
    Guarded([&] {
        dt_wpinfo->open(Adoc(), kBase + QStringLiteral(" where WP_SJBM = ?") + kOrder, {path_[size_t(k)]});
    });
    showPath();
}

// Reads the list again with its statement and stays on (or near) the item.
void Tfrm_wpfl::reopenAt(int id)
{
    // The index is taken before the reload. Example: with 10 rows and the last one (index 9)
    // deleted, the reload gives 9 rows and min(9, 8) moves to index 8, now the last row. An id of
    // 0 skips the locate and uses this fallback directly.
    const int row = dt_wpinfo->currentRow();
    if (!Guarded([&] { dt_wpinfo->reopen(); }))
        return;
    if (id > 0 && dt_wpinfo->locate(QStringLiteral("ID"), id))
        return;
    if (!dt_wpinfo->isEmpty())
        dt_wpinfo->moveTo(std::min(std::max(row, 0), dt_wpinfo->recordCount() - 1));
}

// Returns 0 on an empty list, so callers check emptiness before relying on the ID.
int Tfrm_wpfl::currentId() const { return dt_wpinfo->isEmpty() ? 0 : dt_wpinfo->asInt(QStringLiteral("ID")); }

void Tfrm_wpfl::showPosition()
{
    QString text = sb_pos->text();
    if (dt_wpinfo->isEmpty())
        text = QStringLiteral("当前数据：【0/0】");
    else
        RecordPositionText(*dt_wpinfo, text);
    sb_pos->setText(text);
}

void Tfrm_wpfl::showPath()
{
    QStringList names;
    // The names run from the root down to level_; at level 2 the text reads "物品目录 / A / B".
    for (int k = 0; k <= level_; ++k)
        names << pathNames_[size_t(k)];
    sb_path->setText(wholeCatalogue_ ? QStringLiteral("所有范围内") : names.join(QStringLiteral(" / ")));
}

void Tfrm_wpfl::goDown()
{
    if (dt_wpinfo->isEmpty())
        return;
    // An item with a blank code is taken to have no children, and the count query is not run. An
    // item that has children at MaxLevel neither descends nor accepts.
    const QString code = dt_wpinfo->asString(QStringLiteral("WP_CCBM")).trimmed();
    const int children = code.isEmpty() ? 0
        : Adoc().scalar(QStringLiteral("select count(*) from JC_WPINFO where WP_SJBM = ?"), {code}).toInt();
    if (children > 0 && level_ < MaxLevel) {
        pathNames_[size_t(level_ + 1)] = dt_wpinfo->asString(QStringLiteral("WP_MC")).trimmed();
        path_[size_t(level_ + 1)] = code;
        openLevel(level_ + 1);
        return;
    }
    // An item with no children ends a chooser with OK. In tag 0 the double-click does nothing.
    if (children == 0 && tag_ == 1)
        accept();
}

void Tfrm_wpfl::back()
{
    if (dt_wpinfo->isFiltered())
        dt_wpinfo->clearFilter();
    // After a whole-catalogue search the level that was open comes back first.
    if (wholeCatalogue_) {
        openLevel(level_);
        return;
    }
    if (level_ == 0) {
        // Backing out of the top level closes the window; in a chooser this returns nothing.
        reject();
        return;
    }
    openLevel(level_ - 1);
}

void Tfrm_wpfl::find()
{
    if (ck_all->isChecked()) {
        if (!Guarded([&] {
            // The whole-catalogue load skips items marked '*' in WP_SFXJ. wholeCatalogue_ is set
            // only after the load succeeds.
            dt_wpinfo->open(Adoc(), kBase + QStringLiteral(" where coalesce(WP_SFXJ,'') <> '*'") + kOrder);
        }))
            return;
        wholeCatalogue_ = true;
        showPath();
    }
    // The index is clamped so that an index of -1 still reads a valid entry of kSearch.
    const int at = std::clamp(cb_find->currentIndex(), 0, int(std::size(kSearch)) - 1);
    const QString field = QString::fromLatin1(kSearch[at].field);
    const QString text = ed_find->text();
    // Every search starts from the whole list. One that finds nothing is no error: the list
    // simply stays or shows no rows.
    dt_wpinfo->clearFilter();
    // 定位 moves the current row with locate and keeps every row; 过滤 narrows the rows to those whose
    // field contains the text.
    if (rb_dw->isChecked())
        dt_wpinfo->locate(field, text);
    else
        dt_wpinfo->setFilterContains(field, text);
}

void Tfrm_wpfl::addItem()
{
    Tfrm_wpdj f(this, 0);
    // The new item goes under the level shown and is marked as not a product. The dialog is shown
    // only if it opened without an error.
    if (!Guarded([&] { f.openNew(path_[size_t(level_)], false); }) || ExecModal(&f) != QDialog::Accepted)
        return;
    reopenAt(f.savedId());
    // If the saved item is not the current row after the reload, for example because a filter
    // hides it, the list moves to its last row.
    if (f.savedId() <= 0 || dt_wpinfo->asInt(QStringLiteral("ID")) != f.savedId())
        dt_wpinfo->last();
}

void Tfrm_wpfl::addChild()
{
    if (dt_wpinfo->isEmpty())
        return;
    const QString code = dt_wpinfo->asString(QStringLiteral("WP_CCBM")).trimmed();
    // A sixth level would not fit the code column.
    if (code.size() >= MaxLevel * 5) {
        dialogs().info(QStringLiteral("物品编码最多五级，不能再分类新增!!!"), QStringLiteral("提示"));
        return;
    }
    const int id = currentId();
    Tfrm_wpdj f(this, 0);
    if (!Guarded([&] { f.openNew(code, std::nullopt); }) || ExecModal(&f) != QDialog::Accepted)
        return;
    reopenAt(id);   // the row now carries the category mark
}

void Tfrm_wpfl::editItem()
{
    if (dt_wpinfo->isEmpty())
        return;
    const int id = currentId();
    Tfrm_wpdj f(this, 1);
    if (!Guarded([&] { f.openEdit(id); }))
        return;
    // The dialog's result is ignored, because the list is reloaded either way.
    ExecModal(&f);
    reopenAt(id);   // also after a cancel: another client may have changed the level
}

void Tfrm_wpfl::deleteItem()
{
    if (dt_wpinfo->isEmpty()) {
        dialogs().info(QStringLiteral("没有要删除的记录"), QStringLiteral("提示"));
        return;
    }
    if (!ConfirmDelete())
        return;
    const int id = currentId();
    const bool ok = DeleteStored<TJC_WPINFO>(&tdblink::JC_WPINFO, id);
    // Passing 0 skips the locate, so the cursor stays at the same index, landing on the next row
    // or on the new last row.
    if (ok)
        reopenAt(0);
}

void Tfrm_wpfl::quotaTable()
{
    // Both quota screens need the jqgzde permission; the quota table also needs a current item.
    if (!CheckPermission(QStringLiteral("jqgzde")))
        return;
    if (dt_wpinfo->isEmpty())
        return;
    std::unique_ptr<Tfrm_demx> f;
    // The dialog is built and loaded inside Guarded, and it is shown only when both steps succeed.
    if (Guarded([&] {
            f = std::make_unique<Tfrm_demx>(this);
            f->openFor(currentId());
        }))
        ExecModal(f.get());
}

void Tfrm_wpfl::quotaExport()
{
    if (!CheckPermission(QStringLiteral("jqgzde")))
        return;
    std::unique_ptr<Tfrm_detc> f;
    if (Guarded([&] { f = std::make_unique<Tfrm_detc>(this); }))
        ExecModal(f.get());
}

void Tfrm_wpfl::route()
{
    if (dt_wpinfo->isEmpty())
        return;
    // The row's values are read before the route screen opens, so they belong to the item the user
    // selected.
    const int id = currentId();
    const int routeId = dt_wpinfo->asInt(QStringLiteral("wp_gyid"));
    const QString drawingNo = dt_wpinfo->asString(QStringLiteral("WP_XH")).trimmed();
    const QString name = dt_wpinfo->asString(QStringLiteral("WP_MC")).trimmed();

    // The item takes the route and with it one quota row per step, all in one transaction.
    const auto assign = [id](int route) {
        RunScreenCommand([id, route] {
            DbLinkSlot<TJC_WPINFO> item(&tdblink::JC_WPINFO);
            item->LoadById(id);
            item->setwp_gyid(route);
            item->Save();
        });
    };
    {
        std::unique_ptr<ItemRouteScreen> screen = MakeItemRouteScreen(this);
        const int found = screen->searchExact(drawingNo);
        // When the item has no route, or no route matches its drawing number exactly, the user is
        // offered a new route named after the item, and if one is added it is assigned. The
        // chooser is shown afterwards in either case, and a route chosen there is assigned over
        // it.
        if (routeId <= 0 || found == 0) {
            if (const auto added = screen->addRoute(name, drawingNo))
                assign(*added);
        }
        if (const auto chosen = screen->choose())
            assign(*chosen);
    }
    // The screen is destroyed at the end of the block. The routes are then reloaded so the 工艺
    // lookup shows any new name, and the list returns to the item.
    openRoutes();
    reopenAt(id);
}

void Tfrm_wpfl::print() { PrintGrid(dbg_wpinfo, QStringLiteral("物品资料打印")); }

void Tfrm_wpfl::exportExcel() { ExportGridToExcel(dbg_wpinfo); }

bool Tfrm_wpfl::eventFilter(QObject* o, QEvent* e)
{
    // Enter on a row opens it as a double-click does.
    if (o == dbg_wpinfo && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            goDown();
            // Returning true consumes the key, so the grid does not also act on Enter or
            // Backspace.
            return true;
        }
        if (k->key() == Qt::Key_Backspace) {
            back();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

std::optional<QVariantMap> Tfrm_wpfl::Pick(std::unique_ptr<Tfrm_wpfl>& keeper)
{
    return GuardedPick<QVariantMap>([&]() -> std::optional<QVariantMap> {
        if (!keeper) {
            // The caller owns the kept window, which is created once with no parent and in chooser
            // mode (tag 1).
            keeper = std::make_unique<Tfrm_wpfl>(nullptr, 1);
        } else {
            // Same level and filter as left, rows as they are now.
            keeper->openRoutes();
            keeper->reopenAt(keeper->currentId());
        }
        if (ExecModal(keeper.get()) != QDialog::Accepted || keeper->dt_wpinfo->isEmpty())
            return std::nullopt;
        // The current row is returned with all of the item's stored columns, named by TJC_WPINFO's
        // column definition.
        return keeper->dt_wpinfo->rowMap(keeper->dt_wpinfo->currentRow(), TJC_WPINFO::Def.columnNames());
    });
}

} // namespace pm
