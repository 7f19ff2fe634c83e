#include "partnerkit.h"

#include "app/datamodule.h"
#include "platform/core/error.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridops.h"

#include <QAbstractItemDelegate>
#include <QAction>

namespace pm::partners {

Db& Adoc() { return DM->adoc; }

void ShowError(const QString& text)
{
    if (!text.isEmpty())
        dialogs().error(text);
}

void Abort() { throw Error(QString()); }

void ShowRefusals(DataGrid* grid)
{
    QObject::connect(grid, &DataGrid::refused, grid, [](const QString& text) { ShowError(text); });
}

bool Command(const std::function<void()>& body) { return RunCommand(Adoc(), body, ShowError); }

DataGrid::ColumnSpec Col(const QString& field, const QString& title, int width)
{
    DataGrid::ColumnSpec c;
    c.field = field;
    c.title = title;
    c.width = width;
    return c;
}

const QList<QPair<QVariant, QString>>& UnitTypes()
{
    static const QList<QPair<QVariant, QString>> types{{QStringLiteral("G"), QStringLiteral("供应商")},
                                                       {QStringLiteral("K"), QStringLiteral("客户")}};
    return types;
}

QList<DataGrid::ColumnSpec> UnitColumns(const QString& typeTitle)
{
    QList<DataGrid::ColumnSpec> c;
    c << Col(QStringLiteral("dw_SFXJ"), QStringLiteral("标志"), 40);
    c << Col(QStringLiteral("ID"), QStringLiteral("ID"), 50);
    c << Col(QStringLiteral("dw_no"), QStringLiteral("单位编号"), 90);
    c << Col(QStringLiteral("dw_mc"), QStringLiteral("单位名称"), 220);
    c << Col(QStringLiteral("dw_lxr"), QStringLiteral("联系人"), 90);
    c << Col(QStringLiteral("dw_lxdh"), QStringLiteral("联系电话"), 120);
    DataGrid::ColumnSpec type = Col(QStringLiteral("dw_lx"), typeTitle, 70);
    type.pickList = UnitTypes();
    c << type;
    return c;
}

QVariantMap CurrentFields(const DataSet& ds, const QStringList& names)
{
    QVariantMap out;
    for (const QString& n : names)
        out.insert(n, ds.value(n));
    return out;
}

void FollowPosition(DataSet* ds, QLabel* label)
{
    auto show = [ds, label] {
        QString text;   // an empty list shows nothing rather than the last position
        RecordPositionText(*ds, text);
        label->setText(text);
    };
    QObject::connect(ds, &DataSet::currentChanged, label, show);
    QObject::connect(ds, &DataSet::reset, label, show);
    QObject::connect(ds, &DataSet::rowRemoved, label, show);
    QObject::connect(ds, &DataSet::rowInserted, label, show);
    show();
}

bool PostPending(DataGrid* grid)
{
    // A cell still being typed in belongs to the row too. Its editor is a child of the
    // viewport; the focus may be inside it or already on the button that was pressed.
    QWidget* editor = nullptr;
    for (QWidget* c : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible())
            editor = c;
    if (editor) {
        QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(grid, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    DataSet* ds = grid->dataSet();
    if (!ds || !ds->isOpen())
        return true;
    try {
        ds->checkBrowseMode();
    } catch (const Error& e) {
        ShowError(e.text());
        return false;
    }
    return true;
}

RecordNavigator::RecordNavigator(DataGrid* grid, QWidget* parent) : QToolBar(parent), grid_(grid)
{
    setObjectName(QStringLiteral("DBNavigator1"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto make = [this](const QString& name, const QString& text, const QString& tip,
                       const std::function<void(DataSet&)>& fn) {
        QAction* a = addAction(text);
        a->setObjectName(name);
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
        return a;
    };
    moves_ << make(QStringLiteral("nav_first"), QStringLiteral("首条"), QStringLiteral("第一条记录"), [](DataSet& d) { d.first(); });
    moves_ << make(QStringLiteral("nav_prior"), QStringLiteral("上条"), QStringLiteral("上一条记录"), [](DataSet& d) { d.prior(); });
    moves_ << make(QStringLiteral("nav_next"), QStringLiteral("下条"), QStringLiteral("下一条记录"), [](DataSet& d) { d.next(); });
    moves_ << make(QStringLiteral("nav_last"), QStringLiteral("末条"), QStringLiteral("最后一条记录"), [](DataSet& d) { d.last(); });
    addSeparator();
    add_ = make(QStringLiteral("nav_insert"), QStringLiteral("增加"), QStringLiteral("增加一条记录"), [this](DataSet& d) {
        d.append();
        grid_->setCurrentColumn(0);
        grid_->setFocus();
    });
    del_ = make(QStringLiteral("nav_delete"), QStringLiteral("删除"), QStringLiteral("删除当前记录"), [](DataSet& d) {
        if (d.state() == DataSet::Insert) {
            d.cancel();
            return;
        }
        if (d.isEmpty() || !dialogs().confirm(QStringLiteral("确定删除当前记录吗")))
            return;
        d.remove();
    });
    edit_ = make(QStringLiteral("nav_edit"), QStringLiteral("修改"), QStringLiteral("修改当前记录"), [this](DataSet& d) {
        d.edit();
        grid_->setFocus();
    });
    post_ = make(QStringLiteral("nav_post"), QStringLiteral("确认"), QStringLiteral("保存当前记录"), [this](DataSet&) {
        PostPending(grid_);
    });
    cancel_ = make(QStringLiteral("nav_cancel"), QStringLiteral("取消"), QStringLiteral("放弃修改"), [](DataSet& d) { d.cancel(); });
    refresh_ = make(QStringLiteral("nav_refresh"), QStringLiteral("刷新"), QStringLiteral("重新读取"), [this](DataSet& d) {
        if (PostPending(grid_))
            d.reopen();
    });

    auto follow = [this](DataSet* ds) {
        if (!ds)
            return;
        connect(ds, &DataSet::stateChanged, this, &RecordNavigator::updateButtons);
        connect(ds, &DataSet::currentChanged, this, &RecordNavigator::updateButtons);
        connect(ds, &DataSet::reset, this, &RecordNavigator::updateButtons);
        connect(ds, &DataSet::rowRemoved, this, &RecordNavigator::updateButtons);
    };
    follow(grid_->dataSet());
    updateButtons();
}

void RecordNavigator::run(const std::function<void(DataSet&)>& fn)
{
    DataSet* ds = grid_->dataSet();
    if (!ds || !ds->isOpen())
        return;
    try {
        fn(*ds);
    } catch (const Error& e) {
        ShowError(e.text());
    }
    updateButtons();
}

void RecordNavigator::updateButtons()
{
    DataSet* ds = grid_->dataSet();
    const bool open = ds && ds->isOpen();
    const bool editing = open && ds->isEditing();
    const int n = open ? ds->recordCount() : 0;
    const int at = open ? ds->currentRow() : -1;
    moves_[0]->setEnabled(n > 0 && at > 0);
    moves_[1]->setEnabled(n > 0 && at > 0);
    moves_[2]->setEnabled(n > 0 && at < n - 1);
    moves_[3]->setEnabled(n > 0 && at < n - 1);
    add_->setEnabled(open);
    del_->setEnabled(n > 0);
    edit_->setEnabled(n > 0 && !editing);
    post_->setEnabled(editing);
    cancel_->setEnabled(editing);
    refresh_->setEnabled(open);
}

} // namespace pm::partners
