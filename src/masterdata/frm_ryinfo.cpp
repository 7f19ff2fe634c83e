/*
 * Maintains the personnel table JC_RYINFO in an editable grid that shows either outsourced units
 * (iswxdwf=1) or in-house workers (any other value), narrowed by a name substring. The DataSet's
 * beforePost and beforeDelete hooks send each grid change through the TJC_RYINFO object or
 * DeleteStored, and kind_ records which list is loaded so that it can be written as iswxdwf. A
 * pending row is posted before the list is reloaded, the window closes or a person is chosen, and
 * a refused post keeps the user where they were. Pick builds a locked window, seeds the name and
 * kind, and returns three columns of the current row when accepted.
 */
#include "frm_ryinfo.h"

#include "app/screencommand.h"
#include "app/shell/permission.h"
#include "data/objects/personnel.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/gridops.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/recordnavigator.h"
#include "platform/widgets/screenerrors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace pm {

namespace {
// rybh_old is the number the row was read with: an edited row is found by it, since the
// number itself may be changed in the grid.
const QString kColumns = QStringLiteral("select rybh, ryxm, iswxdwf, rybh as rybh_old from JC_RYINFO ");
}

Tfrm_ryinfo::Tfrm_ryinfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_ryinfo"));
    setWindowTitle(QStringLiteral("人员管理"));
    list_ = new DataSet(this);
    list_->setObjectName(QStringLiteral("dt_ryinfo"));
    // Both hooks run before the DataSet's own post and delete, so a grid change reaches the table
    // only through the code below.
    list_->beforePost = [this](DataSet& ds) { beforePost(ds); };
    list_->beforeDelete = [this](DataSet& ds) { beforeDelete(ds); };

    outside_ = new QRadioButton(QStringLiteral("委外单位"), this);
    outside_->setObjectName(QStringLiteral("rb_wxdw"));
    outside_->setChecked(true);
    workers_ = new QRadioButton(QStringLiteral("自制加工人员"), this);
    workers_->setObjectName(QStringLiteral("rb_zzry"));
    connect(outside_, &QRadioButton::clicked, this, &Tfrm_ryinfo::choiceToggled);
    connect(workers_, &QRadioButton::clicked, this, &Tfrm_ryinfo::choiceToggled);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("edt_xm"));
    connect(name_, &QLineEdit::returnPressed, this, &Tfrm_ryinfo::search);
    auto* find = new QPushButton(QStringLiteral("查找"), this);
    find->setObjectName(QStringLiteral("btn_find"));
    // Without this, Enter in the name box could also press a dialog button as well as firing
    // returnPressed into search.
    find->setAutoDefault(false);
    connect(find, &QPushButton::clicked, this, &Tfrm_ryinfo::search);
    auto* top = new QHBoxLayout;
    top->addWidget(outside_);
    top->addWidget(workers_);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("姓名："), this));
    top->addWidget(name_, 1);
    top->addWidget(find);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(list_);
    // The 委外否 cell can be ticked, but beforePost overwrites it with kind_, so ticking it does not
    // move a person to the other list.
    grid_->setColumns({Col(QStringLiteral("rybh"), QStringLiteral("人员编号"), 90).editable(),
                       Col(QStringLiteral("ryxm"), QStringLiteral("姓名"), 180).editable(),
                       Col(QStringLiteral("iswxdwf"), QStringLiteral("委外否"), 60).check().editable()});
    ShowRefusals(grid_);
    navigator_ = new RecordNavigator(grid_, {QStringLiteral("确定删除当前记录吗")}, RecordNavigator::All, this);
    navigator_->setObjectName(QStringLiteral("DBNavigator1"));

    auto* pick = new QPushButton(QStringLiteral("选中"), this);
    pick->setObjectName(QStringLiteral("btn_select"));
    pick->setAutoDefault(false);
    connect(pick, &QPushButton::clicked, this, &Tfrm_ryinfo::choose);
    auto* close = new QPushButton(QStringLiteral("&C.关闭"), this);
    close->setObjectName(QStringLiteral("btn_close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(navigator_);
    bottom->addStretch();
    bottom->addWidget(pick);
    bottom->addWidget(close);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(grid_, 1);
    v->addLayout(bottom);
    resize(620, 480);

    // The first load has no kind condition and shows both kinds, while kind_ starts as
    // OutsideUnits; a row posted before any search is therefore stored as outsourced.
    list_->open(Adoc(), kColumns + QStringLiteral("where rybh<>'' order by rybh"));
}

void Tfrm_ryinfo::setKind(Kind kind)
{
    (kind == OutsideUnits ? outside_ : workers_)->setChecked(true);
    choiceToggled();
}

void Tfrm_ryinfo::lockKind(bool on)
{
    outside_->setEnabled(!on);
    workers_->setEnabled(!on);
}

void Tfrm_ryinfo::choiceToggled()
{
    const Kind chosen = outside_->isChecked() ? OutsideUnits : Workers;
    // A row being typed is stored under the kind of the list it was typed in.
    if (!PostPending(grid_)) {
        (kind_ == OutsideUnits ? outside_ : workers_)->setChecked(true);
        return;
    }
    kind_ = chosen;
    search();
}

void Tfrm_ryinfo::search()
{
    if (!PostPending(grid_))
        return;
    // search reads the buttons itself, so Enter or 查找 also adopts whichever kind is checked.
    kind_ = outside_->isChecked() ? OutsideUnits : Workers;
    Db& db = Adoc();
    // The name is trimmed and escaped with '!' as the escape character, then wrapped in %; typing
    // 张 gives %张%, and an empty box gives %%, which also matches people with no name because of
    // the coalesce.
    const QString sql = kColumns + QStringLiteral("where rybh<>'' and ")
        + (kind_ == OutsideUnits ? QStringLiteral("iswxdwf=1") : QStringLiteral("iswxdwf<>1"))
        + QStringLiteral(" and coalesce(ryxm,'') ") + db.likeOp() + QStringLiteral(" ? escape '!' order by rybh");
    Guarded([&] {
        list_->open(db, sql, {QStringLiteral("%") + escapeLike(name_->text().trimmed()) + QStringLiteral("%")});
    });
}

void Tfrm_ryinfo::beforePost(DataSet& ds)
{
    // Also the worker picker of the production sheet: changing people needs the personnel key.
    RequirePermissionForRow(ds, QStringLiteral("ryxx"));
    // All inputs are read before the command runs. loaded is the number the row was read with, and
    // it is used only when an existing person is edited.
    const bool isNew = ds.state() == DataSet::Insert;
    const QString loaded = ds.asString(QStringLiteral("rybh_old"));
    const QString rybh = ds.asString(QStringLiteral("rybh"));
    const bool outsourced = kind_ == OutsideUnits;
    const bool ok = RunScreenCommand([&] {
        TJC_RYINFO person(Adoc());
        if (isNew)
            person.CreateNew();
        else
            person.LoadById(loaded);
        person.set_rybh(rybh);
        person.set_ryxm(ds.asString(QStringLiteral("ryxm")));
        person.set_iswxdwf(outsourced);
        person.Save();
    });
    // A failed store is reported to the user and the post is refused.
    if (!ok) {
        dialogs().info(QStringLiteral("保存失败"), QStringLiteral("提示"));
        RefuseSilently();
    }
    // The row now shows what was stored and is found by its new number from here on.
    ds.setValue(QStringLiteral("rybh_old"), rybh);
    ds.setValue(QStringLiteral("iswxdwf"), outsourced ? 1 : 0);
}

void Tfrm_ryinfo::beforeDelete(DataSet& ds)
{
    RequirePermissionForRow(ds, QStringLiteral("ryxx"));
    const QString loaded = ds.asString(QStringLiteral("rybh_old"));
    // The stored number is used for the delete, so a row whose number was edited but not yet
    // posted is still removed under the number it has in the table.
    const bool ok = DeleteStored<TJC_RYINFO>(&tdblink::JC_RYINFO, loaded);
    if (!ok) {
        dialogs().info(QStringLiteral("删除失败"), QStringLiteral("提示"));
        RefuseSilently();
    }
}

void Tfrm_ryinfo::choose()
{
    // An empty list, either before or after the pending row is posted, means there is nobody to
    // return.
    if (list_->isEmpty() || !PostPending(grid_) || list_->isEmpty())
        return;
    accept();
}

void Tfrm_ryinfo::reject()
{
    // QDialog's close event and the Escape key both end here; a refused post keeps the window open
    // with the row still on screen.
    if (!PostPending(grid_))
        return;
    QDialog::reject();
}

std::optional<QVariantMap> Tfrm_ryinfo::Pick(QWidget* parent, Kind kind, const QString& name)
{
    return GuardedPick<QVariantMap>([&]() -> std::optional<QVariantMap> {
        auto dlg = std::make_unique<Tfrm_ryinfo>(parent);
        // The name is set before setKind because setKind runs the search, so the first list is
        // already filtered by that name.
        dlg->lockKind(true);
        dlg->nameBox()->setText(name);
        dlg->setKind(kind);
        // The unique_ptr deletes the window when the lambda returns, so the row map is built from
        // it before that happens.
        if (ExecModal(dlg.get()) != QDialog::Accepted || dlg->list()->isEmpty())
            return std::nullopt;
        return dlg->list()->rowMap(dlg->list()->currentRow(), {QStringLiteral("rybh"), QStringLiteral("ryxm"), QStringLiteral("iswxdwf")});
    });
}

} // namespace pm
