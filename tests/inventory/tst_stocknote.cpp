// Storing and deleting whole stock notes through the note command, on the database alone.
#include "data/objects/rates.h"
#include "stockfixture.h"
#include "support/dbcount.h"
#include "support/testdb.h"

#include <QtTest>

using namespace pm;
using namespace pm::test;

namespace {

const QString kNegative = QStringLiteral("错误:系统产生负库存，不允许保存");

double stock(Db& db, int warehouse, int item, const QString& batch = {})
{
    return StockOfItem(db, warehouse, item, batch);
}

// Lines of a note as (autoid, item, quantity, cost, sign), in key order.
QList<QVariantList> linesOf(Db& db, int note)
{
    QList<QVariantList> out;
    QSqlQuery q = db.exec(QStringLiteral("select autoid, sub_wpid, sub_wpsl, sub_cbj, sub_fg, sub_wpje from dbjlsub "
                                         "where sub_id=? order by autoid"),
                          {note});
    while (q.next())
        out << QVariantList{q.value(0).toInt(), q.value(1).toInt(), roundTo(toNumber(q.value(2)), 4),
                            roundTo(toNumber(q.value(3)), 4), q.value(4).toInt(), roundTo(toNumber(q.value(5)), 4)};
    return out;
}

} // namespace

class TstStockNote : public QObject {
    Q_OBJECT
private slots:
    // Stored, re-stored unchanged (new line keys, same figures), then deleted.
    void storeRestoreDelete()
    {
        TestDb t;
        Db& db = t.db();
        addStore(db);
        const int id = stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 10, QStringLiteral("P1"), 2.5}, {0, 3}, {kNut, 4, {}, 1}});
        QCOMPARE(db.scalar(QStringLiteral("select djmc from dbjl where ID=?"), {id}).toString(), QStringLiteral("其他入库单"));
        const QList<QVariantList> before = linesOf(db, id);
        QCOMPARE(before.size(), 2);   // the line without an item is skipped
        QCOMPARE(before[0].mid(1), (QVariantList{kBolt, 10.0, 2.5, 1, 25.0}));

        storeNote(db, 13, kMain, QStringLiteral("R1"), {{kBolt, 10, QStringLiteral("P1"), 2.5}, {kNut, 4, {}, 1}}, QDate(2024, 3, 5),
                  kUnitA, id);
        const QList<QVariantList> after = linesOf(db, id);
        QCOMPARE(after.size(), 2);
        for (int k = 0; k < 2; ++k) {
            QVERIFY(after[k][0].toInt() > before.last()[0].toInt());
            QCOMPARE(after[k].mid(1), before[k].mid(1));
        }
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjl")), 1);

        DeleteStockNote(db, id);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjl")), 0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub")), 0);
    }

    // Each refusal leaves the database as it was; a stored note keeps its old lines.
    void refusalsWriteNothing_data()
    {
        QTest::addColumn<int>("warehouse");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("qty");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("message");
        const QDate d(2024, 3, 6);
        QTest::newRow("no warehouse") << 0 << "C9" << d << 1.0 << kBolt << "错误:仓库编号不能为空!!!";
        QTest::newRow("quantity 0") << kMain << "C9" << d << 0.0 << kBolt << "错误:出入库数量不能为零!!!";
        QTest::newRow("no line with an item") << kMain << "C9" << d << 1.0 << 0 << "错误:没有明细不能保存";
        QTest::newRow("number of a stock-out") << kMain << "C1" << d << 1.0 << kBolt << "错误:编号重复了，故不能保存!!!";
        QTest::newRow("no date") << kMain << "C9" << QDate() << 1.0 << kBolt << "错误:登记日期不能为空";
        QTest::newRow("more than on hand") << kMain << "C9" << d << 11.0 << kBolt << kNegative;
        QTest::newRow("batch only elsewhere") << kSpare << "C9" << d << 1.0 << kBolt << kNegative;
    }
    void refusalsWriteNothing()
    {
        QFETCH(int, warehouse);
        QFETCH(QString, number);
        QFETCH(QDate, date);
        QFETCH(double, qty);
        QFETCH(int, item);
        QFETCH(QString, message);
        TestDb t;
        Db& db = t.db();
        addStore(db);
        stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 10, QStringLiteral("P1"), 2}});
        const int out = stockOut(db, kMain, QStringLiteral("C1"), {{kBolt, 4, QStringLiteral("P1")}});
        const auto rows = [&] { return count(db, QStringLiteral("select count(*) from dbjl")) * 1000
                                       + count(db, QStringLiteral("select count(*) from dbjlsub")); };
        const int before = rows();
        QCOMPARE(refusalOf([&] { storeNote(db, 23, warehouse, number, {{item, qty, QStringLiteral("P1")}}, date); }), message);
        QCOMPARE(rows(), before);
        if (number == QLatin1String("C1"))
            return;
        // The same refusal on the stored note: its old line stays.
        QCOMPARE(refusalOf([&] { storeNote(db, 23, warehouse, QStringLiteral("C1"), {{item, qty, QStringLiteral("P1")}}, date,
                                           kUnitA, out); }),
                 message);
        QCOMPARE(rows(), before);
        QCOMPARE(stock(db, kMain, kBolt, QStringLiteral("P1")), 6.0);
    }

    // Exactly the balance may go; one more is refused; two lines on one batch count together.
    void issuingTheBalance()
    {
        TestDb t;
        Db& db = t.db();
        addStore(db);
        stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 10, QStringLiteral("P1"), 2}});
        QCOMPARE(refusalOf([&] { stockOut(db, kMain, QStringLiteral("C1"), {{kBolt, 6, QStringLiteral("P1")}, {kBolt, 5, QStringLiteral("P1")}}); }),
                 kNegative);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjl where DJLX=23")), 0);
        stockOut(db, kMain, QStringLiteral("C1"), {{kBolt, 6, QStringLiteral("P1")}, {kBolt, 4, QStringLiteral("P1")}});
        QCOMPARE(stock(db, kMain, kBolt, QStringLiteral("P1")), 0.0);
        QCOMPARE(refusalOf([&] { stockOut(db, kMain, QStringLiteral("C2"), {{kBolt, 1, QStringLiteral("P1")}}); }), kNegative);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjl where DJLX=23")), 1);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub where sub_fg=-1")), 2);
    }

    // Issue lines are costed by the warehouse: the moving average, or with less than one
    // piece on hand the latest receipt's cost.
    void issueCost()
    {
        TestDb t;
        Db& db = t.db();
        addStore(db);
        stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 2, {}, 2}, {kBolt, 2, {}, 4}});
        stockIn(db, kSpare, QStringLiteral("R2"), {{kBolt, 0.3, {}, 2}});
        stockIn(db, kSpare, QStringLiteral("R3"), {{kBolt, 0.2, {}, 5}});
        const int avg = stockOut(db, kMain, QStringLiteral("C1"), {{kBolt, 1}});
        const int latest = stockOut(db, kSpare, QStringLiteral("C2"), {{kBolt, 0.5}});
        QCOMPARE(linesOf(db, avg)[0][3].toDouble(), 3.0);
        QCOMPARE(linesOf(db, latest)[0][3].toDouble(), 5.0);
        QCOMPARE(linesOf(db, latest)[0][4].toInt(), -1);
    }

    // A stock-in whose goods went out since cannot be deleted; the issue itself can.
    void deletingAnIssuedStockIn()
    {
        TestDb t;
        Db& db = t.db();
        addStore(db);
        const int in = stockIn(db, kMain, QStringLiteral("R1"), {{kBolt, 10, {}, 2}});
        const int out = stockOut(db, kMain, QStringLiteral("C1"), {{kBolt, 4}});
        QCOMPARE(refusalOf([&] { DeleteStockNote(db, in); }), kNegative);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub where sub_id=?"), {in}), 1);
        QCOMPARE(stock(db, kMain, kBolt), 6.0);
        DeleteStockNote(db, out);
        DeleteStockNote(db, in);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub")), 0);
    }
};

QTEST_GUILESS_MAIN(TstStockNote)
#include "tst_stocknote.moc"
