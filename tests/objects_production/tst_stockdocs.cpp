/*
 * Exercises the stock document objects against a fresh TestDb per test: tdbjl is a document header
 * and tdbjlsub its lines. Each test seeds warehouses, items, units and an account with stores(),
 * writes documents through storeDoc or deleteDoc, and checks three things: the returned failure
 * text (empty on success), stock read through StockOfItem, and row counts. Types 11, 13 and 22
 * carry inbound lines (sign 1) and 12, 21 and 23 outbound ones (sign -1). The concurrency tests
 * hand a callback to overlapping(), which runs it once per client n on that client's own Db and
 * returns one error text per client.
 */
#include "data/objects/dblink.h"
#include "data/objects/rates.h"
#include "data/objects/stockdocs.h"
#include "prodfixture.h"
#include "support/testdb.h"

#include <QtTest>

using namespace pm;
using namespace pm::test;

namespace {

// Expected failure text whenever a save or delete would leave stock below zero. It is compared
// whole, with the same prefix headerRulesAndAccounts puts before its own messages.
const QString kNegative = QStringLiteral("错误:系统产生负库存，不允许保存");

// Warehouses 1 and 2, items 1 to 3, unit 1 a leaf and unit 2 a parent, account 1.
void stores(Db& db)
{
    db.execCount(QStringLiteral("insert into JC_CKINFO(ID, CK_NO, CK_MC) values(1,'01','主仓'),(2,'02','备仓')"));
    // Item codes come out as 00001, 00002 and 00003.
    for (int item : {1, 2, 3})
        addItem(db, item, QStringLiteral("0000%1").arg(item), QStringLiteral("00000"));
    // Unit 2's flag is bound as a parameter; headerRulesAndAccounts relies on it to refuse sales
    // to unit 2.
    db.execCount(QStringLiteral("insert into JC_DWINFO(ID, dw_mc, dw_sfxj) values(1,'客户甲',''),(2,'客户',?)"), {QStringLiteral("*")});
    db.execCount(QStringLiteral("insert into JC_ZKINFO(ID, zk_mc) values(1,'现金')"));
}

// One document line as the tests describe it. sign is 1 for stock in and -1 for stock out, and an
// empty batch means no batch.
struct LineIn {
    int item;
    double qty;
    int sign;
    QString batch;
    // On stock-out lines the stored cost is worked out on save, as costPrice shows, so a value
    // given here is not kept.
    double cost = 0;
};

// Tests fill this positionally as {type, warehouse, number, lines, paid, account, unit, date}, so
// reordering fields changes every test. The default type is a plain stock-in dated kDay.
struct DocIn {
    int type = 13;
    int warehouse = 1;
    QString number;
    std::vector<LineIn> lines;
    // A nonzero amount needs an account; otherwise the save is refused with the account message.
    double paid = 0;
    int account = 0;
    int unit = 0;
    QDate date = kDay;
};

// Stores a document with its lines in one command. id 0 stores a new one.
QString storeDoc(Db& db, int& id, const DocIn& d)
{
    // stored starts as the caller's id, so a refused save leaves the caller's id untouched.
    int stored = id;
    const QString failure = failureOf(db, [&] {
        tdbjl h(db);
        // A nonzero id loads the existing document, so this call resaves it and its stored lines
        // are replaced by d.lines.
        if (id)
            h.LoadById(id);
        h.setDJLX(d.type);
        h.setDJRQ(d.date);
        h.setdjbh(d.number);
        h.setckid(d.warehouse);
        h.setsfje(d.paid);
        h.setzkid(d.account);
        h.setDWID(d.unit);
        // The stored name ends up following the type, as headerRulesAndAccounts checks, so this
        // fixed value does not survive a save of another type.
        h.setdjmc(QStringLiteral("入库单"));
        std::vector<std::unique_ptr<tdbjlsub>> lines;
        for (const LineIn& l : d.lines) {
            auto s = std::make_unique<tdbjlsub>(db);
            s->setsub_wpid(l.item);
            s->setsub_wpsl(l.qty);
            s->setsub_fg(l.sign);
            s->setsub_scph(l.batch);
            s->setsub_cbj(l.cost);
            lines.push_back(std::move(s));
        }
        // The header and every line go in one call; the lines stay owned by this vector.
        h.StoreWithLines(lines);
        // A new header has its key only after storing, so the ID is read here.
        stored = h.ID();
    });
    if (failure.isEmpty())
        id = stored;
    return failure;
}

// Stores a new document and discards its key.
QString storeDoc(Db& db, const DocIn& d)
{
    int id = 0;
    return storeDoc(db, id, d);
}

double stock(Db& db, int warehouse, int item, const QString& batch)
{
    return StockOfItem(db, warehouse, item, batch);
}

// Deletes the header by key. deletingDocuments shows its lines go with it, and the delete is
// refused with kNegative if removing them would drive stock negative.
QString deleteDoc(Db& db, int id)
{
    return failureOf(db, [&] {
        tdbjl h(db);
        h.LoadById(id);
        h.Delete();
    });
}

} // namespace

// Each slot builds its own TestDb, so tests share no rows.
class TstStockDocs : public QObject {
    Q_OBJECT
private slots:
    void stockMovesAndNegativeRefused()
    {
        TestDb t;
        Db& db = t.db();
        stores(db);
        // 10 of item 1 batch P1 come in, then 6 go out, leaving 4.
        QCOMPARE(storeDoc(db, {13, 1, QStringLiteral("QR1"), {{1, 10, 1, QStringLiteral("P1")}}}), QString());
        QCOMPARE(storeDoc(db, {23, 1, QStringLiteral("QC1"), {{1, 6, -1, QStringLiteral("P1")}}}), QString());
        QCOMPARE(stock(db, 1, 1, QStringLiteral("P1")), 4.0);
        // Each refused case would need more than the 4 on hand: 5 > 4; batch P2 holds 0; warehouse
        // 2 holds 0; 3 + 2 = 5 across two lines; 4.0001 > 4.
        const struct {
            const char* name;
            DocIn doc;
        } refused[] = {
            {"more than the batch holds", {23, 1, QStringLiteral("QC2"), {{1, 5, -1, QStringLiteral("P1")}}}},
            {"another batch", {23, 1, QStringLiteral("QC2"), {{1, 1, -1, QStringLiteral("P2")}}}},
            {"another warehouse", {23, 2, QStringLiteral("QC2"), {{1, 1, -1, QStringLiteral("P1")}}}},
            {"second line takes it below", {23, 1, QStringLiteral("QC2"), {{1, 3, -1, QStringLiteral("P1")}, {1, 2, -1, QStringLiteral("P1")}}}},
            {"a fraction too much", {23, 1, QStringLiteral("QC2"), {{1, 4.0001, -1, QStringLiteral("P1")}}}},
        };
        for (const auto& c : refused)
            QVERIFY2(storeDoc(db, c.doc) == kNegative, c.name);
        // Still two headers and two lines, so no refused document left any row behind.
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjl")), 2);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub")), 2);
        QCOMPARE(stock(db, 1, 1, QStringLiteral("P1")), 4.0);
        // Exactly what is there may go; 0.3 taken as 0.1 and 0.2 is no shortage.
        QCOMPARE(storeDoc(db, {13, 1, QStringLiteral("QR2"), {{2, 0.3, 1, QString()}}}), QString());
        // All three outbound lines sit in one document; item 2 and batch P1 both end at exactly
        // zero.
        QCOMPARE(storeDoc(db, {23, 1, QStringLiteral("QC3"),
                               {{2, 0.1, -1, QString()}, {2, 0.2, -1, QString()}, {1, 4, -1, QStringLiteral("P1")}}}),
                 QString());
        QCOMPARE(stock(db, 1, 1, QStringLiteral("P1")), 0.0);
    }

    // A stock-in note stored again after 6 of its 10 pieces were issued.
    void resavedDocumentChecksWhatItRemoved_data()
    {
        // Each row gives the note's replacement line; ok says whether the resave must be accepted.
        QTest::addColumn<int>("warehouse");
        QTest::addColumn<int>("item");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<bool>("inPlace"); // the stored line itself is changed and saved
        QTest::addColumn<bool>("ok");
        const QString p1 = QStringLiteral("P1"), p2 = QStringLiteral("P2");
        QTest::newRow("unchanged") << 1 << 1 << 10.0 << p1 << false << true;
        QTest::newRow("fewer, still covering") << 1 << 1 << 6.0 << p1 << false << true;
        // 5 received would not cover the 6 already issued.
        QTest::newRow("fewer than issued") << 1 << 1 << 5.0 << p1 << false << false;
        // Moving all 10 to P2 would leave P1 at 4 - 10 = -6.
        QTest::newRow("other batch") << 1 << 1 << 10.0 << p2 << false << false;
        QTest::newRow("other item") << 1 << 2 << 10.0 << p1 << false << false;
        // The whole note moves to warehouse 2, taking its 10 out of warehouse 1, where 6 were
        // issued.
        QTest::newRow("other warehouse") << 2 << 1 << 10.0 << p1 << false << false;
        QTest::newRow("line moved to another batch in place") << 1 << 1 << 10.0 << p2 << true << false;
        // 7 still covers the 6 issued, leaving P1 at 1.
        QTest::newRow("line reduced in place") << 1 << 1 << 7.0 << p1 << true << true;
    }
    void resavedDocumentChecksWhatItRemoved()
    {
        QFETCH(int, warehouse);
        QFETCH(int, item);
        QFETCH(double, qty);
        QFETCH(QString, batch);
        QFETCH(bool, inPlace);
        QFETCH(bool, ok);
        TestDb t;
        Db& db = t.db();
        stores(db);
        // note keeps the stock-in's key so the later resave targets it.
        int note = 0;
        QCOMPARE(storeDoc(db, note, {13, 1, QStringLiteral("QR1"), {{1, 10, 1, QStringLiteral("P1")}}}), QString());
        QCOMPARE(storeDoc(db, {23, 1, QStringLiteral("QC1"), {{1, 6, -1, QStringLiteral("P1")}}}), QString());
        QString failure;
        // Only the stored first line is changed and saved, without storing the header again, so
        // the line's own save must run the check.
        if (inPlace) {
            failure = failureOf(db, [&] {
                tdbjl h(db);
                h.LoadById(note);
                auto lines = h.Lines();
                lines.at(0)->setsub_wpid(item);
                lines.at(0)->setsub_wpsl(qty);
                lines.at(0)->setsub_scph(batch);
                lines.at(0)->Save();
            });
        } else {
            // Replaces the note's lines and warehouse through the header, keeping its number QR1.
            failure = storeDoc(db, note, {13, warehouse, QStringLiteral("QR1"), {{item, qty, 1, batch}}});
        }
        QCOMPARE(failure, ok ? QString() : kNegative);
        if (!ok) {
            // On refusal P1 still holds 4. The header must still name warehouse 1; the query reads
            // ckid, not a count.
            QCOMPARE(stock(db, 1, 1, QStringLiteral("P1")), 4.0);
            QCOMPARE(count(db, QStringLiteral("select ckid from dbjl where ID=?"), {note}), 1);
        }
        QVERIFY(stock(db, 1, 1, QStringLiteral("P1")) >= 0);
        // Both outcomes keep exactly one line on the note and one on the issue.
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub")), 2);
    }

    // The header stored alone and moved to another warehouse: its own save checks both.
    void movedHeaderChecksBothWarehouses()
    {
        TestDb t;
        Db& db = t.db();
        stores(db);
        // issued is a stock-in that was partly issued; untouched is one whose goods nobody took.
        int issued = 0, untouched = 0;
        QCOMPARE(storeDoc(db, issued, {13, 1, QStringLiteral("QR1"), {{1, 10, 1, QStringLiteral("P1")}}}), QString());
        QCOMPARE(storeDoc(db, {23, 1, QStringLiteral("QC1"), {{1, 6, -1, QStringLiteral("P1")}}}), QString());
        QCOMPARE(storeDoc(db, untouched, {13, 1, QStringLiteral("QR2"), {{2, 4, 1, QString()}}}), QString());
        // Changes only the header's warehouse and saves the header alone. Its lines follow the
        // header, so the stock moves with it.
        auto moveAlone = [&](int note) {
            return failureOf(db, [&] {
                tdbjl h(db);
                h.LoadById(note);
                h.setckid(2);
                h.Save();
            });
        };
        // Moving QR1 would take its 10 from warehouse 1, where 6 were issued, leaving -6.
        QCOMPARE(moveAlone(issued), kNegative);
        QCOMPARE(stock(db, 1, 1, QStringLiteral("P1")), 4.0);
        // QR2's 4 pieces of item 2 move freely from warehouse 1 to warehouse 2.
        QCOMPARE(moveAlone(untouched), QString());
        QCOMPARE(stock(db, 2, 2, QString()), 4.0);
        QCOMPARE(stock(db, 1, 2, QString()), 0.0);
    }

    void deletingDocuments()
    {
        TestDb t;
        Db& db = t.db();
        stores(db);
        int in = 0, out = 0, returned = 0;
        // The receipt has two lines: 10 of item 1 batch P1 and 3 of item 2.
        QCOMPARE(storeDoc(db, in, {13, 1, QStringLiteral("QR1"), {{1, 10, 1, QStringLiteral("P1")}, {2, 3, 1, QString()}}}), QString());
        QCOMPARE(storeDoc(db, out, {23, 1, QStringLiteral("QC1"), {{1, 6, -1, QStringLiteral("P1")}}}), QString());
        // Taking back a receipt whose goods were issued would leave -6.
        QCOMPARE(deleteDoc(db, in), kNegative);
        // Lines refer to their header through sub_id; both are still there after the refusal.
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub where sub_id=?"), {in}), 2);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjl where ID=?"), {in}), 1);
        // Deleting the issue first lets the receipt go, leaving batch P1 at 0.
        QCOMPARE(deleteDoc(db, out), QString());
        QCOMPARE(deleteDoc(db, in), QString());
        QCOMPARE(stock(db, 1, 1, QStringLiteral("P1")), 0.0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub")), 0);
        // The lines go, the account movement the document caused stays.
        QCOMPARE(storeDoc(db, returned, {22, 1, QStringLiteral("XT1"), {{3, 2, 1, QString()}}, 50, 1, 1}), QString());
        QCOMPARE(deleteDoc(db, returned), QString());
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub")), 0);
        QCOMPARE(num(db, QStringLiteral("select jsje from ZW_ZKJL where djid=?"), {returned}), 50.0);
    }

    void headerRulesAndAccounts()
    {
        TestDb t;
        Db& db = t.db();
        stores(db);
        // 100 of item 1 on hand so every outbound type below can pass.
        QCOMPARE(storeDoc(db, {13, 1, QStringLiteral("QR1"), {{1, 100, 1, QString()}}}), QString());
        const struct {
            int type;
            const char* name;
        } names[] = {{11, "入库单"}, {12, "采购退货单"}, {13, "其他入库单"}, {21, "销售出库单"}, {22, "销售退货单"}, {23, "其他出库单"}};
        for (const auto& n : names) {
            int id = 0;
            // Types 11, 13 and 22 get inbound lines, the rest outbound, each moving one piece.
            const int sign = n.type == 11 || n.type == 13 || n.type == 22 ? 1 : -1;
            QCOMPARE(storeDoc(db, id, {n.type, 1, QStringLiteral("D%1").arg(n.type), {{1, 1, sign, QString()}}, 0, 0, 1}), QString());
            // The stored name follows the type, whatever storeDoc set.
            QCOMPARE(db.scalar(QStringLiteral("select djmc from dbjl where ID=?"), {id}).toString(), QString::fromUtf8(n.name));
        }

        // The partner's account: sales raise it, purchases-in lower it; storing again replaces.
        int sale = 0, buy = 0, other = 0;
        QCOMPARE(storeDoc(db, sale, {21, 1, QStringLiteral("XS1"), {{1, 2, -1, QString()}}, 100, 1, 1}), QString());
        // Resaving XS1 with 120 replaces its account row; a second row is not added.
        QCOMPARE(storeDoc(db, sale, {21, 1, QStringLiteral("XS1"), {{1, 2, -1, QString()}}, 120, 1, 1}), QString());
        QCOMPARE(storeDoc(db, buy, {11, 1, QStringLiteral("RK1"), {{1, 2, 1, QString()}}, 30, 1, 1}), QString());
        // A plain stock-in with 10 paid makes no account row.
        QCOMPARE(storeDoc(db, other, {13, 1, QStringLiteral("QR9"), {{1, 2, 1, QString()}}, 10, 1, 1}), QString());
        QCOMPARE(count(db, QStringLiteral("select count(*) from ZW_ZKJL where djid=?"), {sale}), 1);
        QCOMPARE(num(db, QStringLiteral("select zjje from ZW_ZKJL where djid=?"), {sale}), 120.0);
        QCOMPARE(num(db, QStringLiteral("select jsje from ZW_ZKJL where djid=?"), {buy}), 30.0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from ZW_ZKJL where djid=?"), {other}), 0);

        // Every case below must be refused without adding a header.
        const int before = count(db, QStringLiteral("select count(*) from dbjl"));
        const struct {
            const char* name;
            DocIn doc;
            const char* message;
        } refused[] = {
            {"paid without account", {21, 1, QStringLiteral("E1"), {{1, 1, -1, QString()}}, 5, 0, 1}, "请选择账户余额!!!"},
            {"unit with children", {21, 1, QStringLiteral("E2"), {{1, 1, -1, QString()}}, 0, 0, 2}, "不是下个节点,故不能新增"},
            {"number taken", {13, 1, QStringLiteral("QR1"), {{1, 1, 1, QString()}}}, "编号重复了，故不能保存!!!"},
            {"no lines", {13, 1, QStringLiteral("E3"), {}}, "没有明细不能保存"},
            {"no date", {13, 1, QStringLiteral("E4"), {{1, 1, 1, QString()}}, 0, 0, 0, QDate()}, "登记日期不能为空"},
            {"no warehouse", {13, 0, QStringLiteral("E5"), {{1, 1, 1, QString()}}}, "仓库编号不能为空!!!"},
            {"no item", {13, 1, QStringLiteral("E6"), {{0, 1, 1, QString()}}}, "物品编号不能为空!!!"},
            {"no quantity", {13, 1, QStringLiteral("E7"), {{1, 0.00001, 1, QString()}}}, "出入库数量不能为零!!!"},
        };
        for (const auto& c : refused)
            QVERIFY2(storeDoc(db, c.doc) == QStringLiteral("错误:") + QString::fromUtf8(c.message), c.name);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjl")), before);
        // A stock-in may name any unit: it does not settle with it.
        QCOMPARE(storeDoc(db, {13, 1, QStringLiteral("E8"), {{1, 1, 1, QString()}}, 0, 0, 2}), QString());
    }

    // costOf reads the cost of a document's line; each document here has one line.
    void costPrice()
    {
        TestDb t;
        Db& db = t.db();
        stores(db);
        auto costOf = [&](int doc) { return num(db, QStringLiteral("select sub_cbj from dbjlsub where sub_id=?"), {doc}); };
        int a = 0, b = 0, out = 0, all = 0, back = 0, given = 0;
        // 10 at 5 and 10 at 7 give a moving average of (50 + 70) / 20 = 6.
        QCOMPARE(storeDoc(db, a, {13, 1, QStringLiteral("QR1"), {{3, 10, 1, QString(), 5}}}), QString());
        QCOMPARE(storeDoc(db, b, {13, 1, QStringLiteral("QR2"), {{3, 10, 1, QString(), 7}}}), QString());
        // The given 99 is overridden by the average cost of 6.
        QCOMPARE(storeDoc(db, out, {23, 1, QStringLiteral("QC1"), {{3, 4, -1, QString(), 99}}}), QString());
        QCOMPARE(costOf(out), 6.0); // moving average in the warehouse
        // Taking the remaining 16 keeps the average of 6.
        QCOMPARE(storeDoc(db, all, {23, 1, QStringLiteral("QC2"), {{3, 16, -1, QString()}}}), QString());
        QCOMPARE(costOf(all), 6.0);
        // Nothing on hand: the latest receipt's cost.
        QCOMPARE(storeDoc(db, back, {22, 1, QStringLiteral("XT1"), {{3, 1, 1, QString(), 99}}, 0, 0, 1}), QString());
        QCOMPARE(costOf(back), 7.0);
        // A stock-in keeps the cost it was given.
        QCOMPARE(storeDoc(db, given, {13, 1, QStringLiteral("QR3"), {{3, 1, 1, QString(), 9}}}), QString());
        QCOMPARE(costOf(given), 9.0);
    }

    // The kept balances agree with the sums of the lines after every kind of change, made by
    // the objects or by plain statements alike.
    void keptBalancesFollowEveryChange()
    {
        TestDb t;
        Db& db = t.db();
        stores(db);
        // Counts mismatches per item, warehouse and batch: each ck_balance row plus its negated
        // line movements from view_crjl must net to zero in quantity and amount, rounded to 4
        // places. Null batches are grouped with ''. Lines whose header has no warehouse are left
        // out.
        const QString apart = QStringLiteral(
            "select count(*) from (select w, c, b from (select kc_wpid as w, kc_ckid as c, kc_scph as b, kc_sl as q, kc_je as a "
            "from ck_balance union all select sub_wpid, ckid, coalesce(sub_scph, ''), -(sub_wpsl * sub_fg), "
            "-(sub_wpsl * sub_fg * sub_cbj) from view_crjl where ckid is not null) u "
            "group by w, c, b having round(sum(q), 4) <> 0 or round(coalesce(sum(a), 0), 4) <> 0) x");
        // and each item's stock in a warehouse, with what was ever issued of it
        const QString itemApart = QStringLiteral(
            "select count(*) from (select w, c from (select kc_wpid as w, kc_ckid as c, kc_sl as q, kc_je as a, kc_cksl as o "
            "from ck_stock union all select sub_wpid, ckid, -(sub_wpsl * sub_fg), -(sub_wpsl * sub_fg * sub_cbj), "
            "case when sub_fg = -1 then -sub_wpsl else 0 end from view_crjl where ckid is not null) u "
            "group by w, c having round(sum(q), 4) <> 0 or round(coalesce(sum(a), 0), 4) <> 0 or round(sum(o), 4) <> 0) x");
        const QString line = QStringLiteral("insert into dbjlsub(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_scph, sub_cbj) values ");
        // Plain SQL steps applied in order, bypassing the objects; each step is checked before the
        // next. Lines of header 3 exist before it does, and header 5 has no warehouse until given
        // one.
        const struct {
            const char* step;
            QString sql;
        } steps[] = {
            {"headers", QStringLiteral("insert into dbjl(ID, DJLX, djbh, ckid) values(1,13,'A',1),(2,13,'B',2),(5,13,'E',NULL)")},
            {"lines", line + QStringLiteral("(1,1,10,1,'P1',2.5),(1,2,5,1,NULL,3),(2,1,4,1,'P1',1),(1,3,2,1,'',NULL)")},
            {"quantity", QStringLiteral("update dbjlsub set sub_wpsl=7 where sub_wpid=2")},
            {"item", QStringLiteral("update dbjlsub set sub_wpid=3 where sub_wpid=2")},
            {"batch", QStringLiteral("update dbjlsub set sub_scph='P2' where sub_id=1 and sub_wpid=1")},
            {"sign", QStringLiteral("update dbjlsub set sub_fg=-1 where sub_id=2")},
            {"cost", QStringLiteral("update dbjlsub set sub_cbj=4.25 where sub_id=1")},
            {"warehouse", QStringLiteral("update dbjl set ckid=2 where ID=1")},
            {"document", QStringLiteral("update dbjlsub set sub_id=1 where sub_id=2")},
            {"line before its header", line + QStringLiteral("(3,1,6,1,'P1',2)")},
            {"its header", QStringLiteral("insert into dbjl(ID, DJLX, djbh, ckid) values(3,13,'C',1)")},
            {"header without a warehouse", line + QStringLiteral("(5,2,9,1,'',1)")},
            {"warehouse given", QStringLiteral("update dbjl set ckid=1 where ID=5")},
            {"line deleted", QStringLiteral("delete from dbjlsub where sub_id=5")},
            {"header deleted before its lines", QStringLiteral("delete from dbjl where ID=3")},
            {"lines of a deleted header", QStringLiteral("delete from dbjlsub where sub_id=3")},
        };
        for (const auto& s : steps) {
            db.execCount(s.sql);
            QVERIFY2(count(db, apart) == 0, s.step);
            QVERIFY2(count(db, itemApart) == 0, s.step);
        }
        // Balances must not all be zero, so the zero-mismatch check above is not passing on empty
        // data.
        QVERIFY(count(db, QStringLiteral("select count(*) from ck_balance where kc_sl <> 0")) > 0);
        // The objects' own path agrees too, and the check reads what the lines say.
        int doc = 0;
        QCOMPARE(storeDoc(db, doc, {13, 1, QStringLiteral("QR1"), {{1, 8, 1, QStringLiteral("P9"), 2}}}), QString());
        QCOMPARE(storeDoc(db, {23, 1, QStringLiteral("QC1"), {{1, 3, -1, QStringLiteral("P9")}}}), QString());
        // Moving the note to warehouse 2 would take 8 from warehouse 1, where 3 were issued,
        // leaving -3.
        QCOMPARE(storeDoc(db, doc, {13, 2, QStringLiteral("QR1"), {{1, 3, 1, QStringLiteral("P9"), 2}}}), kNegative);
        QCOMPARE(stock(db, 1, 1, QStringLiteral("P9")), 5.0);
        QCOMPARE(count(db, apart), 0);
        QCOMPARE(count(db, itemApart), 0);
    }

    // Two clients take the last 5 pieces at the same moment: one of them is refused. Once
    // line by line, once as whole two-line notes written as sets.
    void twoClientsTakeTheLastPieces()
    {
        // The first round saves lines one by one; the second stores whole notes.
        for (const bool whole : {false, true}) {
            TestDb t;
            Db& db = t.db();
            stores(db);
            // 5 of item 1 batch P1 and 5 of item 2 are all there is.
            QCOMPARE(storeDoc(db, {13, 1, QStringLiteral("QR1"), {{1, 5, 1, QStringLiteral("P1")}, {2, 5, 1, QString()}}}), QString());
            // Stored headers, so nothing but the stock check can make the clients wait for each other.
            for (int id : {11, 12})
                db.execCount(QStringLiteral("insert into dbjl(ID, DJLX, DJRQ, djbh, ckid) values(?,23,?,?,1)"),
                             {id, kDay, QStringLiteral("QC%1").arg(id)});
            // Client n fills header 11 + n. Client 0 lists item 1 then item 2, client 1 the
            // reverse, each taking 5 of item 1 and 2 of item 2.
            const auto errors = overlapping(t.settings(), [whole](Db& own, int n) {
                tdbjl h(own);
                h.LoadById(11 + n);
                std::vector<std::unique_ptr<tdbjlsub>> lines;
                for (const int item : {n ? 2 : 1, n ? 1 : 2}) {
                    auto line = std::make_unique<tdbjlsub>(own);
                    line->setsub_wpid(item);
                    line->setsub_wpsl(item == 1 ? 5 : 2);
                    line->setsub_fg(-1);
                    line->setsub_scph(item == 1 ? QStringLiteral("P1") : QString());
                    lines.push_back(std::move(line));
                }
                if (whole) {
                    h.StoreWithLines(lines);
                    return;
                }
                // Line by line, only the item-1 line is saved, tied to its header by sub_id; then
                // the header's line check runs.
                for (const auto& line : lines)
                    if (line->sub_wpid() == 1) {
                        line->setsub_id(h.ID());
                        line->Save();
                    }
                h.CheckHasLines();
            });
            // Client 0 must succeed and client 1 must get the negative-stock refusal.
            QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
            QCOMPARE(errors[1], kNegative);
            QCOMPARE(stock(db, 1, 1, QStringLiteral("P1")), 0.0);
            // Whole notes issue 2 of item 2 as well (5 - 2 = 3); line by line never saves item 2.
            QCOMPARE(stock(db, 1, 2, QString()), whole ? 3.0 : 5.0);
            QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub where sub_fg=-1")), whole ? 2 : 1);
            // The refused client left no lines on header 12.
            QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub where sub_id=12")), 0);
        }
    }

    // One client deletes the only stock-in of 5 pieces while another issues them: the issue
    // waits for the delete and is refused; nothing goes below zero.
    void twoClientsDeleteAndIssueTheSamePieces()
    {
        TestDb t;
        Db& db = t.db();
        stores(db);
        int receipt = 0;
        QCOMPARE(storeDoc(db, receipt, {13, 1, QStringLiteral("QR1"), {{1, 5, 1, QStringLiteral("P1")}}}), QString());
        // Client 0 deletes the receipt while client 1 issues its 5 pieces. A failure text is
        // thrown so overlapping reports it.
        const auto errors = overlapping(t.settings(), [receipt](Db& own, int n) {
            const QString failure = n == 0 ? deleteDoc(own, receipt)
                                           : storeDoc(own, {23, 1, QStringLiteral("QC1"), {{1, 5, -1, QStringLiteral("P1")}}});
            if (!failure.isEmpty())
                throw Error(failure);
        });
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QCOMPARE(errors[1], kNegative);
        QCOMPARE(stock(db, 1, 1, QStringLiteral("P1")), 0.0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub")), 0);
    }

    // A note longer than one insert statement holds: its lines are stored in the order given,
    // each with its own key, across the statements.
    void longNoteKeepsItsOrder()
    {
        TestDb t;
        Db& db = t.db();
        stores(db);
        DocIn d{13, 1, QStringLiteral("QR1"), {}};
        // Line k holds quantity k of item 1 + k % 3, batch P(k % 7).
        for (int k = 1; k <= 250; ++k)
            d.lines.push_back({1 + k % 3, double(k), 1, QStringLiteral("P%1").arg(k % 7)});
        int note = 0;
        QCOMPARE(storeDoc(db, note, d), QString());
        QList<double> stored;
        // Reading by autoid returns lines in key order, which must match the order given.
        QSqlQuery q = db.exec(QStringLiteral("select sub_wpsl from dbjlsub where sub_id=? order by autoid"), {note});
        while (q.next())
            stored << toNumber(q.value(0));
        QCOMPARE(stored.size(), 250);
        for (int k = 1; k <= 250; ++k)
            QCOMPARE(stored[k - 1], double(k));
        // Item 2 batch P1 needs k ≡ 1 mod 21: k = 1, 22, …, 232, twelve lines summing to 12 +
        // 21·66 = 1398.
        QCOMPARE(stock(db, 1, 2, QStringLiteral("P1")), 1398.0);   // the lines of item 2, batch P1
        // 3 items × 7 batches give 21 balance rows.
        QCOMPARE(count(db, QStringLiteral("select count(*) from ck_balance")), 21);
    }

    // A note stored again is checked as it stands once whole: a stock-in whose goods were
    // partly issued may be split into several lines of the item.
    void resavedNoteIsCheckedWhole()
    {
        TestDb t;
        Db& db = t.db();
        stores(db);
        int note = 0;
        // 10 in, then 8 out, leaves 2.
        QCOMPARE(storeDoc(db, note, {13, 1, QStringLiteral("QR1"), {{1, 10, 1, QStringLiteral("P1"), 2}}}), QString());
        QCOMPARE(storeDoc(db, {23, 1, QStringLiteral("QC1"), {{1, 8, -1, QStringLiteral("P1")}}}), QString());
        // Split as 1 + 9 = 10, the note still covers the 8 issued.
        QCOMPARE(storeDoc(db, note, {13, 1, QStringLiteral("QR1"), {{1, 1, 1, QStringLiteral("P1"), 2}, {1, 9, 1, QStringLiteral("P1"), 2}}}),
                 QString());
        QCOMPARE(stock(db, 1, 1, QStringLiteral("P1")), 2.0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from dbjlsub where sub_id=?"), {note}), 2);
        // 1 + 6 = 7 would leave 2 - 3 = -1, so the resave is refused and stock stays 2.
        QCOMPARE(storeDoc(db, note, {13, 1, QStringLiteral("QR1"), {{1, 1, 1, QStringLiteral("P1"), 2}, {1, 6, 1, QStringLiteral("P1"), 2}}}),
                 kNegative);
        QCOMPARE(stock(db, 1, 1, QStringLiteral("P1")), 2.0);
    }
};

// Runs the test slots without a GUI application.
QTEST_GUILESS_MAIN(TstStockDocs)
#include "tst_stockdocs.moc"
