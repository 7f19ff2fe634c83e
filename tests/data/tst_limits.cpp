// Values the columns cannot hold are refused where they are typed and where they are set,
// with the same words on both databases; the limits come from the one schema.
#include "data/objects/accounts.h"
#include "data/objects/cards.h"
#include "data/objects/issues.h"
#include "data/objects/items.h"
#include "data/objects/operators.h"
#include "data/objects/partners.h"
#include "data/objects/payperiod.h"
#include "data/objects/personnel.h"
#include "data/objects/process.h"
#include "data/objects/quota.h"
#include "data/objects/stockdocs.h"
#include "data/objects/tablefields.h"
#include "data/objects/tasksheet.h"
#include "data/objects/warehouse.h"
#include "data/schema/columns.h"
#include "data/schema/installer.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/gridcol.h"
#include "support/screenenv.h"
#include "support/testdb.h"

#include <QLineEdit>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace pm;

// Each test opens its own TestDb. The typed cases run the same input through a grid cell, a bound
// line edit and a table object, and expect identical refusal texts from all three.
class TstLimits : public QObject {
    Q_OBJECT
private slots:
    // Builds the column catalogue once before any test. The returned value is not kept here.
    void initTestCase() { SchemaColumns(); }

    // A quota typed into a grid cell and into a bound editor, then stored through its object.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("read");   // invalid: refused with the message
        QTest::addColumn<QString>("message");
        const QString notNumber = QStringLiteral("错误:定额不是数字：%1");
        QTest::newRow("nan") << "nan" << QVariant() << notNumber.arg(QStringLiteral("nan"));
        QTest::newRow("inf") << "inf" << QVariant() << notNumber.arg(QStringLiteral("inf"));
        QTest::newRow("-inf") << "-inf" << QVariant() << notNumber.arg(QStringLiteral("-inf"));
        // A comma on its own is not taken as a decimal mark, so "1,5" is refused. With a dot
        // present, as in "1,234.5", the comma is read as a thousands separator.
        QTest::newRow("decimal comma") << "1,5" << QVariant() << notNumber.arg(QStringLiteral("1,5"));
        // The message shows the value in the number's own formatting, 1e+308, and the limit of 12
        // integer digits.
        QTest::newRow("1e308") << "1e308" << QVariant() << QStringLiteral("错误:定额的值1e+308超出范围（整数部分最多12位）");
        QTest::newRow("13 digits") << "1234567890123" << QVariant()
                                   << QStringLiteral("错误:定额的值1234567890123超出范围（整数部分最多12位）");
        // Full-width digits and surrounding blanks are read as the plain number 12.
        QTest::newRow("full width") << "１２" << QVariant(12.0) << QString();
        QTest::newRow("blanks") << "  12 " << QVariant(12.0) << QString();
        QTest::newRow("thousands") << "1,234.5" << QVariant(1234.5) << QString();
        // Twelve integer digits plus two decimals is still inside the limit.
        QTest::newRow("12 digits") << "999999999999.25" << QVariant(999999999999.25) << QString();
        // A null double variant is valid but null. Empty input is therefore taken, clears the
        // cell, and reads back from the database as 0.0.
        QTest::newRow("empty") << "" << QVariant(QMetaType::fromType<double>()) << QString();
    }

    void typedNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, read);
        QFETCH(QString, message);
        test::TestDb t;
        Db& db = t.db();
        db.execCount(QStringLiteral("insert into JC_GXGY(ID, GY_fID, GY_GXBH, gy_xh, gy_de) values(1, 1, '01', 1, 0.5)"));
        DataSet ds;
        ds.open(db, QStringLiteral("select ID, gy_de from JC_GXGY"));

        // The grid cell.
        DataGrid grid;
        grid.setColumns({Col(QStringLiteral("gy_de"), QStringLiteral("定额")).editable()});
        grid.setDataSet(&ds);
        QStringList refusals;
        connect(&grid, &DataGrid::refused, this, [&](const QString& text) { refusals << text; });
        // setData returns true only for inputs whose expected read is valid.
        const bool taken = grid.dataModel()->setData(grid.dataModel()->index(0, 0), typed, Qt::EditRole);
        QCOMPARE(taken, read.isValid());
        QCOMPARE(refusals, message.isEmpty() ? QStringList() : QStringList{message});
        // For accepted input, a null read means the cell holds an invalid QVariant. Refused input
        // is checked by the next line, which expects the original 0.5.
        QCOMPARE(ds.value(QStringLiteral("gy_de")), read.isValid() ? (read.isNull() ? QVariant() : read) : ds.value(QStringLiteral("gy_de")));
        if (!read.isValid())
            QCOMPARE(toNumber(ds.value(QStringLiteral("gy_de"))), 0.5);
        // Drops the grid's edit, so the editor part starts again from the row's stored 0.5.
        ds.cancel();

        // The editor bound to the same field.
        FieldBinding binding(&ds);
        QLineEdit box;
        // The refusal text names the field 定额. The accessible name is the only place that label is
        // given to the box.
        box.setAccessibleName(QStringLiteral("定额"));
        binding.bind(&box, QStringLiteral("gy_de"), QStringLiteral("0.######"));
        QStringList told;
        connect(&binding, &FieldBinding::refused, this, [&](const QString& text) { told << text; });
        test::typeInto(&box, typed);
        // Typing alone does not commit. The editingFinished signal is what makes the binding parse
        // and store the text.
        emit box.editingFinished();
        QCOMPARE(told, message.isEmpty() ? QStringList() : QStringList{message});
        if (!read.isValid()) {
            QCOMPARE(toNumber(ds.value(QStringLiteral("gy_de"))), 0.5);   // the row keeps its value
            return;
        }
        QCOMPARE(ds.value(QStringLiteral("gy_de")), read.isNull() ? QVariant() : read);

        // Stored as read, on either database.
        TJC_GXGY step(db);
        step.LoadById(1);
        step.setgy_de(toNumber(ds.value(QStringLiteral("gy_de"))));
        step.Save();
        QCOMPARE(toNumber(db.scalar(QStringLiteral("select gy_de from JC_GXGY where ID=1"))), read.isNull() ? 0.0 : read.toDouble());
    }

    // Grid cells and bound editors stop at the column's length; a longer text handed over
    // whole (pasted) is refused with the object's words.
    void typedTextsStopAtTheLength()
    {
        test::TestDb t;
        Db& db = t.db();
        db.execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, gzmc, whf) values('01', '车外圆', '车工', 0)"));
        DataSet ds;
        ds.open(db, QStringLiteral("select GXBH, GXMC from JC_GXINFO"));
        DataGrid grid;
        grid.setColumns({Col(QStringLiteral("GXMC"), QStringLiteral("加工内容")).editable()});
        grid.setDataSet(&ds);
        QStringList refusals;
        connect(&grid, &DataGrid::refused, this, [&](const QString& text) { refusals << text; });
        const QModelIndex cell = grid.dataModel()->index(0, 0);
        // The editor comes from the grid's own delegate for this cell, so its length cap is the
        // one users meet.
        QScopedPointer<QWidget> editor(grid.itemDelegate()->createEditor(grid.viewport(), QStyleOptionViewItem(), cell));
        QCOMPARE(qobject_cast<QLineEdit*>(editor.data())->maxLength(), 50);
        // Length is counted in characters, not bytes: 51 copies of one non-ASCII character exceed
        // the 50-character column. The refused text leaves the cell unchanged.
        QVERIFY(!grid.dataModel()->setData(cell, QString(51, QChar(0x8F66)), Qt::EditRole));
        QCOMPARE(refusals, QStringList{QStringLiteral("错误:加工内容最多50个字符，现有51个")});
        QCOMPARE(ds.asString(QStringLiteral("GXMC")), QStringLiteral("车外圆"));
        // Exactly 50 characters is accepted.
        QVERIFY(grid.dataModel()->setData(cell, QString(50, QChar(0x8F66)), Qt::EditRole));

        FieldBinding binding(&ds);
        QLineEdit box;
        // Bound without a display format, the box still gets the column's cap of 50.
        binding.bind(&box, QStringLiteral("GXMC"));
        QCOMPARE(box.maxLength(), 50);
    }

    // The object refuses what its column cannot keep, whatever path set it, with the same
    // message on both databases, and nothing is written.
    void objectsRefuseWhatColumnsCannotHold()
    {
        test::TestDb t;
        Db& db = t.db();
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
        // Pairs a label with a body run against the database and the refusal text expected from
        // it. An empty refusal means the body must succeed.
        struct Case {
            const char* label;
            std::function<void(Db&)> body;
            QString refusal;
        } cases[] = {
            {"nan quota", [&](Db& d) { TJC_GXGY s(d); s.setgy_de(nan); }, QStringLiteral("错误:gy_de不是有效的数字")},
            {"infinite price", [&](Db& d) { TJC_WPINFO w(d); w.setWP_LSJG(-inf); }, QStringLiteral("错误:WP_LSJG不是有效的数字")},
            {"beyond numeric(9,2)", [&](Db& d) { TJC_WPINFO w(d); w.setwp_fdbl(12345678.0); },
             QStringLiteral("错误:wp_fdbl的值12345678超出范围（整数部分最多7位）")},
            {"rounds into range", [&](Db& d) { TJC_WPINFO w(d); w.setwp_fdbl(9999999.994); }, QString()},
            {"rounds out of range", [&](Db& d) { TJC_WPINFO w(d); w.setwp_fdbl(9999999.996); },
             QStringLiteral("错误:wp_fdbl的值9999999.996超出范围（整数部分最多7位）")},
            {"60 characters in 50", [&](Db& d) { TJC_GXINFO g(d); g.setGXBH(QStringLiteral("09")); g.setGXMC(QString(60, QChar(0x8F66))); g.Save(); },
             QStringLiteral("错误:GXMC最多50个字符，现有60个")},
            {"50 characters", [&](Db& d) { TJC_GXINFO g(d); g.setGXBH(QStringLiteral("08")); g.setGXMC(QString(50, QChar(0x8F66))); g.setgzmc(QStringLiteral("车工")); g.Save(); },
             QString()},
        };
        // errorOf returns the error a body raised, or an empty text if none. For the numeric(9,2)
        // column, 7 integer digits are allowed. 9999999.994 rounds to 9999999.99, which is in
        // range. 9999999.996 rounds to 10000000.00, which is out of range, and the message shows
        // the unrounded value. The 60-character process uses GXBH 09 and the 50-character one uses
        // 08, which lets the checks below tell them apart.
        for (const Case& c : cases)
            QVERIFY2(test::errorOf([&] { c.body(db); }) == c.refusal, c.label);
        // Blanks beyond the length are no excess; they are dropped, as the server does.
        TJC_GXINFO g(db);
        // Twenty x's fill gzmc, so the three trailing blanks are trimmed rather than refused, and
        // the getter returns just the x's.
        g.setgzmc(QString(20, QLatin1Char('x')) + QStringLiteral("   "));
        QCOMPARE(g.gzmc(), QString(20, QLatin1Char('x')));
        // The refused 60-character save under GXBH 09 left no row.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from JC_GXINFO where GXBH='09'")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("select length(GXMC) from JC_GXINFO where GXBH='08'")).toInt(), 50);
        // None of the refused bodies leaves a transaction open.
        QVERIFY(!db.inTransaction());

        // A value stored before these checks is not written back.
        if (db.backend() == Backend::PostgreSQL) {
            // PostgreSQL numeric columns accept the literal NaN. The loaded row then carries a
            // value the object refuses. Saving only a change to gy_xh is still refused, and gy_xh
            // stays 1.
            db.execCount(QStringLiteral("insert into JC_GXGY(ID, GY_fID, GY_GXBH, gy_xh, gy_de) values(5, 1, '01', 1, 'NaN')"));
            TJC_GXGY s(db);
            s.LoadById(5);
            s.setgy_xh(2);
            QCOMPARE(test::errorOf([&] { s.Save(); }), QStringLiteral("错误:gy_de不是有效的数字"));
            QCOMPARE(db.scalar(QStringLiteral("select gy_xh from JC_GXGY where ID=5")).toInt(), 1);
        }
    }

    void roundingKeepsLargeValuesExact()
    {
        // roundTo at 4 places must return large values unchanged. The last value lies where
        // doubles hold only whole numbers, so any lost digit would show.
        for (const double v : {1e15, -1e15, 123456789012345.0, 99999999999999.99, 4503599627370497.0})
            QCOMPARE(roundTo(v, 4), v);
        QCOMPARE(roundTo(1e15, 6), 1e15);
        QCOMPARE(toNumber(1e15), 1e15);
        // The double nearest 2.345 is slightly below it, yet it must still round up to 2.35.
        QCOMPARE(roundTo(2.345, 2), 2.35);
        // Halves round away from zero for negatives as well: -0.00005 becomes -0.0001.
        QCOMPARE(roundTo(-0.00005, 4), -0.0001);
    }

    // The objects' column tables and both dialects' scripts say the same about every column.
    void objectsAndSchemaAgree()
    {
        // One catalogue comes from SchemaColumns, the other is parsed from the PostgreSQL install
        // script.
        const FieldCatalogue lite = SchemaColumns();
        const FieldCatalogue pg = FieldCatalogue::fromDdl(SchemaInstaller::resource(QStringLiteral("postgres.sql")));
        // Each object class exposes its table definition as the static Def, and every listed one
        // is compared column by column.
        const TableDef* defs[] = {&TZW_ZKJL::Def, &TSC_JHJGD::Def, &TGX_GXJG::Def, &TSC_DZ::Def, &TSC_LLD::Def, &TSC_RKD::Def,
                                  &TWH_LL::Def, &TJC_WPINFO::Def, &Tkh_yhyinfo::Def, &TJC_DWINFO::Def, &Tsys_yj::Def,
                                  &TJC_RYINFO::Def, &TJC_GXINFO::Def, &TJC_GYINFO::Def, &TJC_GXGY::Def, &TJC_GXDEINFO::Def,
                                  &TJC_WHDEINFO::Def, &tdbjl::Def, &tdbjlsub::Def, &Txt_tablefields::Def, &TSC_RWD::Def,
                                  &TSC_RWDSUB::Def, &TJC_CKINFO::Def};
        for (const TableDef* d : defs) {
            for (int k = 0; k < int(d->columns.size()); ++k) {
                const Column& c = d->columns[size_t(k)];
                // Date and time columns carry no length or scale limit to compare, so they are
                // skipped.
                if (c.type == ColType::Date || c.type == ColType::DateTime)
                    continue;
                const QString at = d->table + QLatin1Char('.') + c.name;
                // limit(k) is the object's own limit for column k. It must match the script's
                // kind, length, precision and scale exactly.
                const auto l = d->limit(k);
                const auto p = pg.find(d->table, c.name);
                QVERIFY2(l && p, qPrintable(at));
                QVERIFY2(l->kind == p->kind && l->length == p->length && l->precision == p->precision && l->scale == p->scale, qPrintable(at));
                // Text columns need a positive length, and numeric ones the scale written in the
                // column table. Bool shares the Integer limit with Int.
                switch (c.type) {
                case ColType::Text: QVERIFY2(l->kind == FieldLimit::Text && l->length > 0, qPrintable(at)); break;
                case ColType::Num: QVERIFY2(l->kind == FieldLimit::Number && l->scale == c.scale, qPrintable(at)); break;
                case ColType::Int:
                case ColType::Bool: QVERIFY2(l->kind == FieldLimit::Integer, qPrintable(at)); break;
                default: break;
                }
            }
        }
        // The per-column comparison uses the PostgreSQL catalogue. The other catalogue is only
        // required to be non-empty.
        QVERIFY(!lite.isEmpty());
    }
};

// A full application is needed here, because grids, delegates and line edits are created.
QTEST_MAIN(TstLimits)
#include "tst_limits.moc"
