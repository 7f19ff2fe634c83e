// The entry pieces every screen is built from, driven with keys and clicks: the date editor,
// the question before a window with unsaved changes closes, and the view-only form.
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/gridops.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/scripteddialogs.h"
#include "platform/widgets/unsavedguard.h"
#include "platform/widgets/viewonly.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace pm;
using Choice = DialogService::Choice;

namespace {

const QString kAsk = QStringLiteral("数据已修改，是否保存？");

// A form with a date editor between two boxes, shown, the focus in the editor.
struct DateForm {
    QWidget w;
    QLineEdit* before = new QLineEdit(&w);
    DateEdit* date = new DateEdit(&w);
    QLineEdit* after = new QLineEdit(&w);
    DateForm()
    {
        auto* lay = new QVBoxLayout(&w);
        for (QWidget* c : {static_cast<QWidget*>(before), static_cast<QWidget*>(date), static_cast<QWidget*>(after)})
            lay->addWidget(c);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        date->setFocus();
    }
    QLineEdit* text() const { return date->findChild<QLineEdit*>(); }
};

// A dialog with an entry grid over two stored rows; its guard watches the grid.
struct GridDialog {
    QDialog d;
    DataSet ds;
    DataGrid* grid = new DataGrid(&d);
    QPushButton* close = new QPushButton(QStringLiteral("关闭"), &d);
    int posted = 0;
    bool refuse = false;
    explicit GridDialog(bool watch = true)
    {
        ds.setColumns({QStringLiteral("name"), QStringLiteral("qty")});
        ds.appendRow({QStringLiteral("甲"), 1});
        ds.appendRow({QStringLiteral("乙"), 2});
        ds.beforePost = [this](DataSet&) {
            if (refuse)
                throw Error(QStringLiteral("错误:不能保存"));
            ++posted;
        };
        grid->setDataSet(&ds);
        DataGrid::ColumnSpec name, qty;
        name.field = QStringLiteral("name");
        name.title = QStringLiteral("名称");
        qty.field = QStringLiteral("qty");
        qty.title = QStringLiteral("数量");
        grid->setColumns({name, qty});
        QObject::connect(close, &QPushButton::clicked, &d, &QWidget::close);
        auto* lay = new QVBoxLayout(&d);
        lay->addWidget(grid);
        lay->addWidget(close);
        if (watch)
            UnsavedGuard::of(&d)->watch(grid);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
    }
};

} // namespace

class TstEntryWidgets : public QObject {
    Q_OBJECT
private slots:
    // Typed whole, in any of the usual forms, then Tab: the date is taken and the focus moves
    // on. A short form is completed on leaving; what is no date leaves the box as it was.
    void dateTypedOrPasted_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("dashes") << "2026-12-14" << QDate(2026, 12, 14);
        QTest::newRow("digits") << "20261214" << QDate(2026, 12, 14);
        QTest::newRow("slashes") << "2026/12/14" << QDate(2026, 12, 14);
        QTest::newRow("short") << "2026-1-5" << QDate(2026, 1, 5);
        QTest::newRow("no such day") << "20260231" << QDate();
        QTest::newRow("letters") << "abc" << QDate();
    }

    void dateTypedOrPasted()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        {
            DateForm f;
            QTest::keyClicks(f.date, typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(f.date->value(), expected);
            QCOMPARE(QApplication::focusWidget(), f.after);
        }
        {
            DateForm f;
            f.date->setValue(QDate(2020, 2, 2));
            QGuiApplication::clipboard()->setText(typed);
            QTest::keyClick(f.date, Qt::Key_V, Qt::ControlModifier);
            // A paste that is no date leaves the date as it was.
            QCOMPARE(f.date->value(), expected.isValid() ? expected : QDate(2020, 2, 2));
        }
    }

    // A filled date is overtyped digit by digit; Delete empties it; Tab leaves an empty box;
    // Up starts from today, never from 1900.
    void dateEditedByKeys()
    {
        DateForm f;
        f.date->setValue(QDate(2026, 12, 14));
        f.text()->deselect();
        f.text()->setCursorPosition(5);
        QTest::keyClicks(f.date, QStringLiteral("03"));
        QCOMPARE(f.date->value(), QDate(2026, 3, 14));
        QTest::keyClicks(f.date, QStringLiteral("2"));
        QCOMPARE(f.date->value(), QDate(2026, 3, 24));

        QTest::keyClick(f.date, Qt::Key_Delete);
        QVERIFY(f.date->isBlank());
        QVERIFY(!f.date->value().isValid());
        QTest::keyClick(f.date, Qt::Key_Up);
        QCOMPARE(f.date->value(), QDate::currentDate());

        f.date->setValue({});
        f.date->setFocus();
        QTest::keyClick(f.date, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.after);
        QVERIFY(f.date->isBlank());
        QTest::keyClick(f.after, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), f.date);
        QTest::keyClick(f.date, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), f.before);
    }

    // The calendar opens on the editor's month, or today's when it is empty; opening it
    // leaves an empty editor empty.
    void calendarOpensOnTodayOrTheDate()
    {
        DateForm f;
        QTest::keyClick(f.date, Qt::Key_F4);
        QTRY_VERIFY(f.date->calendarWidget()->isVisible());
        QCOMPARE(f.date->calendarWidget()->yearShown(), QDate::currentDate().year());
        QCOMPARE(f.date->calendarWidget()->monthShown(), QDate::currentDate().month());
        QVERIFY(f.date->isBlank());
        f.date->calendarWidget()->window()->hide();

        f.date->setValue(QDate(2024, 3, 5));
        f.date->setFocus();
        QTest::keyClick(f.date, Qt::Key_F4);
        QTRY_VERIFY(f.date->calendarWidget()->isVisible());
        QCOMPARE(f.date->calendarWidget()->yearShown(), 2024);
        QCOMPARE(f.date->calendarWidget()->monthShown(), 3);
    }

    // Bound to a field, typing stores the date and Delete stores no date.
    void dateBoundToAField()
    {
        DataSet ds;
        ds.setColumns({QStringLiteral("day")});
        ds.appendRow({QDate(2024, 3, 5)});
        DateForm f;
        FieldBinding b(&ds);
        b.bind(f.date, QStringLiteral("day"));
        QCOMPARE(f.date->value(), QDate(2024, 3, 5));
        QTest::keyClick(f.date, Qt::Key_Delete);
        QVERIFY(ds.value(QStringLiteral("day")).isNull());
        QTest::keyClicks(f.date, QStringLiteral("20261214"));
        QCOMPARE(ds.asDate(QStringLiteral("day")), QDate(2026, 12, 14));
    }

    // Escape, "关闭" and the close box on a window with a row typed in: 是 posts, 否 drops,
    // 取消 keeps the window; a refused post keeps it too.
    void unsavedRowAsked_data()
    {
        QTest::addColumn<int>("how");   // 0 Escape, 1 "关闭", 2 the close box
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("stored");
        const char* hows[] = {"Escape", "关闭", "close box"};
        for (int how = 0; how < 3; ++how) {
            const QByteArray h(hows[how]);
            QTest::newRow(h + " yes") << how << int(Choice::Yes) << false << false << "丙";
            QTest::newRow(h + " no") << how << int(Choice::No) << false << false << "甲";
            QTest::newRow(h + " cancel") << how << int(Choice::Cancel) << false << true << "丙";
        }
        QTest::newRow("yes refused") << 0 << int(Choice::Yes) << true << true << "丙";
    }

    void unsavedRowAsked()
    {
        QFETCH(int, how);
        QFETCH(int, answer);
        QFETCH(bool, refuse);
        QFETCH(bool, open);
        QFETCH(QString, stored);
        ScopedDialogs msgs;
        GridDialog g;
        g.refuse = refuse;
        g.ds.setValue(QStringLiteral("name"), QStringLiteral("丙"));
        msgs->choose(Choice(answer));
        if (how == 0)
            QTest::keyClick(&g.d, Qt::Key_Escape);
        else if (how == 1)
            g.close->click();
        else
            QApplication::sendEvent(&g.d, new QCloseEvent);   // what the window manager sends
        QCOMPARE(msgs->texts().value(0), kAsk);
        QCOMPARE(msgs->entries().value(0).caption, QStringLiteral("提示"));
        if (how == 2 && !open)
            g.d.hide();   // a real close box hides the window once the event is accepted
        QCOMPARE(g.d.isVisible(), open);
        QCOMPARE(g.ds.value(0, QStringLiteral("name")).toString(), stored);
        QCOMPARE(g.posted, answer == int(Choice::Yes) && !refuse ? 1 : 0);
    }

    // Nothing typed: no question. Escape in an open cell only cancels the cell.
    void noQuestionWithoutChanges()
    {
        ScopedDialogs msgs;
        {
            GridDialog g;
            g.grid->setFocus();
            g.grid->setCurrentIndex(g.grid->dataModel()->index(0, 0));
            g.grid->edit(g.grid->currentIndex());
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor);
            QTest::keyClicks(editor, QStringLiteral("xy"));
            QTest::keyClick(editor, Qt::Key_Escape);
            QVERIFY(g.d.isVisible());
            QCOMPARE(g.ds.value(0, QStringLiteral("name")).toString(), QStringLiteral("甲"));
            QTest::keyClick(&g.d, Qt::Key_Escape);
            QVERIFY(!g.d.isVisible());
        }
        QVERIFY(msgs->entries().isEmpty());
    }

    // A screen storing its rows together: any change since the rows were read is asked about,
    // also after the row was posted; read again, nothing is.
    void trackedRowsAsked()
    {
        ScopedDialogs msgs;
        GridDialog g(false);
        UnsavedGuard* guard = UnsavedGuard::of(&g.d);
        guard->track(&g.ds);
        bool saved = false;
        guard->setSave([&] {
            saved = true;
            guard->markClean();
            return true;
        });
        QVERIFY(!guard->isModified());
        g.ds.append();   // a new row nobody typed into
        QVERIFY(!guard->isModified());
        g.ds.setValue(QStringLiteral("qty"), 7);
        g.ds.post();
        QVERIFY(guard->isModified());
        msgs->choose(Choice::Yes);
        g.close->click();
        QVERIFY(saved);
        QVERIFY(!g.d.isVisible());
        QCOMPARE(msgs->texts(), QStringList{kAsk});
    }

    // An editor left open, unchanged, on a row while a new row is added (the grid's delayed
    // editor opening behind a chooser): its closing neither drops the new row nor moves to
    // its own, so the value meant for the new row goes there.
    void staleEditorLeavesTheNewRow()
    {
        GridDialog g(false);
        const QModelIndex cell = g.grid->dataModel()->index(1, 0);
        g.grid->setCurrentIndex(cell);
        g.grid->edit(cell);
        QVERIFY(g.grid->viewport()->findChild<QLineEdit*>());
        g.ds.append();   // the grid follows the new row and closes the editor, committing it
        CommitOpenEditor(g.grid);
        QCOMPARE(g.ds.recordCount(), 3);
        QCOMPARE(g.ds.state(), DataSet::Insert);
        g.ds.setValue(QStringLiteral("name"), QStringLiteral("丙"));
        g.ds.post();
        QCOMPARE(g.ds.value(1, QStringLiteral("name")).toString(), QStringLiteral("乙"));
        QCOMPARE(g.ds.value(2, QStringLiteral("name")).toString(), QStringLiteral("丙"));
    }

    // A modal screen's Tab walks its boxes row by row as they are laid out, whatever order
    // they were made in.
    void tabFollowsTheLayout()
    {
        QDialog d;
        auto* grid = new QGridLayout(&d);
        QList<QLineEdit*> made;
        for (int i = 0; i < 4; ++i)
            made << new QLineEdit(&d);
        grid->addWidget(made[3], 0, 0);   // top left made last
        grid->addWidget(made[1], 0, 1);
        grid->addWidget(made[2], 1, 0);
        grid->addWidget(made[0], 1, 1);
        auto* date = new DateEdit(&d);
        grid->addWidget(date, 0, 2);
        QList<QWidget*> walked;
        ScopedModalHandler h([&](QDialog* dlg) {
            QApplication::setActiveWindow(dlg);
            made[3]->setFocus();
            for (int i = 0; i < 5; ++i) {
                walked << QApplication::focusWidget();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            return int(dlg->result());
        });
        ExecModal(&d);
        QCOMPARE(walked, (QList<QWidget*>{made[3], made[1], date, made[2], made[0]}));
    }

    // "查看": nothing can be typed, no row added, nothing stored; printing and closing stay.
    void viewOnlyForm()
    {
        ScopedDialogs msgs;
        GridDialog g;
        auto* line = new QLineEdit(&g.d);
        auto* date = new DateEdit(&g.d);
        auto* save = new QPushButton(QStringLiteral("保存"), &g.d);
        g.close->setObjectName(QStringLiteral("btn_close"));
        static const char* const keep[] = {"btn_close", nullptr};
        MakeViewOnly(&g.d, keep);
        QVERIFY(line->isReadOnly());
        QVERIFY(date->isReadOnly());
        QVERIFY(!save->isEnabled());
        QVERIFY(g.close->isEnabled());
        QVERIFY(g.grid->isReadOnly());

        g.grid->setFocus();
        g.grid->setCurrentIndex(g.grid->dataModel()->index(1, 1));
        QTest::keyClick(g.grid, Qt::Key_Return);
        QTest::keyClick(g.grid, Qt::Key_Return);
        QCOMPARE(g.ds.recordCount(), 2);
        QVERIFY(!g.ds.isEditing());
        g.ds.setValue(QStringLiteral("name"), QStringLiteral("丙"));   // the screen's own doing
        g.close->click();
        QVERIFY(!g.d.isVisible());
        QVERIFY(msgs->entries().isEmpty());
    }
};

QTEST_MAIN(TstEntryWidgets)
#include "tst_entry_widgets.moc"
