/*
 * Edits the colour list of JC_YSINFO in a grid and, with tag 1, doubles as a colour chooser. The
 * data set's beforePost and beforeDelete hooks write each change to the database as it is posted:
 * an insert takes the generated autoid back into the row, while a failed command or an update that
 * matches no row refuses the change. choose and reject post a pending edit first, so a half-typed
 * colour is settled before the dialog closes. Pick sets tag 1 before showing the dialog, so a
 * double-click chooses instead of editing.
 */
#include "frm_ysinfo.h"

#include "app/screencommand.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/gridops.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/recordnavigator.h"
#include "platform/widgets/screenerrors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <memory>

namespace pm {

Tfrm_ysinfo::Tfrm_ysinfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_ysinfo"));
    setWindowTitle(QStringLiteral("颜色资料"));
    list_ = new DataSet(this);
    list_->setObjectName(QStringLiteral("dt_ysinfo"));
    // The hooks are set before the list opens, so every post and delete from the grid or the
    // navigator passes through them.
    list_->beforePost = [this](DataSet& ds) { beforePost(ds); };
    list_->beforeDelete = [this](DataSet& ds) { beforeDelete(ds); };

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(list_);
    grid_->setColumns({Col(QStringLiteral("YS"), QStringLiteral("颜色"), 200).editable()});
    grid_->horizontalHeader()->setStretchLastSection(true);
    ShowRefusals(grid_);
    // tag_ is read at click time, so a setTag after construction takes effect.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] {
        if (tag_ == 1)
            choose();
    });
    list_->open(Adoc(), QStringLiteral("select autoid, YS from JC_YSINFO order by autoid"));
    navigator_ = new RecordNavigator(grid_, {QStringLiteral("确定删除当前记录吗")}, RecordNavigator::All, this);
    navigator_->setObjectName(QStringLiteral("DBNavigator1"));

    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btn_close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);

    auto* v = new QVBoxLayout(this);
    v->addWidget(navigator_);
    v->addWidget(grid_, 1);
    v->addLayout(bottom);
    resize(460, 420);
}

void Tfrm_ysinfo::setTag(int tag)
{
    tag_ = tag;
    // In the chooser a double-click picks the colour instead of opening the cell.
    QAbstractItemView::EditTriggers t = grid_->editTriggers();
    // Tag 1 clears only the DoubleClicked trigger and any other tag sets it; the grid's other edit
    // triggers stay as they were.
    t.setFlag(QAbstractItemView::DoubleClicked, tag != 1);
    grid_->setEditTriggers(t);
}

void Tfrm_ysinfo::beforePost(DataSet& ds)
{
    const QString ys = ds.asString(QStringLiteral("YS"));
    // The state is read before the command, because it decides between insert and update.
    const bool isNew = ds.state() == DataSet::Insert;
    const int id = ds.asInt(QStringLiteral("autoid"));
    int newId = 0;
    const bool ok = RunScreenCommand([&] {
        Db& db = Adoc();
        if (isNew) {
            // The generated key comes back through returning; newId stays 0 when the command
            // fails.
            newId = db.scalar(QStringLiteral("insert into JC_YSINFO(YS) values(?) returning autoid"), {ys}).toInt();
        } else if (db.execCount(QStringLiteral("update JC_YSINFO set YS=? where autoid=?"), {ys, id}) == 0) {
            // Throwing inside the command turns a vanished row into a failed command, so ok is
            // false.
            throw Error(QStringLiteral("错误:记录不存在或已被删除，未能保存"));
        }
    });
    // A failed insert, update or the missing-row case refuses the post through RefuseSilently.
    if (!ok)
        RefuseSilently();
    // The new row learns its database key, so later updates and deletes address it by autoid.
    if (isNew)
        ds.setValue(QStringLiteral("autoid"), newId);
}

void Tfrm_ysinfo::beforeDelete(DataSet& ds)
{
    const int id = ds.asInt(QStringLiteral("autoid"));
    const bool ok = RunScreenCommand([&] {
        Adoc().execCount(QStringLiteral("delete from JC_YSINFO where autoid=?"), {id});
    });
    if (!ok)
        RefuseSilently();
}

void Tfrm_ysinfo::choose()
{
    // Emptiness is checked again after PostPending because posting can change the list; a pending
    // edit that cannot be posted keeps the dialog open.
    if (list_->isEmpty() || !PostPending(grid_) || list_->isEmpty())
        return;
    accept();
}

void Tfrm_ysinfo::reject()
{
    // Escape also ends in reject, so it too cannot close the dialog past a pending edit that fails
    // to post.
    if (!PostPending(grid_))
        return;
    QDialog::reject();
}

std::optional<QString> Tfrm_ysinfo::Pick(QWidget* parent)
{
    return GuardedPick<QString>([&]() -> std::optional<QString> {
        auto dlg = std::make_unique<Tfrm_ysinfo>(parent);
        dlg->setTag(1);
        // dlg lives until the lambda returns, so its list can still be read after ExecModal.
        if (ExecModal(dlg.get()) != QDialog::Accepted || dlg->list()->isEmpty())
            return std::nullopt;
        // The answer is the YS of the current row.
        return dlg->list()->asString(QStringLiteral("YS"));
    });
}

} // namespace pm
