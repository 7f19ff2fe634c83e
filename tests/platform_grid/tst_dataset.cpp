/*
 * Exercises the DataSet grid: loading from a database through both backends, column storage that
 * returns each cell as stored, text and predicate filters, sorting, master-detail links, edit
 * states with their hooks, calculated and lookup fields, and the signals views follow. The three
 * helpers are shared by the slots. fill builds a five-row fixture mixing kinds and nulls, column
 * reads one field of the visible rows in their current order, and refuse vetoes a post or delete
 * by throwing. Each slot builds its own DataSet, and the database slots open their own
 * test::TestDb, so no state carries between cases.
 */
#include "platform/core/columnstore.h"
#include "platform/core/dataset.h"
#include "platform/core/db.h"
#include "platform/core/error.h"
#include "support/testdb.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pm;

namespace {

// name, qty, price, day, code
void fill(DataSet& ds)
{
    ds.setColumns({QStringLiteral("name"), QStringLiteral("qty"), QStringLiteral("price"), QStringLiteral("day"),
                   QStringLiteral("code")});
    ds.appendRow({QStringLiteral("O'Brien 车床"), 10, 2.5, QDate(2024, 1, 2), 0});
    ds.appendRow({QStringLiteral("50% off"), 2, 1.25, QDate(2023, 12, 31), 1});
    // The only null qty and null day; sorts put this row first ascending and last descending, and
    // sums count it as 0.
    ds.appendRow({QStringLiteral("5050"), QVariant(), 4.0, QVariant(), 1});
    // qty 1.5 is the one non-integer quantity, matched by the "1.5" text filter on qty.
    ds.appendRow({QStringLiteral("abc"), 1.5, 3.0, QDate(2024, 3, 1), 0});
    ds.appendRow({QStringLiteral("ABC"), 2, 0.5, QDate(2024, 1, 2), 2});
}

// recordCount counts only visible rows, so the list reflects the active filter and sort.
QStringList column(const DataSet& ds, const QString& field)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << displayText(ds.value(r, field));
    return out;
}

// Assigned to beforePost or beforeDelete, it makes post and remove throw while the row stays put.
void refuse(DataSet&) { throw Error(QStringLiteral("保存失败")); }

} // namespace

class TstDataSet : public QObject {
    Q_OBJECT
private slots:
    // Both backends: names in any case, numbers without float noise, dates, binds, reopen.
    void openFromDatabase()
    {
        test::TestDb t;
        Db& db = t.db();
        const QString ins = QStringLiteral("insert into JC_WHDEINFO (sub_fid, sub_rybh, sub_jqgz, sub_djrq) values (?,?,?,?)");
        // Two rows with sub_fid 1 and one with sub_fid 2 whose date is null.
        db.exec(ins, {1, QStringLiteral("W01"), 0.1, QDate(2024, 3, 5)});
        db.exec(ins, {1, QStringLiteral("W02"), 12.25, QDate(2023, 11, 30)});
        db.exec(ins, {2, QStringLiteral("W03"), 3, QVariant()});

        DataSet ds;
        // Mixed-case column names plus a computed column; the bound 1 selects W01 and W02 in
        // autoid order.
        const int n = ds.open(db, QStringLiteral("select autoid, SUB_FID, sub_rybh, sub_jqgz + 0.2 as total, sub_djrq "
                                                 "from JC_WHDEINFO where sub_fid = ? order by autoid"), {1});
        QCOMPARE(n, 2);
        QVERIFY(ds.isOpen());
        // recNo is 1-based: an open set with rows starts on the first row, while moveTo elsewhere
        // takes 0-based indexes.
        QCOMPARE(ds.recNo(), 1);
        // Field lookup ignores case, so every spelling finds its column whatever case the
        // statement used.
        for (const char* name : {"SUB_RYBH", "sub_rybh", "Sub_Fid", "TOTAL"})
            QVERIFY2(ds.fieldIndex(QString::fromLatin1(name)) >= 0, name);
        QCOMPARE(ds.asString(QStringLiteral("SUB_RYBH")), QStringLiteral("W01"));
        QCOMPARE(ds.asDouble(QStringLiteral("total")), 0.3);            // 0.1 + 0.2 without the binary tail
        QCOMPARE(ds.value(QStringLiteral("total")).toDouble(), 0.3);
        QCOMPARE(ds.asDate(QStringLiteral("sub_djrq")), QDate(2024, 3, 5));
        QCOMPARE(ds.asInt(QStringLiteral("sub_fid")), 1);
        // 12.75 = (0.1 + 0.2) + (12.25 + 0.2) = 0.3 + 12.45.
        QCOMPARE(ds.sum(QStringLiteral("TOTAL")), 12.75);

        // 2023-11-30 sorts before 2024-03-05, so W02 comes first.
        ds.setSort(QStringLiteral("SUB_DJRQ ASC"));
        QCOMPARE(column(ds, QStringLiteral("sub_rybh")), (QStringList{QStringLiteral("W02"), QStringLiteral("W01")}));

        // New binds take effect only on reopen, which reruns the statement and returns the new
        // count; only W03 has sub_fid 2.
        ds.setParams({2});
        QCOMPARE(ds.reopen(), 1);
        QCOMPARE(ds.asString(QStringLiteral("sub_rybh")), QStringLiteral("W03"));
        QVERIFY(ds.value(QStringLiteral("sub_djrq")).isNull());
        QCOMPARE(ds.sortText(), QStringLiteral("SUB_DJRQ ASC"));         // kept across reopen

        // Reading an unknown field throws; in navigationFlags, by contrast, a known field read on
        // an empty set gives null.
        QVERIFY_THROWS_EXCEPTION(Error, ds.value(QStringLiteral("no_such_field")));
        try {
            // A failing open throws an Error with the error prefix and leaves the set closed and
            // empty rather than holding the previous result.
            ds.open(db, QStringLiteral("select nothing from no_such_table"));
            QFAIL("a bad statement must throw");
        } catch (const Error& e) {
            QVERIFY(e.text().startsWith(QStringLiteral("错误:")));
        }
        QVERIFY(!ds.isOpen());
        QCOMPARE(ds.recordCount(), 0);
        QCOMPARE(ds.recNo(), 0);
    }

    // Rows are stored by column: whatever kinds one column mixes, each cell reads back as the
    // value that went in, type and nullness included, also after edits change its kind.
    void cellsReadBackAsStored()
    {
        const QDateTime local(QDate(2024, 5, 6), QTime(7, 8, 9));
        // Every kind one column may meet: typed nulls of string, date and double, an empty
        // non-null string, one instant as local and UTC time, a time with milliseconds, and
        // -0.125.
        const QVariantList cells{qlonglong(7), 2.5, QStringLiteral("车床"), QStringLiteral("车床"), QString(""),
                                 QVariant(QMetaType(QMetaType::QString)), QDate(2024, 1, 2),
                                 QVariant(QMetaType(QMetaType::QDate)), local, local.toUTC(),
                                 QDateTime(QDate(1965, 3, 1), QTime(23, 59, 59, 999)), true, 42,
                                 QByteArray("xy"), QVariant(), QVariant(QMetaType(QMetaType::Double)), -0.125};
        DataSet ds;
        ds.setColumns({QStringLiteral("mixed"), QStringLiteral("same")});
        for (const QVariant& v : cells)
            ds.appendRow({v, v});
        QCOMPARE(ds.recordCount(), int(cells.size()));
        const auto check = [&](int row, const QVariant& v) {
            const QVariant got = ds.value(row, QStringLiteral("mixed"));
            // Type id, nullness and equality must all agree, so a typed null coming back as an
            // invalid variant fails, as does an int coming back as a double.
            QVERIFY2(got.typeId() == v.typeId() && got.isNull() == v.isNull() && got == v,
                     qPrintable(QStringLiteral("row %1: %2").arg(row).arg(displayText(v))));
        };
        for (int r = 0; r < int(cells.size()); ++r)
            check(r, cells[r]);

        // A number column given a text, a date and a null, then put back by cancel.
        DataSet nums;
        nums.setColumns({QStringLiteral("qty")});
        // Rows hold 0.5, 1.5 and 2.5; row 1 is the one edited in each round.
        for (int k = 0; k < 3; ++k)
            nums.appendRow({double(k) + 0.5});
        for (const QVariant& v : {QVariant(QStringLiteral("十")), QVariant(QDate(2024, 2, 3)), QVariant()}) {
            nums.moveTo(1);
            // setValue on a browsed row enters Edit by itself, so the number column briefly holds
            // a foreign kind.
            nums.setValue(QStringLiteral("qty"), v);
            QCOMPARE(nums.value(1, QStringLiteral("qty")), v);
            QCOMPARE(nums.value(1, QStringLiteral("qty")).typeId(), v.typeId());
            // Cancel must restore the value and its double type, or the next round and the final
            // sum would differ.
            nums.cancel();
            QCOMPARE(nums.value(1, QStringLiteral("qty")), QVariant(1.5));
        }
        // 0.5 + 1.5 + 2.5 = 4.5: nothing of the text, date or null remains.
        QCOMPARE(nums.sum(QStringLiteral("qty")), 4.5);
    }

    // A long result: every cell of every kind reads back after loading (across the places where
    // the storage grows, in a column of different texts that stops sharing them, and in one of
    // 3,000 long texts that keeps sharing them), and edits and sorting still reach the last rows.
    void longResultReadsBackEveryCell()
    {
        test::TestDb t;
        const int n = 20000;
        DataSet ds;
        // t has seven different texts plus nulls, u has distinct texts up to k = 15000 and then
        // one repeated text, and v has 3000 long texts reused across 20000 rows.
        QCOMPARE(ds.open(t.db(), QStringLiteral("with recursive s(k) as (select 1 union all select k + 1 from s where k < ?) "
                                                "select k, k * 0.1 as r, case when k % 3 = 0 then null else 'B' || (k % 7) end as t, "
                                                "case when k > 15000 then 'R' else 'U' || k end as u, "
                                                "'零件' || (k * 7919 % 3000) || '号规格说明' as v from s order by k"),
                         {n}),
                 n);
        for (int r = 0; r < n; ++r) {
            const int k = r + 1;
            // The stored r must equal k * 0.1 rounded by roundTo to 8 places, not the raw product.
            if (ds.value(r, QStringLiteral("k")).toInt() != k || ds.value(r, QStringLiteral("r")).toDouble() != roundTo(k * 0.1, 8)
                || ds.value(r, QStringLiteral("t")).isNull() != (k % 3 == 0)
                || (k % 3 && ds.value(r, QStringLiteral("t")).toString() != QStringLiteral("B%1").arg(k % 7))
                || ds.value(r, QStringLiteral("u")).toString() != (k > 15000 ? QStringLiteral("R") : QStringLiteral("U%1").arg(k))
                || ds.value(r, QStringLiteral("v")).toString() != QStringLiteral("零件%1号规格说明").arg(k * 7919 % 3000))
                QFAIL(qPrintable(QStringLiteral("row %1 reads back wrong").arg(r)));
        }
        // Changes the last loaded row; the append then adds row n after it.
        ds.last();
        ds.edit();
        ds.setValue(QStringLiteral("t"), QStringLiteral("新"));
        ds.post();
        ds.appendRow({n + 1, 0.5, QStringLiteral("B1"), QStringLiteral("U"), QStringLiteral("零件1号规格说明")});
        QCOMPARE(ds.value(n - 1, QStringLiteral("t")).toString(), QStringLiteral("新"));
        QCOMPARE(ds.value(n, QStringLiteral("k")).toInt(), n + 1);
        // Descending on k puts the appended k = n + 1 at index 0 and the edited k = n at index 1.
        ds.setSort(QStringLiteral("k DESC"));
        QCOMPARE(ds.value(0, QStringLiteral("k")).toInt(), n + 1);
        QCOMPARE(ds.value(1, QStringLiteral("t")).toString(), QStringLiteral("新"));
        // 1 + 2 + … + 20001 = 20001 * 20002 / 2 = 200030001, so the edit, append and sort lost no
        // row.
        QCOMPARE(ds.sum(QStringLiteral("k")), double(n + 1) * (n + 2) / 2);
    }

    // Rows are read past the driver's variants (SQLite's from the statement, PostgreSQL's from
    // each row's texts): every cell comes out as the driver's own reading gives it (kinds, nulls
    // of each type, shared and unshared texts, forms left to the driver), and a statement that
    // fails part-way throws instead of passing its first rows off as the whole result.
    void loadedAsTheDriverReadsThem()
    {
        test::TestDb t;
        Db& db = t.db();
        // SQLite mixes kinds within column m, while PostgreSQL adds one column per type, with
        // nulls spread by different moduli.
        const bool lite = db.backend() == Backend::SQLite;
        const QString sql = QStringLiteral(
            "with recursive s(k) as (select 1 union all select k + 1 from s where k < 9000) "
            "select k, k * 0.25 - 3 as r, case when k % 5 = 0 then null else '车床' || (k % 11) end as t, "
            "'U' || k as u, '' as e, %1 as m from s order by k")
            .arg(lite ? QStringLiteral("case k % 4 when 0 then k when 1 then k * 0.5 when 2 then 'x' || k "
                                       "else (case when k % 8 = 3 then x'00ff' end) end")
                      : QStringLiteral("case when k % 3 = 0 then null else cast(k as text) end as tx, cast(k as bigint) * 3 as b8, "
                                       "cast(k as double precision) / 3 as f8, k % 2 = 0 as bo, cast('ab' as char(4)) as ch, "
                                       "case when k % 7 = 0 then null else date '2023-12-31' + k end as d, "
                                       "cast(null as numeric) as nn, case when k % 9 = 0 then null else k end as ni, "
                                       "case when k % 13 = 0 then null else timestamp '2024-01-01 10:00:00' + k * interval '1 minute' "
                                       "+ (k % 4) * interval '250 millisecond' + (k % 11 / 10) * interval '1 microsecond' end as ts, "
                                       "case when k % 5 = 0 then 'NaN'::numeric else k * 1.5 end"));
        QStringList names[2];
        std::vector<ColumnStore> cols[2];
        int rows[2];
        for (int way = 0; way < 2; ++way)
            rows[way] = db.loadColumns(sql, {}, &names[way], &cols[way], way == 0);
        QCOMPARE(rows[0], 9000);
        QCOMPARE(rows[1], 9000);
        QCOMPARE(names[0], names[1]);
        for (size_t c = 0; c < cols[0].size(); ++c)
            for (int r = 0; r < rows[0]; ++r) {
                const QVariant a = cols[0][c].at(r), b = cols[1][c].at(r);
                // NaN never equals itself, so Double NaN on both sides counts as a match;
                // otherwise type, nullness and value must agree.
                const bool nans = a.typeId() == QMetaType::Double && std::isnan(a.toDouble()) && std::isnan(b.toDouble());
                if (a.typeId() != b.typeId() || a.isNull() != b.isNull() || (a != b && !nans))
                    QFAIL(qPrintable(QStringLiteral("%1 row %2: %3 against %4").arg(names[0][int(c)]).arg(r)
                                         .arg(displayText(a), displayText(b))));
            }

        // Fails only at k = 4000, after 3999 good rows: in SQLite the abs argument reaches
        // -9223372036854775808, whose abs overflows 64 bits, and in PostgreSQL the division is 1 /
        // 0.
        const QString failing = QStringLiteral(
            "with recursive s(k) as (select 1 union all select k + 1 from s where k < 5000) "
            "select k, case when k = 4000 then %1 else k end as v from s")
            .arg(lite ? QStringLiteral("abs(-9223372036854775807 - (k - 3999))") : QStringLiteral("1 / (k - 4000)"));
        // Both load ways must throw with the error prefix instead of returning the rows read
        // before the failure.
        for (bool direct : {true, false}) {
            QStringList n;
            std::vector<ColumnStore> c;
            QVERIFY(test::errorOf([&] { db.loadColumns(failing, {}, &n, &c, direct); }).startsWith(QStringLiteral("错误:")));
        }
        DataSet ds;
        // open hits the same failure and keeps no partial rows.
        QVERIFY(test::errorOf([&] { ds.open(db, failing); }).startsWith(QStringLiteral("错误:")));
        QCOMPARE(ds.recordCount(), 0);
    }

    // The detail reruns its statement, binding the master's current ID, whenever the master's
    // current row changes.
    void masterDetailReopensOnScroll()
    {
        test::TestDb t;
        Db& db = t.db();
        // Warehouse 3 has no detail rows, so scrolling to it must empty the detail.
        for (const QVariantList& r : {QVariantList{1, QStringLiteral("01"), QStringLiteral("原料库")},
                                      QVariantList{2, QStringLiteral("02"), QStringLiteral("成品库")},
                                      QVariantList{3, QStringLiteral("03"), QStringLiteral("空库")}})
            db.exec(QStringLiteral("insert into JC_CKINFO (ID, CK_NO, CK_MC) values (?,?,?)"), r);
        const QString ins = QStringLiteral("insert into JC_WHDEINFO (sub_fid, sub_rybh) values (?,?)");
        db.exec(ins, {1, QStringLiteral("A")});
        db.exec(ins, {1, QStringLiteral("B")});
        db.exec(ins, {2, QStringLiteral("C")});

        DataSet master, detail;
        master.open(db, QStringLiteral("select * from JC_CKINFO order by ID"));
        // Bound to -1 so nothing matches until the link supplies a real ID.
        detail.open(db, QStringLiteral("select * from JC_WHDEINFO where sub_fid = ? order by sub_rybh"), {-1});
        QCOMPARE(detail.recordCount(), 0);
        // Linking reopens at once with the master's current ID, 1, giving A and B.
        detail.setMasterLink(&master, QStringLiteral("ID"));
        QCOMPARE(column(detail, QStringLiteral("SUB_RYBH")), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        master.next();
        QCOMPARE(column(detail, QStringLiteral("sub_rybh")), QStringList{QStringLiteral("C")});
        master.last();
        QCOMPARE(detail.recordCount(), 0);
        // Reopening the master returns it to its first row, ID 1, and the detail follows.
        master.reopen();   // back on the first sheet
        QCOMPARE(detail.recordCount(), 2);
        master.setFilterEquals(QStringLiteral("ck_mc"), QStringLiteral("没有"));
        QCOMPARE(detail.recordCount(), 0);   // no master row: the bound value is null
    }

    // setMasterFilter rereads nothing: it hides detail rows whose sub_fid differs from the
    // master's current id, with both names matched regardless of case.
    void masterFilterInMemory()
    {
        DataSet master, detail;
        master.setColumns({QStringLiteral("ID")});
        master.appendRow({1});
        master.appendRow({2});
        detail.setColumns({QStringLiteral("SUB_FID"), QStringLiteral("x")});
        detail.appendRow({1, QStringLiteral("a")});
        detail.appendRow({2, QStringLiteral("b")});
        detail.appendRow({1, QStringLiteral("c")});
        detail.setMasterFilter(&master, QStringLiteral("id"), QStringLiteral("sub_fid"));
        QCOMPARE(column(detail, QStringLiteral("x")), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        master.next();
        QCOMPARE(column(detail, QStringLiteral("x")), QStringList{QStringLiteral("b")});
        // Dropping the link shows all three rows again.
        detail.clearMasterLink();
        QCOMPARE(detail.recordCount(), 3);
    }

    // names lists the rows expected to be visible after the call, and accepted is its return
    // value; each case starts with the abc filter on.
    void filterContainsMatchesLiterally_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("accepted");
        const QStringList all{QStringLiteral("O'Brien 车床"), QStringLiteral("50% off"), QStringLiteral("5050"),
                              QStringLiteral("abc"), QStringLiteral("ABC")};
        // Case is ignored, so 'b finds O'Brien.
        QTest::newRow("a quote") << QStringList{QStringLiteral("name")} << QStringLiteral("'b") << QStringList{all[0]} << true;
        QTest::newRow("a percent sign is no wildcard") << QStringList{QStringLiteral("NAME")} << QStringLiteral("0%")
                                                       << QStringList{all[1]} << true;
        // b_ would match abc if _ were a wildcard; it matches nothing.
        QTest::newRow("an underscore is no wildcard") << QStringList{QStringLiteral("name")} << QStringLiteral("b_")
                                                      << QStringList{} << true;
        QTest::newRow("case ignored") << QStringList{QStringLiteral("name")} << QStringLiteral("aBc")
                                      << QStringList{all[3], all[4]} << true;
        QTest::newRow("Chinese") << QStringList{QStringLiteral("name")} << QStringLiteral("车床") << QStringList{all[0]} << true;
        // 1.5 occurs only in abc's qty; a row passes when any listed field contains the text.
        QTest::newRow("any of two fields") << QStringList{QStringLiteral("name"), QStringLiteral("qty")}
                                           << QStringLiteral("1.5") << QStringList{all[3]} << true;
        // A null text removes the filter, so all five rows show.
        QTest::newRow("empty text clears") << QStringList{QStringLiteral("name")} << QString() << all << true;
        // An unknown field makes the call return false and keeps the earlier abc filter.
        QTest::newRow("unknown field leaves the filter") << QStringList{QStringLiteral("nope")} << QStringLiteral("x")
                                                        << QStringList{all[3], all[4]} << false;
    }
    void filterContainsMatchesLiterally()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(bool, accepted);
        DataSet ds;
        fill(ds);
        ds.setFilterContains(QStringLiteral("name"), QStringLiteral("abc"));   // a filter already on
        QCOMPARE(ds.setFilterContains(fields, text), accepted);
        QCOMPARE(column(ds, QStringLiteral("name")), names);
        // With no visible rows recNo is 0; otherwise the current row must be a visible one, not a
        // hidden one.
        if (names.isEmpty())
            QCOMPARE(ds.recNo(), 0);
        else
            QVERIFY(names.contains(ds.asString(QStringLiteral("name"))));   // the current row is a visible one
    }

    // A text filter matches each text of a column once: rows loaded anew under it are matched
    // by their own texts, not by what the earlier load held at the same place.
    void filterContainsFollowsANewLoad()
    {
        DataSet ds;
        fill(ds);
        QVERIFY(ds.setFilterContains(QStringLiteral("name"), QStringLiteral("abc")));
        QCOMPARE(ds.recordCount(), 2);
        // Columns and rows are replaced while the name filter stays on; each new row must be
        // judged by its own name.
        ds.setColumns({QStringLiteral("name"), QStringLiteral("qty")});
        for (const char* name : {"xABCx", "q", "r", "s", "abc"})
            ds.appendRow({QString::fromLatin1(name), 1});
        // xABCx contains abc ignoring case; q, r and s don't.
        QCOMPARE(column(ds, QStringLiteral("name")), (QStringList{QStringLiteral("xABCx"), QStringLiteral("abc")}));
    }

    void filterKeepsCurrentRowAndSumsVisibleRows()
    {
        DataSet ds;
        fill(ds);
        ds.moveTo(3);   // abc
        // The predicate gets the set and the row index; code 0 keeps O'Brien and abc.
        ds.setFilter([](const DataSet& d, int row) { return d.value(row, QStringLiteral("code")).toInt() == 0; });
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(ds.asString(QStringLiteral("name")), QStringLiteral("abc"));
        // Sums cover visible rows only: 10 + 1.5 = 11.5.
        QCOMPARE(ds.sum(QStringLiteral("qty")), 11.5);
        ds.clearFilter();
        QCOMPARE(ds.recordCount(), 5);
        QCOMPARE(ds.asString(QStringLiteral("name")), QStringLiteral("abc"));
        // 10 + 2 + 0 + 1.5 + 2 = 15.5.
        QCOMPARE(ds.sum(QStringLiteral("qty")), 15.5);   // the null counts as 0
        // The text 1 matches the int codes, keeping the two code 1 rows.
        QVERIFY(ds.setFilterEquals(QStringLiteral("code"), QStringLiteral("1")));
        QCOMPARE(column(ds, QStringLiteral("name")), (QStringList{QStringLiteral("50% off"), QStringLiteral("5050")}));
    }

    void sortOrders_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("names");
        const QString a = QStringLiteral("O'Brien 车床"), b = QStringLiteral("50% off"), c = QStringLiteral("5050"),
                      d = QStringLiteral("abc"), e = QStringLiteral("ABC");
        // qty ASC: null, 1.5, 2, 2, 10; the two 2s keep load order, so 50% off comes before ABC.
        QTest::newRow("numbers, nulls first") << QStringLiteral("qty ASC") << QStringList{c, d, b, e, a};
        // Descending reverses the values but not the ties: 50% off still precedes ABC, and the
        // null goes last.
        QTest::newRow("numbers descending, nulls last") << QStringLiteral("QTY desc") << QStringList{a, b, e, d, c};
        // The null day comes first; O'Brien and ABC share 2024-01-02 and stay in load order.
        QTest::newRow("dates, stable on equal days") << QStringLiteral("day ASC") << QStringList{c, b, a, e, d};
        QTest::newRow("dates descending") << QStringLiteral("day DESC") << QStringList{d, a, e, b, c};
        // Code 0 by price 3.0 then 2.5, code 1 by 4.0 then 1.25, then the one code 2 row.
        QTest::newRow("two keys") << QStringLiteral("code ASC, price DESC") << QStringList{d, a, c, b, e};
        // An empty sort text restores load order.
        QTest::newRow("load order") << QString() << QStringList{a, b, c, d, e};
    }
    void sortOrders()
    {
        QFETCH(QString, sort);
        QFETCH(QStringList, names);
        DataSet ds;
        fill(ds);
        // 5050 is current before sorting; afterwards recNo must be its 1-based position in the new
        // order.
        ds.moveTo(2);
        ds.setSort(sort);
        QCOMPARE(column(ds, QStringLiteral("name")), names);
        QCOMPARE(ds.asString(QStringLiteral("name")), QStringLiteral("5050"));   // same record stays current
        QCOMPARE(ds.recNo(), names.indexOf(QStringLiteral("5050")) + 1);
    }

    void sortOnUnknownFieldThrowsAndKeepsOrder()
    {
        DataSet ds;
        fill(ds);
        ds.setSort(QStringLiteral("qty DESC"));
        // Neither an unknown field nor text beyond a field and a direction is accepted; both
        // throw.
        QVERIFY_THROWS_EXCEPTION(Error, ds.setSort(QStringLiteral("nope ASC")));
        QVERIFY_THROWS_EXCEPTION(Error, ds.setSort(QStringLiteral("qty; drop table x")));
        // The earlier sort and the current row are left untouched.
        QCOMPARE(ds.sortText(), QStringLiteral("qty DESC"));
        QCOMPARE(ds.asString(QStringLiteral("name")), QStringLiteral("O'Brien 车床"));
    }

    void refusedPostKeepsTheRow()
    {
        DataSet ds;
        fill(ds);
        ds.beforePost = refuse;
        ds.append();
        ds.setValue(QStringLiteral("NAME"), QStringLiteral("新行"));
        // After the refusal the set stays in Insert, holding the typed value, and the pending row
        // counts as the sixth.
        QVERIFY_THROWS_EXCEPTION(Error, ds.post());
        QCOMPARE(ds.state(), DataSet::Insert);
        QCOMPARE(ds.recordCount(), 6);
        QCOMPARE(ds.asString(QStringLiteral("name")), QStringLiteral("新行"));

        // Leaving a pending row posts it first, so the refusal also blocks the move.
        QVERIFY_THROWS_EXCEPTION(Error, ds.moveTo(0));   // leaving posts first: refused, no move
        QCOMPARE(ds.recNo(), 6);
        QCOMPARE(ds.state(), DataSet::Insert);

        ds.beforePost = nullptr;
        int posted = 0;
        ds.afterPost = [&](DataSet&) { ++posted; };
        // With the hook cleared, the same move posts, calls afterPost once, returns to Browse and
        // stores the row at index 5.
        ds.moveTo(0);
        QCOMPARE(posted, 1);
        QCOMPARE(ds.state(), DataSet::Browse);
        QCOMPARE(ds.value(5, QStringLiteral("name")).toString(), QStringLiteral("新行"));

        // An edit refused, then cancelled, gives back the old value.
        ds.beforePost = refuse;
        // O'Brien is now current; setValue puts it in Edit without a call to edit.
        ds.setValue(QStringLiteral("qty"), 99);
        QCOMPARE(ds.state(), DataSet::Edit);
        QVERIFY_THROWS_EXCEPTION(Error, ds.post());
        QCOMPARE(ds.asInt(QStringLiteral("qty")), 99);
        ds.cancel();
        // Cancel after a refused post restores the qty of 10 from before the edit.
        QCOMPARE(ds.asInt(QStringLiteral("qty")), 10);
        QCOMPARE(ds.state(), DataSet::Browse);
    }

    void refusedDeleteKeepsTheRow()
    {
        DataSet ds;
        fill(ds);
        ds.moveTo(1);
        ds.beforeDelete = refuse;
        QVERIFY_THROWS_EXCEPTION(Error, ds.remove());
        QCOMPARE(ds.recordCount(), 5);
        QCOMPARE(ds.asString(QStringLiteral("name")), QStringLiteral("50% off"));
        ds.beforeDelete = nullptr;
        // Removing moves to the row that followed, 5050.
        ds.remove();
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(ds.asString(QStringLiteral("name")), QStringLiteral("5050"));   // the next row
        ds.last();
        // Removing the last row moves back to the new last row, abc.
        ds.remove();
        QCOMPARE(ds.asString(QStringLiteral("name")), QStringLiteral("abc"));
    }

    void newRowsDefaultsAndUntouchedRows()
    {
        DataSet ds;
        fill(ds);
        // onNewRecord fills defaults on every new row; afterScroll counts each move of the current
        // row.
        ds.onNewRecord = [](DataSet& d) { d.setValue(QStringLiteral("code"), 7); };
        int scrolls = 0;
        ds.afterScroll = [&](DataSet&) { ++scrolls; };
        ds.moveTo(1);
        // insert places the new row at current index 1, so it becomes recNo 2 and the old row
        // moves down.
        ds.insert();   // before the current row
        QCOMPARE(ds.recNo(), 2);
        QCOMPARE(ds.asInt(QStringLiteral("code")), 7);
        QCOMPARE(ds.state(), DataSet::Insert);
        // Counting the inserted row, index 3 is 5050; the new row held only its default, so it is
        // dropped and 5050 stays current in a five-row set.
        ds.moveTo(3);   // a row holding only defaults is dropped, not stored
        QCOMPARE(ds.recordCount(), 5);
        QCOMPARE(ds.asString(QStringLiteral("name")), QStringLiteral("5050"));   // the row clicked
        QVERIFY(scrolls >= 3);

        // A row given a value is kept: first() posts it at index 2, ahead of 5050.
        ds.insert();
        ds.setValue(QStringLiteral("name"), QStringLiteral("kept"));
        ds.first();
        QCOMPARE(column(ds, QStringLiteral("name")).mid(1, 3),
                 (QStringList{QStringLiteral("50% off"), QStringLiteral("kept"), QStringLiteral("5050")}));

        DataSet empty;
        empty.setColumns({QStringLiteral("a")});
        // Field names ignore case here too.
        empty.setValue(QStringLiteral("A"), 1);   // typing into an empty set starts a row
        QCOMPARE(empty.state(), DataSet::Insert);
        QCOMPARE(empty.recordCount(), 1);
    }

    void navigationFlags()
    {
        DataSet ds;
        fill(ds);
        QStringList seen;
        // next on the last row sets eof without moving past it, so recNo ends at 5.
        for (ds.first(); !ds.eof(); ds.next())
            seen << ds.asString(QStringLiteral("name"));
        QCOMPARE(seen, column(ds, QStringLiteral("name")));
        QCOMPARE(ds.recNo(), 5);
        // bof is set by first, not by prior from the last row; prior on the first row stays at
        // recNo 1.
        ds.prior();
        QVERIFY(!ds.bof());
        ds.first();
        QVERIFY(ds.bof());
        ds.prior();
        QCOMPARE(ds.recNo(), 1);

        DataSet none;
        none.setColumns({QStringLiteral("a")});
        none.first();
        // An empty set is at both ends at once with recNo 0; a known field reads as null and
        // locate finds nothing.
        QVERIFY(none.eof() && none.bof() && none.isEmpty());
        QCOMPARE(none.recNo(), 0);
        QVERIFY(none.value(QStringLiteral("a")).isNull());
        QVERIFY(!none.locate(QStringLiteral("a"), 1));
    }

    void calculatedAndLookupFields()
    {
        DataSet ds;
        fill(ds);
        // Computed per row from other fields: O'Brien's amount is 10 * 2.5 = 25.
        ds.addCalculatedField(QStringLiteral("amount"), [](const DataSet& d, int row) {
            return d.value(row, QStringLiteral("qty")).toDouble() * d.value(row, QStringLiteral("price")).toDouble();
        });
        // Keys are the code's text; code 2 has no key, so its kind is null.
        ds.addLookupField(QStringLiteral("kind"), QStringLiteral("code"),
                          QHash<QString, QVariant>{{QStringLiteral("0"), QStringLiteral("计件")},
                                                   {QStringLiteral("1"), QStringLiteral("计时")}});
        DataSet units;
        units.setColumns({QStringLiteral("ID"), QStringLiteral("DW_MC")});
        units.appendRow({0, QStringLiteral("本厂")});
        units.appendRow({2, QStringLiteral("外协")});
        // Matches code against units.id and returns dw_mc; code 1 has no units row.
        ds.addLookupField(QStringLiteral("unit"), QStringLiteral("code"), &units, QStringLiteral("id"), QStringLiteral("dw_mc"));

        QCOMPARE(ds.asDouble(QStringLiteral("AMOUNT")), 25.0);
        QCOMPARE(ds.asString(QStringLiteral("kind")), QStringLiteral("计件"));
        QCOMPARE(ds.asString(QStringLiteral("unit")), QStringLiteral("本厂"));
        QVERIFY(ds.isCalculated(QStringLiteral("amount")));
        // Calculated fields are read-only, and writing one throws.
        QVERIFY_THROWS_EXCEPTION(Error, ds.setValue(QStringLiteral("amount"), 1));

        // Amounts are 25, 2.5, 0, 4.5 and 1.0, so O'Brien leads.
        ds.setSort(QStringLiteral("amount DESC"));
        QCOMPARE(ds.asString(QStringLiteral("name")), QStringLiteral("O'Brien 车床"));
        QCOMPARE(column(ds, QStringLiteral("amount")).first(), QStringLiteral("25"));
        // 计时 is code 1: 50% off (2.5) and 5050 (0, from its null qty), summing to 2.5.
        ds.setFilterContains(QStringLiteral("kind"), QStringLiteral("计时"));
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(ds.sum(QStringLiteral("amount")), 2.5);
        ds.clearFilter();
        ds.setSort(QString());

        // Index 4 is ABC in load order: code 2 finds 外协, and amount is 2 * 0.5 = 1.0.
        const QVariantMap row = ds.rowMap(4);
        QCOMPARE(row.value(QStringLiteral("unit")).toString(), QStringLiteral("外协"));
        QCOMPARE(row.value(QStringLiteral("amount")).toDouble(), 1.0);
        QVERIFY(row.value(QStringLiteral("kind")).isNull());
        units.moveTo(1);
        // Changing the source row changes the lookup result with no refresh call.
        units.setValue(QStringLiteral("dw_mc"), QStringLiteral("外协单位"));   // the lookup follows its source
        QCOMPARE(ds.value(4, QStringLiteral("unit")).toString(), QStringLiteral("外协单位"));

        // The padded text still finds abc, at recNo 4.
        QVERIFY(ds.locate(QStringLiteral("NAME"), QStringLiteral(" abc ")));
        QCOMPARE(ds.recNo(), 4);
        // The text 2 matches the int qty of 50% off, the first row with qty 2, at recNo 2.
        QVERIFY(ds.locate(QStringLiteral("qty"), QStringLiteral("2")));
        QCOMPARE(ds.recNo(), 2);
    }

    void notificationsForViews()
    {
        DataSet ds;
        fill(ds);
        // Row arguments of these signals are 0-based indexes.
        QSignalSpy resets(&ds, &DataSet::reset), inserted(&ds, &DataSet::rowInserted), removed(&ds, &DataSet::rowRemoved),
            changed(&ds, &DataSet::rowChanged), current(&ds, &DataSet::currentChanged), states(&ds, &DataSet::stateChanged);
        ds.append();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.last().at(0).toInt(), 5);
        ds.setValue(QStringLiteral("name"), QStringLiteral("x"));
        QCOMPARE(changed.last().at(0).toInt(), 5);
        ds.cancel();
        // Cancelling an unposted insert removes its row; stateChanged fired twice, into Insert and
        // back to Browse.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(states.count(), 2);
        ds.setSort(QStringLiteral("qty ASC"));
        // A resort emits a single reset rather than one move per row.
        QCOMPARE(resets.count(), 1);
        QVERIFY(current.count() >= 2);
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TstDataSet)
#include "tst_dataset.moc"
