#pragma once
#include "platform/core/db.h"
#include "platform/core/error.h"
#include "platform/widgets/datagrid.h"

#include <QLabel>
#include <QList>
#include <QPair>
#include <QToolBar>
#include <functional>

class QPushButton;

// Small pieces the partner, personnel, warehouse and colour screens share.
namespace pm::partners {

Db& Adoc();

// The standard error display; an empty text is a refusal already reported (see Abort).
void ShowError(const QString& text);
// Ends a refused post or delete quietly: the hook has shown its messages itself.
[[noreturn]] void Abort();
// Grid refusals go to the error display.
void ShowRefusals(DataGrid* grid);

// Runs one command in one transaction; the error text goes to the error display.
bool Command(const std::function<void()>& body);

// One grid column: field, title, width.
DataGrid::ColumnSpec Col(const QString& field, const QString& title, int width);

// Unit types as stored and shown.
const QList<QPair<QVariant, QString>>& UnitTypes();
// The unit list's columns; the management window titles the type "类型", the chooser "单位属性".
QList<DataGrid::ColumnSpec> UnitColumns(const QString& typeTitle);

// The current row's fields under the names given, whatever case the backend reported them in.
QVariantMap CurrentFields(const DataSet& ds, const QStringList& names);

// The status bar's first panel: "当前数据：【n/m】" after every move.
void FollowPosition(DataSet* ds, QLabel* label);

// Commits a pending grid edit; false when the row was refused (the refusal has been shown).
bool PostPending(DataGrid* grid);

// A record navigator over a data set edited in its grid: move, add, delete, edit, post,
// cancel and refresh, each button enabled only where it can act.
class RecordNavigator : public QToolBar {
    Q_OBJECT
public:
    RecordNavigator(DataGrid* grid, QWidget* parent = nullptr);
    void updateButtons();

private:
    void run(const std::function<void(DataSet&)>& fn);
    DataGrid* grid_;
    QList<QAction*> moves_;
    QAction *add_, *del_, *edit_, *post_, *cancel_, *refresh_;
};

} // namespace pm::partners
