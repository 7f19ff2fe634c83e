#pragma once
#include <QList>
#include <QString>
#include <QToolBar>
#include <functional>

namespace pm {

class DataGrid;
class DataSet;

// The record navigator of a grid edited in place: a tool bar to move, add, delete, edit, post,
// cancel and refresh, each button enabled only where it can act. Its actions are named
// nav_first, nav_prior, nav_next, nav_last, nav_insert, nav_delete, nav_edit, nav_post,
// nav_cancel and nav_refresh. Errors and refusals go to the error box.
class RecordNavigator : public QToolBar {
    Q_OBJECT
public:
    enum Button {
        First = 0x001, Prior = 0x002, Next = 0x004, Last = 0x008,
        Insert = 0x010, Delete = 0x020, Edit = 0x040, Post = 0x080, Cancel = 0x100, Refresh = 0x200,
        Moves = First | Prior | Next | Last,
        Edits = Insert | Delete | Edit | Post | Cancel | Refresh,
        All = Moves | Edits,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    // What "删除" asks before a stored row goes; each screen asks its own question.
    struct Question {
        QString text;
        QString caption = QStringLiteral("提示");
    };

    // Works on the grid's data set as it is set when the navigator is made. A row typed in and
    // not posted is asked about before the window closes (UnsavedGuard).
    RecordNavigator(DataGrid* grid, const Question& deleteQuestion, Buttons buttons = All, QWidget* parent = nullptr);

    QAction* action(Button button) const;
    void updateButtons();

private:
    QAction* add(Button button, const char* name, const QString& text, const QString& tip,
                 const std::function<void(DataSet&)>& fn);
    void run(const std::function<void(DataSet&)>& fn);

    DataGrid* grid_;
    Question question_;
    Buttons buttons_;
    QList<QPair<Button, QAction*>> actions_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RecordNavigator::Buttons)

} // namespace pm
