/*
 * Gives the process and route screens one way to reach the connection, run a command and show its
 * errors, plus a navigator bar over an entry grid's data set. Operations report failure by
 * throwing Error. The texts caught by runCommand and guarded, and those from the grid's refused
 * signal, all go to showError. showError skips empty texts, so refuseSilently can abort after a
 * hook has told the user. RecordNavigator's buttons act on the data set given to setDataSet, and
 * their enabled states are recomputed each time that set signals.
 */
#include "process_common.h"

#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace pm::process_ui {

Db& adoc()
{
    // Throws instead of dereferencing a missing data module; the text is the same one runCommand
    // shows.
    if (!DM)
        throw Error(QStringLiteral("错误:数据库没有连接"));
    return DM->adoc;
}

void showError(const QString& text)
{
    // An empty text marks a refusal the user has already seen, so nothing is shown a second time.
    if (!text.isEmpty())
        dialogs().error(text);
}

bool runCommand(const std::function<void()>& body)
{
    // Checked here because RunCommand needs the connection before the body can start.
    if (!DM) {
        showError(QStringLiteral("错误:数据库没有连接"));
        return false;
    }
    return RunCommand(DM->adoc, body, showError);
}

// Throws an Error with an empty text, which showError then passes over.
void refuseSilently() { throw Error(QString()); }

// Only Error is caught; any other exception leaves through the caller.
bool guarded(const std::function<void()>& op)
{
    try {
        op();
        return true;
    } catch (const Error& e) {
        showError(e.text());
    }
    return false;
}

void showRefusals(DataGrid* grid)
{
    QObject::connect(grid, &DataGrid::refused, grid, [](const QString& text) { showError(text); });
}

bool parseNumber(const QString& text, double* out)
{
    bool ok = false;
    // Commas are removed before trimming, so "1,000" reads as 1000 and " 3 " as 3. The output
    // stays untouched when the text is not a number, and out may be null when the caller only
    // wants to test the text.
    const double v = QString(text).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    if (ok && out)
        *out = v;
    return ok;
}

QVariantMap namedRow(const DataSet& ds, int row, const QStringList& names)
{
    // rowMap comes first. Each requested name the data set has is then inserted under the caller's
    // spelling, next to the spelling rowMap gave.
    QVariantMap m = ds.rowMap(row);
    for (const QString& n : names)
        if (ds.hasField(n))
            m.insert(n, ds.value(row, n));
    return m;
}

QList<DataGrid::ColumnSpec> columns(const QList<Col>& cols)
{
    QList<DataGrid::ColumnSpec> out;
    for (const Col& c : cols) {
        DataGrid::ColumnSpec s;
        s.field = c.field;
        s.title = c.title;
        s.width = c.width;
        s.format = c.format;
        s.readOnly = c.readOnly;
        s.checkBox = c.checkBox;
        out << s;
    }
    return out;
}

// ---- navigator -----------------------------------------------------------------------------

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    // The table gives each button's object name and caption; update_ and the handlers later find
    // the buttons by these names through button().
    const struct {
        const char* name;
        const char* text;
    } buttons[] = {{"nav_insert", "插入"}, {"nav_delete", "删除"}, {"nav_edit", "编辑"},
                   {"nav_post", "确认"},   {"nav_cancel", "取消"}, {"nav_refresh", "刷新"}};
    for (const auto& b : buttons) {
        auto* btn = new QPushButton(QString::fromUtf8(b.text), this);
        btn->setObjectName(QString::fromLatin1(b.name));
        btn->setAutoDefault(false);
        btn->setFocusPolicy(Qt::NoFocus);   // the grid keeps the focus and its pending editor
        lay->addWidget(btn);
    }
    lay->addStretch();

    connect(button(QStringLiteral("nav_insert")), &QPushButton::clicked, this, [this] {
        if (ds_)
            guarded([this] { ds_->append(); });
    });
    connect(button(QStringLiteral("nav_delete")), &QPushButton::clicked, this, [this] {
        if (!ds_ || ds_->isEmpty())
            return;
        // A row still being inserted has nothing stored to delete, so cancelling the insert drops
        // it without asking.
        if (ds_->state() == DataSet::Insert) {
            guarded([this] { ds_->cancel(); });
            return;
        }
        if (!dialogs().confirm(QStringLiteral("删除当前记录吗？"), QStringLiteral("提示")))
            return;
        guarded([this] {
            ds_->cancel();   // a half-typed change is not what the user asked to delete
            ds_->remove();
        });
    });
    connect(button(QStringLiteral("nav_edit")), &QPushButton::clicked, this, [this] {
        if (ds_ && !ds_->isEmpty())
            guarded([this] { ds_->edit(); });
    });
    connect(button(QStringLiteral("nav_post")), &QPushButton::clicked, this, [this] {
        if (ds_)
            guarded([this] { ds_->post(); });
    });
    connect(button(QStringLiteral("nav_cancel")), &QPushButton::clicked, this, [this] {
        if (ds_)
            guarded([this] { ds_->cancel(); });
    });
    connect(button(QStringLiteral("nav_refresh")), &QPushButton::clicked, this, [this] {
        if (!ds_)
            return;
        guarded([this] {
            // checkBrowseMode runs before reading again, so a pending edit is settled first. A
            // screen that sets onRefresh replaces the default reopen.
            ds_->checkBrowseMode();
            if (onRefresh)
                onRefresh();
            else
                ds_->reopen();
        });
    });
    // With no data set attached yet, every button starts disabled.
    update_();
}

// findChild searches the whole child tree by object name and answers null for a name not in the
// table.
QPushButton* RecordNavigator::button(const QString& name) const { return findChild<QPushButton*>(name); }

void RecordNavigator::setDataSet(DataSet* ds)
{
    // Connections to a previous data set are dropped first, so that set no longer drives these
    // buttons.
    for (const auto& c : conns_)
        disconnect(c);
    conns_.clear();
    ds_ = ds;
    if (ds) {
        conns_ << connect(ds, &DataSet::stateChanged, this, [this] { update_(); });
        conns_ << connect(ds, &DataSet::currentChanged, this, [this] { update_(); });
        conns_ << connect(ds, &DataSet::reset, this, [this] { update_(); });
    }
    update_();
}

void RecordNavigator::update_()
{
    // For example, an open, non-empty set in browse mode enables insert, delete, edit and refresh
    // and leaves post and cancel off. While editing, edit turns off and post and cancel turn on.
    const bool open = ds_ && ds_->isOpen();
    const bool editing = open && ds_->isEditing();
    const bool rows = open && !ds_->isEmpty();
    button(QStringLiteral("nav_insert"))->setEnabled(open);
    button(QStringLiteral("nav_delete"))->setEnabled(rows);
    button(QStringLiteral("nav_edit"))->setEnabled(rows && !editing);
    button(QStringLiteral("nav_post"))->setEnabled(editing);
    button(QStringLiteral("nav_cancel"))->setEnabled(editing);
    button(QStringLiteral("nav_refresh"))->setEnabled(open);
}

} // namespace pm::process_ui
