// The record navigator over an entry grid: which buttons act when, the caller's delete
// question, refusals shown, and a cell still being typed in posted with its row.
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/recordnavigator.h"
#include "platform/widgets/scripteddialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace pm;

namespace {

struct Screen {
    QWidget w;
    DataSet ds;
    DataGrid* grid;
    RecordNavigator* nav;

    explicit Screen(RecordNavigator::Buttons buttons = RecordNavigator::All)
    {
        ds.setColumns({QStringLiteral("code"), QStringLiteral("name")});
        for (int i = 1; i <= 3; ++i)
            ds.appendRow({QStringLiteral("C%1").arg(i), QStringLiteral("名%1").arg(i)});
        ds.first();
        grid = new DataGrid(&w);
        grid->setColumns({Col(QStringLiteral("code"), QStringLiteral("编号")).editable(),
                          Col(QStringLiteral("name"), QStringLiteral("名称")).editable()});
        grid->setDataSet(&ds);
        nav = new RecordNavigator(grid, {QStringLiteral("删掉吗？"), QStringLiteral("提示")}, buttons, &w);
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(nav);
        lay->addWidget(grid);
    }
    QAction* act(const char* name) { return w.findChild<QAction*>(QLatin1String(name)); }
    QString enabled()
    {
        QString out;
        for (const char* n : {"nav_first", "nav_prior", "nav_next", "nav_last", "nav_insert", "nav_delete", "nav_edit",
                              "nav_post", "nav_cancel", "nav_refresh"})
            out += !act(n) ? QLatin1Char('-') : act(n)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }
};

} // namespace

class TstRecordNavigator : public QObject {
    Q_OBJECT
private slots:
    void buttonsActWhereTheyCan()
    {
        Screen s;
        QCOMPARE(s.enabled(), QStringLiteral("0011111001"));   // first row, browsing
        s.act("nav_last")->trigger();
        QCOMPARE(s.ds.currentRow(), 2);
        QCOMPARE(s.enabled(), QStringLiteral("1100111001"));
        s.act("nav_edit")->trigger();
        QCOMPARE(s.ds.state(), DataSet::Edit);
        QCOMPARE(s.enabled(), QStringLiteral("1100110111"));
        s.act("nav_cancel")->trigger();
        s.act("nav_insert")->trigger();
        QCOMPARE(s.ds.state(), DataSet::Insert);
        QCOMPARE(s.grid->currentColumn(), 0);

        // An edit-only navigator has no move buttons at all.
        Screen edits(RecordNavigator::Edits);
        QCOMPARE(edits.enabled(), QStringLiteral("----111001"));
        QVERIFY(!edits.nav->action(RecordNavigator::First));
    }

    void deleteAsksTheCallersQuestion()
    {
        ScopedDialogs dlg;
        Screen s;
        QStringList deleted;
        s.ds.beforeDelete = [&](DataSet& ds) { deleted << ds.asString(QStringLiteral("name")); };

        dlg->answer(false);
        s.act("nav_delete")->trigger();
        QCOMPARE(s.ds.recordCount(), 3);
        QCOMPARE(dlg->entries().size(), 1);
        QCOMPARE(dlg->entries().first().text, QStringLiteral("删掉吗？"));
        QCOMPARE(dlg->entries().first().caption, QStringLiteral("提示"));

        // A half-typed change is not what goes: the row is deleted as it was stored.
        s.ds.edit();
        s.ds.setValue(QStringLiteral("name"), QStringLiteral("改过"));
        dlg->answer(true);
        s.act("nav_delete")->trigger();
        QCOMPARE(deleted, QStringList{QStringLiteral("名1")});
        QCOMPARE(s.ds.recordCount(), 2);

        // A row being inserted is dropped without a question.
        dlg->clear();
        s.act("nav_insert")->trigger();
        QCOMPARE(s.ds.recordCount(), 3);
        s.act("nav_delete")->trigger();
        QCOMPARE(s.ds.recordCount(), 2);
        QVERIFY(dlg->entries().isEmpty());
    }

    void refusalsAreShownOnce()
    {
        ScopedDialogs dlg;
        Screen s;
        QString refusal = QStringLiteral("错误:名称不能为空");
        s.ds.beforePost = [&](DataSet&) { throw Error(refusal); };
        s.act("nav_edit")->trigger();
        s.ds.setValue(QStringLiteral("name"), QString());
        s.act("nav_post")->trigger();
        QCOMPARE(dlg->texts(), QStringList{refusal});
        QCOMPARE(s.ds.state(), DataSet::Edit);   // kept for correction
        // A hook that told the user itself refuses with an empty text: nothing more is shown.
        refusal.clear();
        s.act("nav_post")->trigger();
        QCOMPARE(dlg->texts().size(), 1);
    }

    // The row is being edited and its last cell is still open when "确认" is pressed.
    void postTakesTheCellBeingTyped()
    {
        ScopedDialogs dlg;
        Screen s;
        s.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.w));
        s.act("nav_edit")->trigger();
        const QModelIndex cell = s.grid->model()->index(0, 1);
        s.grid->setCurrentIndex(cell);
        s.grid->edit(cell);
        auto* editor = s.grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("新名"));
        s.act("nav_post")->trigger();
        QCOMPARE(s.ds.state(), DataSet::Browse);
        QCOMPARE(s.ds.value(0, QStringLiteral("name")).toString(), QStringLiteral("新名"));
        QVERIFY(dlg->entries().isEmpty());
    }
};

QTEST_MAIN(TstRecordNavigator)
#include "tst_recordnavigator.moc"
