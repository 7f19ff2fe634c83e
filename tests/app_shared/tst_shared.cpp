/*
 * Checks NextDocumentNumber, which builds a number from a prefix, the server date and a serial
 * kept in the xt_js counter table. It also checks how those draws behave under rollback and with
 * two concurrent clients. The remaining slots cover the lookups StockOfItem, WarehouseIdByName,
 * PieceRate with IsWeightRate, and IsLastRouteStep. Each slot fills a fresh TestDb with just the
 * rows it needs, and the helpers read and set the counter directly so that cases can start from a
 * chosen state.
 */
#include "app/shared/lookups.h"
#include "app/shared/numbering.h"
#include "platform/core/error.h"
#include "support/testdb.h"

#include <QtTest>
#include <set>
#include <thread>

using namespace pm;

namespace {

// js_hm holds the last number drawn for a key, without its prefix: the date followed by the
// serial.
QString counter(Db& db, const QString& key)
{
    return db.scalar(QStringLiteral("select js_hm from xt_js where js_tb=?"), {key}).toString();
}

void setCounter(Db& db, const QString& key, const QVariant& value)
{
    db.execCount(QStringLiteral("update xt_js set js_hm=? where js_tb=?"), {value, key});
}

// Returns the text of the Error a draw throws, or an empty string if the draw succeeded.
QString drawError(Db& db, const QString& key)
{
    try {
        NextDocumentNumber(db, key);
    } catch (const Error& e) {
        return e.text();
    }
    return {};
}

} // namespace

class TstShared : public QObject {
    Q_OBJECT
private slots:
    // The cases run in order on one counter. An empty counter gives today+001, then 002 and 003
    // follow. A counter dated yesterday (…005) restarts at 001, as does NULL. today+998 gives 999,
    // and the draw after that throws and leaves the counter at 999.
    void numbersWithinADay()
    {
        test::TestDb t;
        Db& db = t.db();
        const QString today = db.serverDate().toString(QStringLiteral("yyyyMMdd"));
        const QString yesterday = db.serverDate().addDays(-1).toString(QStringLiteral("yyyyMMdd"));
        const struct {
            const char* name;
            QVariant before; // invalid: leave the counter as the previous case left it
            const char* serial;
        } cases[] = {
            {"empty counter starts the day", QString(QLatin1String("")), "001"},
            {"second of the day", QVariant(), "002"},
            {"third of the day", QVariant(), "003"},
            {"new day restarts", yesterday + QStringLiteral("005"), "001"},
            {"null counter", QVariant(QMetaType::fromType<QString>()), "001"},
            {"last serial of the day", today + QStringLiteral("998"), "999"},
        };
        for (const auto& c : cases) {
            if (c.before.isValid())
                setCounter(db, QStringLiteral("RWDH"), c.before);
            const QString number = NextDocumentNumber(db, QStringLiteral("RWDH"));
            const QString expected = today + QLatin1String(c.serial);
            QVERIFY2(number == QStringLiteral("RW") + expected, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), number)));
            QCOMPARE(counter(db, QStringLiteral("RWDH")), expected);
        }
        // Serial 999 is the last: no number spills into the date digits.
        QCOMPARE(drawError(db, QStringLiteral("RWDH")), QStringLiteral("错误:当日单据编号已用完"));
        QCOMPARE(counter(db, QStringLiteral("RWDH")), today + QStringLiteral("999"));
        QVERIFY(!db.inTransaction());

        // Each key has its own prefix and counter. The optional width 4 pads the serial to 0001.
        QCOMPARE(NextDocumentNumber(db, QStringLiteral("ck_qtrkd")), QStringLiteral("QR") + today + QStringLiteral("001"));
        QCOMPARE(NextDocumentNumber(db, QStringLiteral("wh_ckd"), 4), QStringLiteral("WW") + today + QStringLiteral("0001"));
        QCOMPARE(drawError(db, QStringLiteral("no_such_kind")), QStringLiteral("错误:没有单据编号设置：no_such_kind"));
    }

    // The counter update made inside the transaction is undone when tx is destroyed without
    // commit, so the next draw repeats the same number.
    void rolledBackCommandGivesItsNumberBack()
    {
        test::TestDb t;
        Db& db = t.db();
        QString first;
        {
            Transaction tx(db);
            first = NextDocumentNumber(db, QStringLiteral("ck_qtckd"));
        } // rolled back
        QCOMPARE(NextDocumentNumber(db, QStringLiteral("ck_qtckd")), first);
    }

    // Two threads each draw 20 numbers inside transactions that also insert an SC_RWD row and
    // commit. All 40 numbers must be distinct, and the counter must end at today+040, the 40th
    // serial of the day.
    void twoClientsDrawDifferentNumbers()
    {
        test::TestDb t;
        const ConnectionSettings cs = t.settings();
        constexpr int perClient = 20;
        QStringList numbers[2], errors[2];
        auto client = [&](int n) {
            // Each thread opens its own named connection, since a Qt SQL connection is used only
            // from the thread that created it.
            Db db(cs, QStringLiteral("numbering%1").arg(n));
            if (!db.open()) {
                errors[n] << QStringLiteral("no connection");
                return;
            }
            for (int k = 0; k < perClient; ++k) {
                try {
                    // A command that draws a number and goes on writing in the same transaction.
                    Transaction tx(db);
                    numbers[n] << NextDocumentNumber(db, QStringLiteral("RWDH"));
                    // n * 1000 + k keeps the two clients' SC_RWD ids apart.
                    db.execCount(QStringLiteral("insert into SC_RWD(ID,RWDH) values(?,?)"), {n * 1000 + k, numbers[n].last()});
                    tx.commit();
                } catch (const Error& e) {
                    errors[n] << e.text();
                }
            }
        };
        std::thread a(client, 0), b(client, 1);
        a.join();
        b.join();
        // Errors from both threads are joined into the failure message.
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable((errors[0] + errors[1]).join(QLatin1Char('\n'))));
        std::set<QString> all(numbers[0].begin(), numbers[0].end());
        all.insert(numbers[1].begin(), numbers[1].end());
        QCOMPARE(int(all.size()), 2 * perClient);
        const QString today = t.db().serverDate().toString(QStringLiteral("yyyyMMdd"));
        QCOMPARE(counter(t.db(), QStringLiteral("RWDH")), today + QStringLiteral("040"));
    }

    // The expected stocks follow from summing sub_wpsl * sub_fg over the dbjlsub rows of dbjl
    // records in that warehouse. For warehouse 1, item 7, batch P1: 10.5 * 1 + 3.2 * -1 = 7.3. For
    // the empty batch, the NULL row (2) and the '' row (1) together give 3.
    void stockOfItem()
    {
        test::TestDb t;
        Db& db = t.db();
        db.execCount(QStringLiteral("insert into dbjl(ID,DJLX,ckid,djbh) values(1,13,1,'A'),(2,23,1,'B'),(3,13,2,'C')"));
        db.execCount(QStringLiteral("insert into dbjlsub(sub_id,sub_wpid,sub_wpsl,sub_fg,sub_scph) values"
                                    "(1,7,10.5,1,'P1'),(2,7,3.2,-1,'P1'),(1,7,5,1,'P2'),(1,7,2,1,null),(1,7,1,1,''),"
                                    "(3,7,4,1,'P1'),(1,8,9,1,'P1')"));
        const struct {
            int warehouse, item;
            const char* batch;
            double stock;
        } cases[] = {
            {1, 7, "P1", 7.3}, {1, 7, "P2", 5}, {1, 7, "", 3}, {2, 7, "P1", 4}, {2, 7, "P2", 0}, {1, 9, "P1", 0},
        };
        for (const auto& c : cases)
            QCOMPARE(StockOfItem(db, c.warehouse, c.item, QString::fromLatin1(c.batch)), c.stock);
    }

    void warehouseIdByName()
    {
        test::TestDb t;
        Db& db = t.db();
        // Warehouse 4 has an empty name, yet an empty lookup must still give 0, not 4.
        db.execCount(QStringLiteral("insert into JC_CKINFO(ID,CK_NO,CK_MC) values(3,'01','成品库'),(4,'02','')"));
        QCOMPARE(WarehouseIdByName(db, QStringLiteral("成品库")), 3);
        QCOMPARE(WarehouseIdByName(db, QStringLiteral("原料库")), 0);
        QCOMPARE(WarehouseIdByName(db, QString()), 0); // even with a warehouse of no name
    }

    // For an outsourced unit, the rate is the unit's own fee for that process and item, falling
    // back to the item quota DJJE. Otherwise mode 1 takes the process's xsgz, mode 0 takes the
    // item quota, and any other mode gives 0. IsWeightRate is true only for an own-fee row with
    // sub_zlf 1.
    void pieceRateAndWeight()
    {
        test::TestDb t;
        Db& db = t.db();
        db.execCount(QStringLiteral("insert into JC_GXINFO(GXBH,GXMC,xsgz,whf) values('C01','车',25,0),('R01','热处理',0,1)"));
        const int lathe = db.scalar(QStringLiteral("insert into JC_GXDEINFO(GXBH,WPID,DJJE) values('C01',5,3.5) returning autoid")).toInt();
        const int heat = db.scalar(QStringLiteral("insert into JC_GXDEINFO(GXBH,WPID,DJJE) values('R01',5,2.125) returning autoid")).toInt();
        db.execCount(QStringLiteral("insert into JC_RYINFO(rybh,ryxm,iswxdwf) values('W1','热处理厂',1),('W2','外协二厂',1),('001','张三',0)"));
        // sub_fid points at a JC_GXDEINFO autoid: W1's fee of 1.2 (sub_zlf 1) belongs to R01 for
        // item 5, and W2's 0.8 (sub_zlf 0) belongs to C01 for item 5.
        db.execCount(QStringLiteral("insert into JC_WHDEINFO(sub_fid,sub_rybh,sub_jqgz,sub_zlf) values(?,'W1',1.2,1),(?,'W2',0.8,0)"),
                     {heat, lathe});
        const struct {
            const char* name;
            int mode;
            bool outsourced;
            const char* process;
            const char* worker;
            int item;
            double rate;
        } cases[] = {
            {"time work: hourly wage", 1, false, "C01", "张三", 5, 25},
            {"time work, unknown process", 1, false, "X99", "张三", 5, 0},
            {"piece work: item quota", 0, false, "C01", "张三", 5, 3.5},
            {"piece work, no quota for the item", 0, false, "C01", "张三", 6, 0},
            {"other mode", 2, false, "C01", "张三", 5, 0},
            {"outsourced: own fee", 0, true, "R01", "热处理厂", 5, 1.2},
            {"outsourced, mode does not matter", 1, true, "R01", "热处理厂", 5, 1.2},
            {"outsourced, no own fee: item quota", 0, true, "R01", "外协二厂", 5, 2.125},
            {"outsourced, fee of another process does not count", 0, true, "C01", "热处理厂", 5, 3.5},
            {"outsourced, unknown unit", 0, true, "R01", "无此单位", 5, 0},
        };
        for (const auto& c : cases) {
            const double rate = PieceRate(db, c.mode, c.outsourced, QString::fromLatin1(c.process), QString::fromUtf8(c.worker), c.item);
            // qFuzzyCompare cannot compare against 0, so 1 is added to both sides.
            QVERIFY2(qFuzzyCompare(1 + rate, 1 + c.rate), qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(c.name)).arg(rate)));
        }
        QVERIFY(IsWeightRate(db, QStringLiteral("R01"), 5, QStringLiteral("热处理厂")));
        // 外协二厂's own fee on C01 has sub_zlf 0, so it is a rate per piece.
        QVERIFY(!IsWeightRate(db, QStringLiteral("C01"), 5, QStringLiteral("外协二厂"))); // own fee per piece
        QVERIFY(!IsWeightRate(db, QStringLiteral("R01"), 5, QStringLiteral("外协二厂"))); // no own fee
        QVERIFY(!IsWeightRate(db, QStringLiteral("R01"), 5, QStringLiteral("无此单位")));
    }

    // A step is last only if it has the route's highest gy_xh. On route 2, '05' has gy_xh 3; on
    // route 3, '02' has gy_xh 2. A missing route or process gives false.
    void lastRouteStep()
    {
        test::TestDb t;
        Db& db = t.db();
        // Steps stored out of order; the highest gy_xh is last.
        db.execCount(QStringLiteral("insert into JC_GXGY(ID,GY_fID,GY_GXBH,gy_xh) values(1,2,'01',1),(2,2,'05',3),(3,2,'02',2),(4,3,'05',1),(5,3,'02',2)"));
        const struct {
            int route;
            const char* process;
            bool last;
        } cases[] = {
            {2, "05", true}, {2, "02", false}, {2, "01", false}, {3, "02", true}, {3, "05", false},
            {2, "99", false}, // not on the route
            {9, "05", false}, // route without steps
        };
        for (const auto& c : cases)
            QVERIFY2(IsLastRouteStep(db, c.route, QString::fromLatin1(c.process)) == c.last,
                     qPrintable(QStringLiteral("%1/%2").arg(c.route).arg(QLatin1String(c.process))));
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TstShared)
#include "tst_shared.moc"
