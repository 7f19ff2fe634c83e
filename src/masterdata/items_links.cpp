/*
 * Holds three replaceable hooks: the item route screen, the process picker and the outside-unit
 * picker. Each is a function-local static filled by its Set call and used by the matching Make or
 * Pick call; while a hook is empty, this file's own dialogs serve instead. ListChooser is the
 * common fallback: a search box and a read-only grid whose statement comes from a Query callback,
 * reopened on each search and accepting only with a row. PlainRouteScreen keeps one ListChooser
 * across calls, searches routes by exact match, and adds routes through RouteEntry, which saves a
 * new JC_GYINFO record that a repeated search then finds.
 */
#include "items_links.h"

#include "app/screencommand.h"
#include "data/objects/process.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pm {

namespace {

// Function-local statics are built on first use, so setting a hook does not depend on the order in
// which globals of different files are initialised.
ItemRouteScreenFactory& routeFactory()
{
    static ItemRouteScreenFactory f;
    return f;
}
ProcessPicker& processPicker()
{
    static ProcessPicker p;
    return p;
}
OutsideUnitPicker& unitPicker()
{
    static OutsideUnitPicker p;
    return p;
}

// A list over one table with a search box: the stand-in chooser.
class ListChooser : public QDialog {
public:
    // The statement and its values for a search text.
    using Query = std::function<std::pair<QString, QVariantList>(const QString& text)>;

    ListChooser(QWidget* parent, const QString& caption, const QString& searchLabel,
                const QList<DataGrid::ColumnSpec>& columns, Query query)
        : QDialog(parent), query_(std::move(query))
    {
        setWindowTitle(caption);
        resize(560, 420);
        auto* top = new QHBoxLayout;
        top->addWidget(new QLabel(searchLabel));
        find_ = new QLineEdit;
        find_->setObjectName(QStringLiteral("ed_find"));
        top->addWidget(find_, 1);
        auto* go = new QPushButton(QStringLiteral("查找"));
        go->setObjectName(QStringLiteral("bt_find"));
        go->setAutoDefault(false);
        top->addWidget(go);

        list = new DataSet(this);
        grid = new DataGrid;
        grid->setObjectName(QStringLiteral("dbg_list"));
        grid->setColumns(columns);
        grid->setReadOnly(true);
        grid->setDataSet(list);
        grid->installEventFilter(this);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* choose = new QPushButton(QStringLiteral("选中"));
        choose->setObjectName(QStringLiteral("bt_sel"));
        auto* close = new QPushButton(QStringLiteral("关闭"));
        close->setObjectName(QStringLiteral("bt_close"));
        for (auto* b : {choose, close})
            b->setAutoDefault(false);
        buttons->addWidget(choose);
        buttons->addWidget(close);

        auto* lay = new QVBoxLayout(this);
        lay->addLayout(top);
        lay->addWidget(grid, 1);
        lay->addLayout(buttons);

        connect(go, &QPushButton::clicked, this, [this] { search(find_->text()); });
        connect(find_, &QLineEdit::returnPressed, this, [this] { search(find_->text()); });
        connect(choose, &QPushButton::clicked, this, &ListChooser::chooseCurrent);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        connect(grid, &QAbstractItemView::doubleClicked, this, &ListChooser::chooseCurrent);
        // The chooser opens with the empty-text search already run.
        search(QString());
    }

    void search(const QString& text)
    {
        // The text is trimmed before the callback builds the statement and its binds.
        const auto [sql, binds] = query_(text.trimmed());
        Guarded([&] { list->open(Adoc(), sql, binds); });
    }

    void chooseCurrent()
    {
        // On an empty list the choice does nothing and the dialog stays open.
        if (!list->isEmpty())
            accept();
    }

    DataSet* list;
    DataGrid* grid;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == grid && e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                chooseCurrent();
                return true;
            }
        }
        return QDialog::eventFilter(o, e);
    }

private:
    Query query_;
    QLineEdit* find_;
};

// Example: "ab" becomes "%ab%"; the statements using it declare '!' as the escape character, which
// must match escapeLike.
QString likeText(const QString& text) { return QStringLiteral("%") + escapeLike(text) + QStringLiteral("%"); }

// Stand-in route entry: route name, part name and drawing number, saved through the route
// object.
class RouteEntry : public QDialog {
public:
    RouteEntry(QWidget* parent, const QString& name, const QString& drawingNo) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("工艺路线"));
        auto* form = new QFormLayout;
        auto add = [&](const char* object, const QString& caption, const QString& text) {
            auto* e = new QLineEdit(text);
            e->setObjectName(QString::fromLatin1(object));
            e->setMinimumWidth(260);
            form->addRow(caption, e);
            return e;
        };
        route_ = add("ed_gymc", QStringLiteral("流程路线："), name);
        // The part name starts out with the same text as the route name; the user may change
        // either.
        part_ = add("ed_ljmc", QStringLiteral("零件名称："), name);
        drawing_ = add("ed_gyth", QStringLiteral("图    号："), drawingNo);
        auto* ok = new QPushButton(QStringLiteral("确定"));
        ok->setObjectName(QStringLiteral("bt_ok"));
        auto* cancel = new QPushButton(QStringLiteral("取消"));
        cancel->setObjectName(QStringLiteral("bt_cancel"));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto* lay = new QVBoxLayout(this);
        lay->addLayout(form);
        lay->addLayout(buttons);
        installEnterMovesNext(this);
        connect(ok, &QPushButton::clicked, this, &RouteEntry::save);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }

private:
    void save()
    {
        // A failed save leaves the dialog open, so the user can correct the fields or cancel.
        const bool saved = RunScreenCommand([this] {
            // A fresh record is created on every save; no id is read back here, and addRoute finds
            // the record by searching again.
            DbLinkSlot<TJC_GYINFO> route(&tdblink::JC_GYINFO);
            route->CreateNew();
            route->setGY_GYMC(route_->text().trimmed());
            route->setgy_gyth(drawing_->text().trimmed());
            route->setgy_ljmc(part_->text().trimmed());
            route->Save();
        });
        if (saved)
            accept();
    }

    QLineEdit *route_, *part_, *drawing_;
};

// Stand-in route screen: the routes whose name, drawing number or part name match exactly.
class PlainRouteScreen : public ItemRouteScreen {
public:
    explicit PlainRouteScreen(QWidget* parent) : parent_(parent) {}

    int searchExact(const QString& drawingNo) override
    {
        // Kept so addRoute can later rerun this same search.
        drawingNo_ = drawingNo;
        // Each call replaces the chooser, discarding the previous list and its search.
        chooser_ = std::make_unique<ListChooser>(
            parent_, QStringLiteral("工序管理"), QStringLiteral("零件名称、图号、流程路线名称："),
            QList<DataGrid::ColumnSpec>{Col(QStringLiteral("ID"), QStringLiteral("ID"), 50),
                                        Col(QStringLiteral("GY_GYMC"), QStringLiteral("流程路线"), 160),
                                        Col(QStringLiteral("gy_ljmc"), QStringLiteral("零件名称"), 140),
                                        Col(QStringLiteral("gy_gyth"), QStringLiteral("图号"), 120)},
            [](const QString& t) {
                // All three binds take the same text and must match a column exactly, and routes
                // named '无' are left out; an empty text matches only rows with an empty value in
                // one of the three columns.
                return std::pair<QString, QVariantList>(
                    QStringLiteral("select * from JC_GYINFO where GY_GYMC <> '无' and (GY_GYMC = ? or gy_gyth = ? or gy_ljmc = ?) "
                                   "order by ID"),
                    {t, t, t});
            });
        chooser_->search(drawingNo);
        // The count tells the caller how many routes match exactly.
        return chooser_->list->recordCount();
    }

    std::optional<int> addRoute(const QString& name, const QString& drawingNo) override
    {
        // Without an earlier search one is run, so the chooser exists and drawingNo_ equals
        // drawingNo.
        if (!chooser_)
            searchExact(drawingNo);
        RouteEntry entry(parent_, name, drawingNo);
        if (ExecModal(&entry) != QDialog::Accepted)
            return std::nullopt;
        // The search reruns with the text of the last searchExact, which may differ from the
        // drawingNo passed here; for example, searchExact("A-1") then addRoute(n, "B-2") searches
        // "A-1" again.
        chooser_->search(drawingNo_);
        if (chooser_->list->isEmpty())
            return std::nullopt;
        // Rows are ordered by ID, so the match with the highest ID is taken as the route just
        // saved.
        chooser_->list->last();
        return chooser_->list->asInt(QStringLiteral("ID"));
    }

    std::optional<int> choose() override
    {
        // With no search yet, the chooser is built and the empty-text search runs.
        if (!chooser_)
            searchExact(QString());
        // Reusing the chooser keeps the user's last search and row between calls.
        if (ExecModal(chooser_.get()) != QDialog::Accepted || chooser_->list->isEmpty())
            return std::nullopt;
        return chooser_->list->asInt(QStringLiteral("ID"));
    }

private:
    QWidget* parent_;
    QString drawingNo_;
    std::unique_ptr<ListChooser> chooser_;
};

} // namespace

void SetItemRouteScreenFactory(ItemRouteScreenFactory factory) { routeFactory() = std::move(factory); }

std::unique_ptr<ItemRouteScreen> MakeItemRouteScreen(QWidget* parent)
{
    // A set factory always wins; otherwise a plain screen is built for this parent.
    if (routeFactory())
        return routeFactory()(parent);
    return std::make_unique<PlainRouteScreen>(parent);
}

void SetProcessPicker(ProcessPicker picker) { processPicker() = std::move(picker); }

std::optional<ProcessChoice> PickProcess(QWidget* parent)
{
    if (processPicker())
        return processPicker()(parent);
    ListChooser c(parent, QStringLiteral("工序管理"), QStringLiteral("工种、编号、加工内容："),
                  {Col(QStringLiteral("gzmc"), QStringLiteral("工种"), 90),
                   Col(QStringLiteral("GXBH"), QStringLiteral("编号"), 70),
                   Col(QStringLiteral("GXMC"), QStringLiteral("加工内容"), 200)},
                  [](const QString& t) {
                      // The pattern is built once per search and bound to all three LIKE
                      // conditions, each using the database's operator.
                      const QString like = likeText(t);
                      const QString op = Adoc().likeOp();
                      return std::pair<QString, QVariantList>(
                          QStringLiteral("select * from JC_GXINFO where GXBH %1 ? escape '!' or GXMC %1 ? escape '!' "
                                         "or gzmc %1 ? escape '!' order by GXBH").arg(op),
                          {like, like, like});
                  });
    // Cancel, or a list that is empty when the dialog closes, answers nothing.
    if (ExecModal(&c) != QDialog::Accepted || c.list->isEmpty())
        return std::nullopt;
    // The answer carries the chosen process's number and content.
    return ProcessChoice{c.list->asString(QStringLiteral("GXBH")), c.list->asString(QStringLiteral("GXMC"))};
}

void SetOutsideUnitPicker(OutsideUnitPicker picker) { unitPicker() = std::move(picker); }

std::optional<UnitChoice> PickOutsideUnit(QWidget* parent)
{
    if (unitPicker())
        return unitPicker()(parent);
    ListChooser c(parent, QStringLiteral("人员管理"), QStringLiteral("姓名："),
                  {Col(QStringLiteral("rybh"), QStringLiteral("人员编号"), 80),
                   Col(QStringLiteral("ryxm"), QStringLiteral("姓名"), 200)},
                  [](const QString& t) {
                      // Only people with a non-empty rybh and iswxdwf = 1 are listed; coalesce
                      // lets a null name match the empty search "%%".
                      return std::pair<QString, QVariantList>(
                          QStringLiteral("select * from JC_RYINFO where rybh <> '' and iswxdwf = 1 and coalesce(ryxm,'') %1 ? "
                                         "escape '!' order by rybh").arg(Adoc().likeOp()),
                          {likeText(t)});
                  });
    if (ExecModal(&c) != QDialog::Accepted || c.list->isEmpty())
        return std::nullopt;
    // The answer carries the chosen person's number and name.
    return UnitChoice{c.list->asString(QStringLiteral("rybh")), c.list->asString(QStringLiteral("ryxm"))};
}

} // namespace pm
