/*
 * Checks the entry grid and its helper functions against a DataSet, one private slot per
 * behaviour. Most slots fill a DataSet with fillLines or their own columns, give a DataGrid the
 * specs from lineColumns or spec and the data set, and show it with showAndWait so that geometry,
 * painting and delayed commits exist. They then drive it by keys, clicks or the gridops helpers.
 * Each check looks at both sides: the data set's record number (one-based), state and values, and
 * the grid's current model row (zero-based) and column. FieldBinding and installEnterMovesNext are
 * checked on plain forms without a grid.
 */
#include "platform/core/error.h"
#include "platform/core/roles.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/gridops.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using namespace pm;

namespace {

using Spec = DataGrid::ColumnSpec;

// Only field and title are set; every other member keeps its default, so each test sets just the
// flags it is checking.
Spec spec(const QString& field, const QString& title)
{
    Spec s;
    s.field = field;
    s.title = title;
    return s;
}

// An entry grid: code (read-only), name, a hidden column, qty, remark (read-only, last).
void fillLines(DataSet& ds, int rows)
{
    // Row i holds code "C<i>", name "名<i>", hid i, qty i as a double and an empty remark; with 4
    // rows qty runs 0 to 3, so a descending sort puts 3.0 first.
    ds.setColumns({QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("hid"), QStringLiteral("qty"),
                   QStringLiteral("remark")});
    for (int i = 0; i < rows; ++i)
        ds.appendRow({QStringLiteral("C%1").arg(i), QStringLiteral("名%1").arg(i), i, double(i), QString()});
}

// The column order is relied on by index elsewhere: 0 code, 1 name, 2 hid, 3 qty, 4 remark, so
// only columns 1 and 3 are both visible and editable.
QList<Spec> lineColumns()
{
    Spec code = spec(QStringLiteral("code"), QStringLiteral("编号"));
    code.readOnly = true;
    Spec name = spec(QStringLiteral("name"), QStringLiteral("名称"));
    Spec hid = spec(QStringLiteral("hid"), QStringLiteral("隐藏"));
    hid.visible = false;
    Spec qty = spec(QStringLiteral("qty"), QStringLiteral("数量"));
    // With this format 1234.5 is shown as "1,234.50", which the later footer and role checks
    // expect.
    qty.format = QStringLiteral("#,##0.00");
    qty.footerSum = true;
    Spec remark = spec(QStringLiteral("remark"), QStringLiteral("备注"));
    remark.readOnly = true;
    return {code, name, hid, qty, remark};
}

// A fixed size with a wait for exposure gives the viewport real geometry before footer, scroll and
// paint checks run.
void showAndWait(QWidget& w)
{
    w.resize(640, 360);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

// Clicks 5 pixels inside the section's left edge at half the header's height;
// sectionViewportPosition already allows for horizontal scrolling.
void clickTitle(DataGrid& g, int column)
{
    QHeaderView* h = g.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
}

} // namespace

class TstDataGrid : public QObject {
    Q_OBJECT
private slots:
    // The sort direction comes from one shared flag, not from each data set or grid, so toggling
    // on one grid decides the direction on the next.
    void toggleSortAlternatesAcrossGrids()
    {
        DataSet a, b;
        fillLines(a, 4);
        fillLines(b, 4);
        // Reset to 0 so the first toggle is known to be descending whatever ran before.
        quint8& flag = sharedSortFlag();
        flag = 0;
        // Flag 0 gives "qty DESC" with 3.0 on top; the second toggle gives "qty ASC" and the flag
        // is 0 again, so each toggle flips it.
        ToggleSort(a, QStringLiteral("qty"), flag);
        QCOMPARE(a.sortText(), QStringLiteral("qty DESC"));
        QCOMPARE(a.value(0, QStringLiteral("qty")).toDouble(), 3.0);
        ToggleSort(a, QStringLiteral("qty"), flag);
        QCOMPARE(a.sortText(), QStringLiteral("qty ASC"));
        QCOMPARE(flag, quint8(0));

        // Title clicks: the direction alternates whichever grid is clicked.
        DataGrid g1, g2;
        g1.setColumns(lineColumns());
        g2.setColumns(lineColumns());
        g1.setDataSet(&a);
        g2.setDataSet(&b);
        showAndWait(g1);
        showAndWait(g2);
        // g1's name title gives DESC, then g2's qty title gives ASC although b was never sorted:
        // the second click continues the shared alternation.
        clickTitle(g1, 1);
        QCOMPARE(a.sortText(), QStringLiteral("name DESC"));
        QCOMPARE(g1.model()->index(0, 1).data().toString(), QStringLiteral("名3"));
        clickTitle(g2, 3);
        QCOMPARE(b.sortText(), QStringLiteral("qty ASC"));
        QCOMPARE(flag, quint8(0));
    }

    // moveTo is zero-based while the text counts from one: moveTo(2) on 10 rows gives "3/10".
    void recordPositionText()
    {
        DataSet ds;
        fillLines(ds, 10);
        ds.moveTo(2);
        QString text = QStringLiteral("旧");
        RecordPositionText(ds, text);
        QCOMPARE(text, QStringLiteral("当前数据：【3/10】"));
        // With columns but no rows the text is left as it was, so it still reads the earlier
        // "3/10".
        DataSet empty;
        empty.setColumns({QStringLiteral("a")});
        RecordPositionText(empty, text);
        QCOMPARE(text, QStringLiteral("当前数据：【3/10】"));
    }

    void gridEnterNextWalksEditableCells()
    {
        DataSet ds;
        fillLines(ds, 2);
        DataGrid g;
        g.setColumns(lineColumns());
        g.setDataSet(&ds);
        showAndWait(g);

        // From name (1) the next editable cell skips hidden hid (2) and lands on qty (3); from qty
        // it skips read-only remark (4) and wraps to name on the next record.
        g.setCurrentColumn(1);
        GridEnterNext(g);   // name → qty, past the hidden column
        QCOMPARE(g.currentColumn(), 3);
        QCOMPARE(ds.recNo(), 1);
        GridEnterNext(g);   // past the read-only last column to the next row's first editable cell
        QCOMPARE(ds.recNo(), 2);
        QCOMPARE(g.currentColumn(), 1);
        QCOMPARE(ds.recordCount(), 2);

        // On the last row the step appends a record in Insert state: recNo 3 is one-based, while
        // the grid's current model row is 2.
        g.setCurrentColumn(3);
        GridEnterNext(g);   // last row: a new row, on its first editable column
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.recNo(), 3);
        QCOMPARE(ds.state(), DataSet::Insert);
        QCOMPARE(g.currentColumn(), 1);
        QCOMPARE(g.currentIndex().row(), 2);

        // Typing into the new row and pressing Enter through the editor stores the value and
        // moves on; Enter at the end of the inserted row appends again.
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.currentColumn(), 3);
        g.edit(g.currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("1234.5"));
        // QTRY_COMPARE polls because the value reaches the data set only after the view commits.
        // Afterwards 4 records exist, since Enter at the end of the inserted row appended again
        // and went back to name.
        QTest::keyClick(editor, Qt::Key_Return);   // the view commits on its next turn
        QTRY_COMPARE(ds.value(2, QStringLiteral("qty")).toDouble(), 1234.5);
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(g.currentColumn(), 1);

        // Esc drops the untouched new row.
        QTest::keyClick(&g, Qt::Key_Escape);
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.state(), DataSet::Browse);

        // Nothing editable: Enter does nothing rather than appending rows for ever.
        g.setReadOnly(true);
        // With the whole grid read-only there is no editable target, so the count taken here must
        // be unchanged.
        const int rows = ds.recordCount();
        GridEnterNext(g);
        QCOMPARE(ds.recordCount(), rows);
    }

    void refusedPostKeepsGridOnTheRow()
    {
        DataSet ds;
        fillLines(ds, 3);
        DataGrid g;
        g.setColumns(lineColumns());
        g.setDataSet(&ds);
        // The tester checks the model's row signals and indices through the append, filter, sort
        // and remove below and reports faults as test failures.
        QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        showAndWait(g);
        QSignalSpy refused(&g, &DataGrid::refused);
        // Only a row with an empty name is refused; the appended row gets a qty but no name, so
        // leaving it must fail.
        ds.beforePost = [](DataSet& d) {
            if (d.asString(QStringLiteral("name")).isEmpty())
                throw Error(QStringLiteral("名称不能为空"));
        };
        ds.append();
        ds.setValue(QStringLiteral("qty"), 5);
        // Moving to another row tries to post. The refusal is emitted with the error text, the
        // data set stays on record 4 in Insert, and the grid's current row returns to 3 a little
        // later, hence QTRY.
        g.setCurrentIndex(g.model()->index(0, 1));   // the user clicks another row
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.first().first().toString(), QStringLiteral("名称不能为空"));
        QCOMPARE(ds.recNo(), 4);
        QTRY_COMPARE(g.currentIndex().row(), 3);
        QCOMPARE(ds.state(), DataSet::Insert);

        // Once a name is set the post succeeds, and the move reaches record 1 in Browse.
        ds.setValue(QStringLiteral("name"), QStringLiteral("好"));
        g.setCurrentIndex(g.model()->index(0, 1));
        QCOMPARE(ds.recNo(), 1);
        QCOMPARE(ds.state(), DataSet::Browse);
        // After the filter only the posted "好" row is left; the sort and remove then leave the
        // model empty.
        ds.setFilterContains(QStringLiteral("name"), QStringLiteral("好"));
        QCOMPARE(g.model()->rowCount(), 1);
        ds.setSort(QStringLiteral("qty DESC"));
        ds.remove();
        QCOMPARE(g.model()->rowCount(), 0);
    }

    void selectedFieldValues()
    {
        DataSet ds;
        fillLines(ds, 5);
        DataGrid g;
        g.setColumns(lineColumns());
        g.setMultiSelect(true);
        g.setDataSet(&ds);
        // Zero-based 4 is record 5, which must still be current after the values are read.
        ds.moveTo(4);
        QItemSelectionModel* sm = g.selectionModel();
        sm->clearSelection();
        sm->select(g.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sm->select(g.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Rows come back in the order they were selected, 3 then 1, not sorted. The field name
        // "NAME" matches "name" regardless of case.
        QCOMPARE(g.selectedRows(), (QList<int>{3, 1}));
        QCOMPARE(SelectedFieldValues(g, QStringLiteral("NAME")), (QStringList{QStringLiteral("名3"), QStringLiteral("名1")}));
        QCOMPARE(ds.recNo(), 5);
        // An unknown field throws Error, and the current record is still restored to 5.
        QVERIFY_THROWS_EXCEPTION(Error, SelectedFieldValues(g, QStringLiteral("nope")));
        QCOMPARE(ds.recNo(), 5);
        // On a closed data set the result is an empty list rather than an error.
        ds.close();
        QCOMPARE(SelectedFieldValues(g, QStringLiteral("name")), QStringList());
    }

    void footerSumsOncePerChange()
    {
        DataSet ds;
        ds.setColumns({QStringLiteral("name"), QStringLiteral("qty"), QStringLiteral("price")});
        ds.appendRow({QStringLiteral("甲"), 1000.5, 2});
        ds.appendRow({QStringLiteral("乙"), 234, 1});
        ds.appendRow({QStringLiteral("丙"), QVariant(), 3});
        int calls = 0;
        // The counter shows how often the calculated field is evaluated, so summing and painting
        // can be told apart.
        ds.addCalculatedField(QStringLiteral("amount"), [&calls](const DataSet& d, int row) {
            ++calls;
            return d.value(row, QStringLiteral("qty")).toDouble() * d.value(row, QStringLiteral("price")).toDouble();
        });
        DataGrid g;
        Spec name = spec(QStringLiteral("name"), QStringLiteral("名称"));
        Spec qty = spec(QStringLiteral("qty"), QStringLiteral("数量"));
        qty.format = QStringLiteral("#,##0.00");
        qty.footerSum = true;
        Spec amount = spec(QStringLiteral("amount"), QStringLiteral("金额"));
        amount.footerSum = true;
        amount.visible = false;   // painted cells would call it too; only the footer may
        g.setColumns({name, qty, amount});
        g.setDataSet(&ds);
        // "NAME" in capitals still labels column 0.
        g.setFooterText(QStringLiteral("NAME"), QStringLiteral("合计"));
        showAndWait(g);
        QVERIFY(g.hasFooter());
        QCOMPARE(g.footerText(0), QStringLiteral("合计"));
        // qty sums 1000.5 + 234 + null as 0 = 1234.5, shown "1,234.50"; amount is 1000.5×2 + 234×1
        // + 0×3 = 2235, shown unformatted as "2235".
        QCOMPARE(g.footerText(1), QStringLiteral("1,234.50"));
        QCOMPARE(g.footerText(2), QStringLiteral("2235"));
        // The sum is computed after the grid is shown; the count taken after it must not grow on
        // grab or repaint.
        QTRY_VERIFY(calls > 0);
        const int afterSum = calls;
        g.grab();
        g.viewport()->repaint();
        QCOMPARE(calls, afterSum);   // painting does not sum again

        // Record index 1 is 乙: its qty going from 234 to 1000 makes 1000.5 + 1000 = "2,000.50"
        // without a post; filtering to 乙 leaves "1,000.00".
        ds.moveTo(1);
        ds.setValue(QStringLiteral("qty"), 1000);
        QCOMPARE(g.footerText(1), QStringLiteral("2,000.50"));
        ds.setFilterContains(QStringLiteral("name"), QStringLiteral("乙"));
        QCOMPARE(g.footerText(1), QStringLiteral("1,000.00"));

        // The footer strip sits under the rows, inside the grid, over the width of the viewport.
        QWidget* strip = nullptr;
        // The strip is the visible direct child whose top is one pixel below the viewport's
        // bottom, since QRect::bottom is top + height − 1.
        for (QWidget* w : g.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w->geometry().top() == g.viewport()->geometry().bottom() + 1)
                strip = w;
        QVERIFY(strip);
        QVERIFY(strip->height() > 10);
    }

    void footerSumWiderThanItsColumnIsShownWhole()
    {
        // Drawn in a narrow column, a sum ran under the next column and lost its first digits.
        DataSet ds;
        ds.setColumns({QStringLiteral("name"), QStringLiteral("qty")});
        ds.appendRow({QStringLiteral("甲"), 633977501.05});
        DataGrid g;
        Spec qty = spec(QStringLiteral("qty"), QStringLiteral("数量"));
        qty.format = QStringLiteral("0.00");
        qty.footerSum = true;
        // 40 pixels is too narrow for "633977501.05", so the grid has to widen the column for the
        // sum.
        qty.width = 40;
        g.setColumns({spec(QStringLiteral("name"), QStringLiteral("名称")), qty});
        g.setDataSet(&ds);
        showAndWait(g);
        // The 6 pixels leave room for the cell's side margins.
        const auto fits = [&g] {
            return g.columnWidth(1) - 6 >= g.fontMetrics().horizontalAdvance(g.footerText(1));
        };
        QTRY_VERIFY(fits());
        const int width = g.columnWidth(1);
        // The sum becomes 9633977501.05, one digit longer, so the column must grow again beyond
        // its earlier width.
        ds.appendRow({QStringLiteral("乙"), 9000000000.0});
        QTRY_VERIFY(fits());
        QVERIFY(g.columnWidth(1) > width);
    }

    void totalRowsAndRoles()
    {
        DataSet ds;
        ds.setColumns({QStringLiteral("mark"), QStringLiteral("jsfs"), QStringLiteral("day"), QStringLiteral("amt"),
                       QStringLiteral("grp")});
        ds.appendRow({QStringLiteral("C01"), 1.0, QStringLiteral("2024-03-05 00:00:00"), 1234.5, QStringLiteral("a")});
        ds.appendRow({QStringLiteral("合  计"), 0, QDate(2024, 3, 6), 10, QStringLiteral("a")});
        ds.appendRow({QStringLiteral(" 合计"), 7, QVariant(), QVariant(), QStringLiteral("b")});
        DataGrid g;
        Spec mark = spec(QStringLiteral("mark"), QStringLiteral("工序号"));
        Spec jsfs = spec(QStringLiteral("jsfs"), QStringLiteral("结算方式"));
        jsfs.pickList = {{0, QStringLiteral("计件")}, {1, QStringLiteral("计时")}};
        Spec day = spec(QStringLiteral("day"), QStringLiteral("日期"));
        day.format = QStringLiteral("yyyy-MM-dd");
        Spec amt = spec(QStringLiteral("amt"), QStringLiteral("金额"));
        amt.format = QStringLiteral("#,##0.00");
        Spec grp = spec(QStringLiteral("grp"), QStringLiteral("组"));
        grp.hideRepeats = true;
        g.setColumns({mark, jsfs, day, amt, grp});
        g.setDataSet(&ds);
        // "MARK" matches the mark column regardless of case. "合  计" and " 合计" are both taken as
        // total rows while "C01" is not, so inner and leading spaces do not stop the match.
        g.setTotalMarker(QStringLiteral("MARK"));
        QAbstractItemModel* m = g.model();
        auto at = [m](int r, int c, int role) { return m->index(r, c).data(role); };

        QVERIFY(!at(0, 0, Qt::BackgroundRole).isValid());
        for (int r : {1, 2}) {
            // Total rows get a light green background with black text; an ordinary row has no
            // background role at all.
            QCOMPARE(at(r, 3, Qt::BackgroundRole).value<QBrush>().color(), QColor(204, 255, 204));
            QCOMPARE(at(r, 3, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
        }
        QVERIFY(g.isTotalRow(1));

        // The server's 1.0 matches pick-list code 1. EditRole keeps the raw number, and a value
        // missing from the list, 7, is shown as it is.
        QCOMPARE(at(0, 1, Qt::DisplayRole).toString(), QStringLiteral("计时"));   // 1.0 from the server is code 1
        QCOMPARE(at(0, 1, ExportRole).toString(), QStringLiteral("计时"));
        QCOMPARE(at(0, 1, Qt::EditRole).toDouble(), 1.0);
        QCOMPARE(at(1, 1, Qt::DisplayRole).toString(), QStringLiteral("计件"));
        QCOMPARE(at(2, 1, Qt::DisplayRole).toString(), QStringLiteral("7"));    // not in the list: shown as it is

        // A date arriving as text is shown through the format and exported as a real QDate; a null
        // date exports as null. Money exports as a Double, not the formatted text.
        QCOMPARE(at(0, 2, Qt::DisplayRole).toString(), QStringLiteral("2024-03-05"));
        QCOMPARE(at(0, 2, ExportRole).typeId(), QMetaType::QDate);
        QCOMPARE(at(0, 2, ExportRole).toDate(), QDate(2024, 3, 5));
        QVERIFY(at(2, 2, ExportRole).isNull());
        QCOMPARE(at(0, 3, Qt::DisplayRole).toString(), QStringLiteral("1,234.50"));
        QCOMPARE(at(0, 3, ExportRole).typeId(), QMetaType::Double);
        QCOMPARE(at(0, 3, ExportRole).toDouble(), 1234.5);
        QCOMPARE(at(0, 4, Qt::DisplayRole).toString(), QStringLiteral("a"));
        // hideRepeats blanks only the display of a value equal to the row above; the export still
        // carries it.
        QCOMPARE(at(1, 4, Qt::DisplayRole).toString(), QString());              // repeat hidden
        QCOMPARE(at(1, 4, ExportRole).toString(), QStringLiteral("a"));         // but exported
        QCOMPARE(m->headerData(1, Qt::Horizontal, FieldNameRole).toString(), QStringLiteral("jsfs"));
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("结算方式"));

        // Choosing a label in the pick-list editor stores its code.
        showAndWait(g);
        // The pick-list editor is a combo opened on the stored code's label, "计时"; choosing index
        // 0 stores code 0 once the commit arrives.
        ds.moveTo(0);
        g.setCurrentColumn(1);
        g.edit(g.currentIndex());
        auto* combo = g.findChild<QComboBox*>();
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), QStringLiteral("计时"));
        combo->setCurrentIndex(0);
        QTest::keyClick(combo, Qt::Key_Return);
        QTRY_COMPARE(ds.value(0, QStringLiteral("jsfs")).toInt(), 0);
    }

    // Cells are painted from kept glyph layouts: each cell's text lands where the style's own
    // item painting puts it (alignment, elision, total and selected rows).
    void cellsPaintedAsTheStylePaints()
    {
        DataSet ds;
        ds.setColumns({QStringLiteral("mark"), QStringLiteral("name"), QStringLiteral("amt")});
        ds.appendRow({QStringLiteral("C01"), QStringLiteral("齿轮轴组件"), 1234.5});
        ds.appendRow({QStringLiteral("C02"), QStringLiteral("一个很长很长的名称，列里放不下，要省略显示"), 7});
        ds.appendRow({QStringLiteral("合计"), QString(), 1241.5});
        ds.appendRow({QStringLiteral("C03"), QStringLiteral("Mixed 混排 text"), -0.25});
        DataGrid g;
        Spec amt = spec(QStringLiteral("amt"), QStringLiteral("金额"));
        amt.format = QStringLiteral("#,##0.00");
        g.setColumns({spec(QStringLiteral("mark"), QStringLiteral("编号")), spec(QStringLiteral("name"), QStringLiteral("名称")), amt});
        g.setDataSet(&ds);
        g.setTotalMarker(QStringLiteral("mark"));
        showAndWait(g);
        g.selectRow(3);

        // The reference is a plain QTableView over the same model with the same widths, heights,
        // selected row and no wrapping, so its default painting is the yardstick.
        QTableView ref;
        ref.setModel(g.model());
        ref.setWordWrap(false);
        ref.verticalHeader()->hide();
        ref.resize(g.size());
        for (int c = 0; c < 3; ++c)
            ref.setColumnWidth(c, g.columnWidth(c));
        for (int r = 0; r < ds.recordCount(); ++r)
            ref.setRowHeight(r, g.rowHeight(r));
        ref.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ref));
        ref.selectRow(3);
        // Cell rectangles must coincide before pixel boxes can be compared.
        QCOMPARE(ref.visualRect(ref.model()->index(3, 2)), g.visualRect(g.model()->index(3, 2)));

        const QImage mine = g.viewport()->grab().toImage(), theirs = ref.viewport()->grab().toImage();
        // The box of the pixels that differ from the cell's own background.
        const auto ink = [](const QImage& img, QRect cell) {
            // Shrinking the cell keeps the grid lines out. The top-left pixel inside is the
            // background, and a pixel counts as ink when its gray differs by more than 60: black
            // text (0) on the green total row (gray 229) counts.
            cell.adjust(1, 1, -2, -2);
            const QRgb back = img.pixel(cell.topLeft());
            QRect box;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if (qAbs(qGray(img.pixel(x, y)) - qGray(back)) > 60)
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        for (int r = 0; r < ds.recordCount(); ++r)
            for (int c = 0; c < 3; ++c) {
                const QRect cell = g.visualRect(g.model()->index(r, c));
                const QRect a = ink(mine, cell), b = ink(theirs, cell);
                const auto text = [](const QRect& x) { return QStringLiteral("(%1,%2 %3x%4)").arg(x.x()).arg(x.y()).arg(x.width()).arg(x.height()); };
                const QString where = QStringLiteral("row %1 column %2: %3 against %4").arg(r).arg(c).arg(text(a), text(b));
                // An empty cell, such as the total row's blank name, must be empty in both.
                // Non-empty boxes may differ by 2 pixels on each side to allow for antialiasing.
                QVERIFY2(a.isEmpty() == b.isEmpty(), qPrintable(where));
                QVERIFY2(qAbs(a.left() - b.left()) <= 2 && qAbs(a.right() - b.right()) <= 2 && qAbs(a.top() - b.top()) <= 2
                             && qAbs(a.bottom() - b.bottom()) <= 2,
                         qPrintable(where));
            }
    }

    void frozenFirstColumnAndButton()
    {
        DataSet ds;
        // 200 rows and five 200-pixel columns exceed the 640×360 window, so both scroll bars have
        // range.
        fillLines(ds, 200);
        DataGrid g;
        QList<Spec> cols = lineColumns();
        int clicks = 0;
        cols[1].onButton = [&clicks](DataGrid& grid) {
            ++clicks;
            grid.dataSet()->setValue(QStringLiteral("name"), QStringLiteral("选中"));
        };
        for (Spec& s : cols)
            s.width = 200;
        g.setColumns(cols);
        g.setDataSet(&ds);
        g.setFrozenFirstColumn(true);
        showAndWait(g);
        QTableView* frozen = nullptr;
        // The overlay for frozen columns is the only QTableView child other than the grid itself.
        for (QTableView* v : g.findChildren<QTableView*>())
            if (v != &g)
                frozen = v;
        QVERIFY(frozen && frozen->isVisible());
        QVERIFY(!frozen->isColumnHidden(0));
        QVERIFY(frozen->isColumnHidden(1));
        g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
        // The overlay follows the grid's vertical scrolling so its rows stay beside the grid's
        // rows.
        QCOMPARE(frozen->verticalScrollBar()->value(), g.verticalScrollBar()->value());
        // The last row is reachable above the footer strip.
        QVERIFY(g.visualRect(g.model()->index(199, 0)).bottom() <= g.viewport()->height());

        // Record 8 is current; clickButton(1) runs column 1's onButton with the grid, which writes
        // to that record and makes column 1 current.
        ds.moveTo(7);
        g.clickButton(1);
        QCOMPARE(clicks, 1);
        QCOMPARE(ds.asString(QStringLiteral("name")), QStringLiteral("选中"));
        QCOMPARE(g.currentColumn(), 1);

        // Two frozen columns: the overlay shows both and is as wide as they are.
        g.setFrozenColumns(2);
        QVERIFY(!frozen->isColumnHidden(1));
        QVERIFY(frozen->isColumnHidden(2));
        QCOMPARE(frozen->width(), 400);
        g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
        QCOMPARE(frozen->x(), g.viewport()->x());
    }

    void fieldBindingBothWays()
    {
        DataSet ds;
        ds.setColumns({QStringLiteral("name"), QStringLiteral("qty"), QStringLiteral("day"), QStringLiteral("whf"),
                       QStringLiteral("jsfs"), QStringLiteral("price")});
        ds.appendRow({QStringLiteral("甲"), 2.5, QDate(2024, 3, 5), 1, 1, 3});
        ds.appendRow({QStringLiteral("乙"), 4, QVariant(), 0, 0, QVariant()});
        QWidget form;
        auto* name = new QLineEdit(&form);
        auto* qty = new QDoubleSpinBox(&form);
        auto* day = new QDateEdit(&form);
        auto* whf = new QCheckBox(&form);
        auto* jsfs = new QComboBox(&form);
        jsfs->addItem(QStringLiteral("计件"), 0);
        jsfs->addItem(QStringLiteral("计时"), 1);
        auto* price = new QLineEdit(&form);
        FieldBinding b(&ds);
        b.bind(name, QStringLiteral("NAME"));
        b.bind(qty, QStringLiteral("qty"));
        b.bind(day, QStringLiteral("day"));
        b.bind(whf, QStringLiteral("whf"));
        // ByCode matches the field value against each item's data, so 1 selects "计时"; the "0.00"
        // format shows price 3 as "3.00".
        b.bind(jsfs, QStringLiteral("jsfs"), FieldBinding::ByCode);
        b.bind(price, QStringLiteral("price"), QStringLiteral("0.00"));

        QCOMPARE(name->text(), QStringLiteral("甲"));
        QCOMPARE(qty->value(), 2.5);
        QCOMPARE(day->date(), QDate(2024, 3, 5));
        QVERIFY(whf->isChecked());
        QCOMPARE(jsfs->currentText(), QStringLiteral("计时"));
        QCOMPARE(price->text(), QStringLiteral("3.00"));

        // The keys are added after "甲", and the first one puts the data set into Edit. Each widget
        // change reaches the field at once, without a post.
        QTest::keyClicks(name, QStringLiteral("B2"));
        QCOMPARE(ds.state(), DataSet::Edit);
        QCOMPARE(ds.asString(QStringLiteral("name")), QStringLiteral("甲B2"));
        jsfs->setCurrentIndex(0);
        QCOMPARE(ds.value(QStringLiteral("jsfs")).toInt(), 0);
        whf->setChecked(false);
        QCOMPARE(ds.value(QStringLiteral("whf")).toInt(), 0);
        price->selectAll();
        QTest::keyClicks(price, QStringLiteral("12.5"));
        QCOMPARE(ds.value(QStringLiteral("price")).toDouble(), 12.5);

        // The values still being edited on row 0 are kept. The second row's null date shows as the
        // editor's minimum date-time, and its null price as empty text.
        ds.next();   // posts, then shows the second row
        QCOMPARE(ds.value(0, QStringLiteral("name")).toString(), QStringLiteral("甲B2"));
        QCOMPARE(name->text(), QStringLiteral("乙"));
        QCOMPARE(day->dateTime(), day->minimumDateTime());   // no date: blank
        QCOMPARE(price->text(), QString());
        // The date written to the field is undone by cancel, which sets the field back to null and
        // blanks the editor again.
        day->setDate(QDate(2024, 4, 1));
        QCOMPARE(ds.asDate(QStringLiteral("day")), QDate(2024, 4, 1));
        ds.cancel();
        QCOMPARE(day->dateTime(), day->minimumDateTime());
        QVERIFY(ds.value(QStringLiteral("day")).isNull());

        // With the data set closed, typing into a bound widget emits refused once.
        ds.close();
        QSignalSpy refused(&b, &FieldBinding::refused);
        QTest::keyClicks(name, QStringLiteral("x"));
        QCOMPARE(refused.count(), 1);
    }

    void enterMovesFocus()
    {
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* a = new QLineEdit(&form);
        auto* b = new QLineEdit(&form);
        auto* memo = new QPlainTextEdit(&form);
        auto* c = new QLineEdit(&form);
        lay->addWidget(a);
        lay->addWidget(b);
        lay->addWidget(memo);
        lay->addWidget(c);
        // Installing twice must act like once; a doubled filter would move focus two fields per
        // Enter.
        installEnterMovesNext(&form);
        installEnterMovesNext(&form);   // once is enough; twice must not skip two fields
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The line edit still emits returnPressed; the move to the next field comes in addition.
        QSignalSpy returned(a, &QLineEdit::returnPressed);
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(returned.count(), 1);
        QCOMPARE(QApplication::focusWidget(), b);
        // Keypad Enter moves focus like Return.
        QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), memo);
        QTest::keyClick(memo, Qt::Key_Return);   // a memo keeps its own Enter
        QCOMPARE(QApplication::focusWidget(), memo);
        QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));
    }
};

// Builds the application object and runs each private slot in order.
QTEST_MAIN(TstDataGrid)
#include "tst_datagrid.moc"
