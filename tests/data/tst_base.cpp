/*
 * Tests the table-object base Tbase against a fresh test database, through three small subclasses
 * that cover assigned, natural and identity keys. Each test builds its own TestDb, drives objects
 * through set, Save, LoadById, LoadFromQuery and Delete, and then checks the rows with plain SQL
 * through the count helper. RunCommand runs a body, hands any error text to a callback and returns
 * false when the body failed. A refused command must leave no rows and no open transaction. Later
 * tests check that two concurrent connections draw distinct ids and that tdblink::clear releases
 * what it holds.
 */
#include "data/objects/base.h"
#include "data/objects/dblink.h"
#include "support/testdb.h"

#include <QtTest>
#include <atomic>
#include <set>
#include <thread>

using namespace pm;

namespace {

// Small stand-ins over real tables, one per key kind.
const TableDef kStore{QStringLiteral("JC_CKINFO"), QStringLiteral("ID"), KeyKind::Assigned,
                      {{QStringLiteral("ID"), ColType::Int}, {QStringLiteral("CK_NO"), ColType::Text},
                       {QStringLiteral("CK_MC"), ColType::Text}}};
const TableDef kProcess{QStringLiteral("JC_GXINFO"), QStringLiteral("GXBH"), KeyKind::Natural,
                        {{QStringLiteral("GXBH"), ColType::Text}, {QStringLiteral("GXMC"), ColType::Text},
                         {QStringLiteral("xsgz"), ColType::Int}, {QStringLiteral("whf"), ColType::Bool}}};
// The 4 on sub_jqgz is the column's scale: identityReadBackAndNullDate stores 1.23456 and reads
// back 1.2346.
const TableDef kSubQuota{QStringLiteral("JC_WHDEINFO"), QStringLiteral("autoid"), KeyKind::Identity,
                         {{QStringLiteral("autoid"), ColType::Int}, {QStringLiteral("sub_fid"), ColType::Int},
                          {QStringLiteral("sub_jqgz"), ColType::Num, 4}, {QStringLiteral("sub_djrq"), ColType::Date}}};

class Store : public Tbase {
public:
    explicit Store(Db& db) : Tbase(db, kStore) {}
    // The field is set before the blank check, so a refused name is already in the object when
    // RaiseError throws. The check trims first, so a value of only spaces is refused like an empty
    // one.
    void setName(const QString& v)
    {
        set(QStringLiteral("CK_MC"), v);
        if (v.trimmed().isEmpty())
            RaiseError(QStringLiteral("仓库名称不能为空"));
    }
    void setNo(const QString& v) { set(QStringLiteral("CK_NO"), v); }
    int id() const { return i(QStringLiteral("ID")); }
};

class Process : public Tbase {
public:
    explicit Process(Db& db) : Tbase(db, kProcess) {}
    void setCode(const QString& v) { set(QStringLiteral("GXBH"), v); }
    void setName(const QString& v) { set(QStringLiteral("GXMC"), v); }
};

class SubQuota : public Tbase {
public:
    explicit SubQuota(Db& db) : Tbase(db, kSubQuota) {}
    void setFee(double v) { set(QStringLiteral("sub_jqgz"), v); }
    int id() const { return i(QStringLiteral("autoid")); }
};

// Runs a scalar query with optional bound values and reads the result as an int. Every count(*)
// check in these tests goes through it.
int count(Db& db, const QString& sql, const QVariantList& b = {}) { return db.scalar(sql, b).toInt(); }

} // namespace

class TstBase : public QObject {
    Q_OBJECT
private slots:
    // The first store is saved inside the same command as the refused second one. A count of zero
    // therefore shows the whole command is rolled back, not just the failing save.
    void refusedSetterWritesNothing()
    {
        test::TestDb t;
        QStringList shown;
        const bool ok = RunCommand(t.db(), [&] {
            Store a(t.db());
            a.setNo(QStringLiteral("01"));
            a.setName(QStringLiteral("成品库"));
            a.Save();
            Store b(t.db());
            b.setName(QStringLiteral("  "));
            b.Save();
        }, [&](const QString& text) { shown << text; });
        QVERIFY(!ok);
        // The callback text has no space after the colon. LastError in the next test has one.
        QCOMPARE(shown, QStringList{QStringLiteral("错误:仓库名称不能为空")});
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from JC_CKINFO")), 0);
        QVERIFY(!t.db().inTransaction());
    }

    void lastErrorKeepsTheBlank()
    {
        test::TestDb t;
        Store a(t.db());
        QVERIFY_THROWS_EXCEPTION(Error, a.setName(QString()));
        QCOMPARE(a.LastError, QStringLiteral("错误: 仓库名称不能为空"));
    }

    void assignedIdsStartAtOneAndEachSaveInserts()
    {
        test::TestDb t;
        Store a(t.db());
        a.setName(QStringLiteral("原料库"));
        a.Save();
        // On an empty table, assigned keys are drawn starting from 1.
        QCOMPARE(a.id(), 1);
        QCOMPARE(a.State, Tbase::New);
        a.Save(); // a CreateNew object stays New: a second row
        QCOMPARE(a.id(), 2);
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from JC_CKINFO where ck_mc=?"), {QStringLiteral("原料库")}), 2);
    }

    void identityReadBackAndNullDate()
    {
        test::TestDb t;
        SubQuota q1(t.db()), q2(t.db());
        q1.setFee(1.23456);
        q1.Save();
        // q2 is saved with nothing set. It still gets the next identity, one past q1, and its date
        // is stored as NULL.
        q2.Save();
        QVERIFY(q1.id() > 0);
        QCOMPARE(q2.id(), q1.id() + 1);
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from JC_WHDEINFO where sub_djrq is null")), 2);
        // A text never set is stored empty, not NULL, so equality filters still find it.
        Store st(t.db());
        st.setName(QStringLiteral("库"));
        st.Save();
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from JC_CKINFO where ck_no=''")), 1);
        SubQuota back(t.db());
        back.LoadById(q1.id());
        QVERIFY(back.Found);
        QCOMPARE(back.State, Tbase::Existing);
        QCOMPARE(back.value(QStringLiteral("sub_jqgz")).toDouble(), 1.2346); // kept at the column's scale
        QVERIFY(back.value(QStringLiteral("sub_djrq")).toDate().isNull());
    }

    void naturalCodeChangedInPlace()
    {
        test::TestDb t;
        Process p(t.db());
        p.setCode(QStringLiteral("C01"));
        p.setName(QStringLiteral("车"));
        p.Save();
        Process e(t.db());
        e.LoadById(QStringLiteral("C01"));
        QVERIFY(e.Found);
        // Changing the natural key of a loaded row updates that row rather than inserting a new
        // one. The table keeps one row, under the new code, and the old code no longer loads.
        e.setCode(QStringLiteral("C02"));
        e.Save();
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from JC_GXINFO")), 1);
        QCOMPARE(t.db().scalar(QStringLiteral("select gxmc from JC_GXINFO where gxbh=?"), {QStringLiteral("C02")}).toString(), QStringLiteral("车"));
        Process gone(t.db());
        gone.LoadById(QStringLiteral("C01"));
        QVERIFY(!gone.Found);
    }

    void saveOrDeleteOfAMissingRowFails()
    {
        test::TestDb t;
        Store s(t.db());
        // No row has id 42, so Found is false. Both Save and Delete on such an object throw,
        // unlike Delete on a New object below.
        s.LoadById(42);
        QVERIFY(!s.Found);
        QVERIFY_THROWS_EXCEPTION(Error, s.Save());
        QVERIFY_THROWS_EXCEPTION(Error, s.Delete());
        Store n(t.db()); // a New object has no row to delete: nothing happens
        n.Delete();
    }

    void loadFromQueryNeedsExactlyOneRow()
    {
        test::TestDb t;
        // Two rows match the query below. LoadFromQuery then leaves Found false and the key at 0
        // rather than taking either row.
        t.db().execCount(QStringLiteral("insert into JC_CKINFO(ID,CK_MC) values(1,'a'),(2,'a')"));
        Store s(t.db());
        QSqlQuery q = t.db().exec(QStringLiteral("select * from JC_CKINFO where ck_mc='a'"));
        s.LoadFromQuery(q);
        QVERIFY(!s.Found);
        QCOMPARE(s.id(), 0);
    }

    void twoClientsDrawDifferentIds()
    {
        test::TestDb t;
        const ConnectionSettings cs = t.settings();
        constexpr int perClient = 15;
        std::vector<int> ids[2];
        std::atomic<int> failures{0};
        QStringList errors[2];
        auto client = [&](int n) {
            // Each thread opens its own connection, under a distinct name, from the same settings.
            Db db(cs, QStringLiteral("client%1").arg(n));
            if (!db.open()) { ++failures; return; }
            for (int k = 0; k < perClient; ++k) {
                const bool ok = RunCommand(db, [&] {
                    Store s(db);
                    s.setName(QStringLiteral("库%1-%2").arg(n).arg(k));
                    s.Save();
                    // ids[n] and errors[n] are written only by thread n, so the two threads never
                    // touch the same container.
                    ids[n].push_back(s.id());
                }, [&](const QString& e) { errors[n] << e; });
                if (!ok) ++failures;
            }
        };
        std::thread a(client, 0), b(client, 1);
        a.join();
        b.join();
        // When a client fails, the message carries both clients' collected error texts.
        QVERIFY2(failures == 0, qPrintable(errors[0].join(QLatin1Char('\n')) + errors[1].join(QLatin1Char('\n'))));
        std::set<int> all(ids[0].begin(), ids[0].end());
        all.insert(ids[1].begin(), ids[1].end());
        // Two clients making 15 saves each must yield 30 distinct ids and 30 rows.
        QCOMPARE(int(all.size()), 2 * perClient);
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from JC_CKINFO")), 2 * perClient);
    }

    void registryFreesItsObjects()
    {
        test::TestDb t;
        // The registry holds each object in a unique_ptr member, and clear resets it.
        tdblink link;
        link.JC_CKINFO = std::make_unique<Store>(t.db());
        link.clear();
        QVERIFY(!link.JC_CKINFO);
    }
};

// No GUI application is needed, since only data objects are exercised.
QTEST_GUILESS_MAIN(TstBase)
#include "tst_base.moc"
