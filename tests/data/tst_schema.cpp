#include "data/schema/installer.h"
#include "platform/core/error.h"
#include "support/testdb.h"
#include "support/twoclients.h"

#include <QUuid>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace pm;
using namespace Qt::StringLiterals;

namespace {

// "table.column" for every table and view, lower case, sorted.
QStringList columnsOf(Db& db)
{
    QStringList out;
    QSqlQuery q = db.exec(db.backend() == Backend::SQLite
        ? QStringLiteral("select m.name, p.name from sqlite_master m join pragma_table_info(m.name) p "
                         "where m.type in ('table','view') and m.name not like 'sqlite_%'")
        : QStringLiteral("select table_name, column_name from information_schema.columns where table_schema=current_schema()"));
    while (q.next())
        out << (q.value(0).toString() + QLatin1Char('.') + q.value(1).toString()).toLower();
    out.sort();
    return out;
}

// Back to what an earlier version made: no item stock and, unless kept, no stock balances,
// lines stored without them.
void makeOld(Db& db, bool keepBalances = false)
{
    test::DropKeptStock(db, !keepBalances);
    QStringList old{u"drop index ix_whll_djrq"_s, u"drop index ix_lld_whopen"_s, u"drop index ix_dbjl_rq"_s};
    if (!keepBalances)
        old << u"drop index ix_dbjlsub_wp_fg"_s;
    for (const QString& s : old)
        db.execCount(s);
    db.execCount(u"insert into dbjl (ID, DJLX, ckid, djbh) values (901, 13, 1, 'U1'), (902, 23, 1, 'U2'), (903, 13, null, 'U3')"_s);
    db.execCount(u"insert into dbjlsub (sub_id, sub_wpid, sub_wpsl, sub_fg, sub_cbj, sub_scph) values "
                 "(901, 5, 10, 1, 2.5, 'A'), (901, 5, 4, 1, 3, null), (902, 5, 3, -1, 2.5, 'A'), (903, 5, 7, 1, 1, 'A')"_s);
}

// A kept table's rows as "a/b/c/…": numbers as numbers whatever the column's type, the batch
// (the only text) as it stands.
QStringList keptRows(Db& db, const QString& sql)
{
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << (q.record().fieldName(i).compare(u"kc_scph"_s, Qt::CaseInsensitive) == 0 ? q.value(i).toString()
                                                                                           : QString::number(q.value(i).toDouble()));
        out << row.join(u'/');
    }
    return out;
}

QStringList itemStock(Db& db)
{
    return keptRows(db, u"select kc_wpid, kc_ckid, kc_sl, kc_je, kc_cksl from ck_stock order by kc_wpid, kc_ckid"_s);
}

// How many of the three newer indexes that makeOld drops the database has.
int newIndexes(Db& db)
{
    return db.scalar(db.backend() == Backend::SQLite
                         ? u"select count(*) from sqlite_master where type='index' and name in ('ix_whll_djrq', 'ix_lld_whopen', 'ix_dbjl_rq')"_s
                         : u"select count(*) from pg_indexes where indexname in ('ix_whll_djrq', 'ix_lld_whopen', 'ix_dbjl_rq')"_s)
        .toInt();
}

} // namespace

class TstSchema : public QObject {
    Q_OBJECT
private slots:
    void seedRows()
    {
        test::TestDb t;
        Db& db = t.db();
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from SYS_CS where sname in ('scrwdhs','scrwdzff','gxzdshf','whdshyf')")).toInt(), 4);
        for (const char* key : {"RWDH", "ck_qtrkd", "ck_qtckd", "wh_ckd"})
            QVERIFY2(db.scalar(QStringLiteral("select count(*) from xt_js where js_tb=?"), {QString::fromLatin1(key)}).toInt() == 1, key);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from kh_yhyinfo where kh_no='00'")).toInt(), 1);
        QVERIFY(db.scalar(QStringLiteral("select count(*) from sys_qxb")).toInt() >= 30);
        // The movement view answers even with no documents.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from view_crjl")).toInt(), 0);
    }

    void refusesADatabaseWithTables()
    {
        test::TestDb t;
        const int before = int(t.db().tableNames().size());
        QVERIFY_THROWS_EXCEPTION(Error, SchemaInstaller(t.db()).create(true));
        QCOMPARE(int(t.db().tableNames().size()), before);
        // The list a restore checks a backup against is the tables a created database holds.
        QStringList declared = SchemaInstaller::tableNames();
        QStringList present = t.db().tableNames();
        declared.sort();
        present.sort();
        QCOMPARE(declared, present);
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from JC_WPINFO")).toInt(), 0);
    }

    void demoWorkshopLoads()
    {
        test::TestDb t(true);
        Db& db = t.db();
        QVERIFY(db.scalar(QStringLiteral("select count(*) from JC_WPINFO")).toInt() >= 5);
        QVERIFY(db.scalar(QStringLiteral("select count(*) from JC_GXGY")).toInt() >= 4);
        // Tree flags agree with the rows beneath them.
        QCOMPARE(db.scalar(QStringLiteral(
            "select count(*) from JC_WPINFO p where p.wp_xjcs <> (select count(*) from JC_WPINFO c where c.wp_sjbm=p.wp_ccbm)")).toInt(), 0);
    }

    // A database an earlier version made has no stock balances: the first start adds them,
    // filled from its lines, and the triggers keep them from then on.
    void upgradeAddsTheStockBalances()
    {
        test::TestDb t(true);
        Db& db = t.db();
        makeOld(db);
        QVERIFY(SchemaInstaller(db).upgrade());
        // and the indexes added since, a partial one among them
        QCOMPARE(newIndexes(db), 3);
        const auto balances = [&] {
            return keptRows(db, u"select kc_wpid, kc_ckid, kc_scph, kc_sl, kc_je from ck_balance order by kc_scph"_s);
        };
        QCOMPARE(balances(), (QStringList{u"5/1//4/12"_s, u"5/1/A/7/17.5"_s}));
        QCOMPARE(itemStock(db), QStringList{u"5/1/11/29.5/3"_s});
        QVERIFY(!SchemaInstaller(db).upgrade());
        db.execCount(u"insert into dbjlsub (sub_id, sub_wpid, sub_wpsl, sub_fg, sub_cbj, sub_scph) values (902, 5, 2, -1, 2.5, 'A')"_s);
        QCOMPARE(balances(), (QStringList{u"5/1//4/12"_s, u"5/1/A/5/12.5"_s}));
        QCOMPARE(itemStock(db), QStringList{u"5/1/9/24.5/5"_s});
    }

    // A database that has the balances but not the item stock: the start adds only the item
    // stock, filled from the lines, and its triggers follow lines and headers from then on.
    void upgradeAddsTheItemStock()
    {
        test::TestDb t(true);
        Db& db = t.db();
        makeOld(db, true);
        QVERIFY(SchemaInstaller(db).upgrade());
        QCOMPARE(itemStock(db), QStringList{u"5/1/11/29.5/3"_s});
        QVERIFY(!SchemaInstaller(db).upgrade());
        // a header moved to another warehouse takes its lines along; a deleted line leaves
        db.execCount(u"update dbjl set ckid = 2 where ID = 902"_s);
        db.execCount(u"delete from dbjlsub where sub_id = 901 and sub_scph is null"_s);
        QCOMPARE(itemStock(db), (QStringList{u"5/1/10/25/0"_s, u"5/2/-3/-7.5/3"_s}));
        QCOMPARE(db.scalar(u"select count(*) from ck_balance"_s).toInt(), 3);
    }

    // An item stock whose trigger is gone (as a restore of an older backup on PostgreSQL
    // leaves it, with the figures it had) is made again from the lines at the next start.
    void keptTableWithoutItsTriggerIsMadeAgain()
    {
        test::TestDb t(true);
        Db& db = t.db();
        makeOld(db, true);
        QVERIFY(SchemaInstaller(db).upgrade());
        db.execCount(db.backend() == Backend::SQLite ? u"drop trigger tr_dbjlsub_stock_ins"_s : u"drop trigger tr_dbjlsub_stock on dbjlsub"_s);
        db.execCount(u"update ck_stock set kc_sl = 999"_s);
        QVERIFY(SchemaInstaller(db).upgrade());
        QCOMPARE(itemStock(db), QStringList{u"5/1/11/29.5/3"_s});
        db.execCount(u"insert into dbjlsub (sub_id, sub_wpid, sub_wpsl, sub_fg, sub_cbj, sub_scph) values (902, 5, 2, -1, 2.5, 'A')"_s);
        QCOMPARE(itemStock(db), QStringList{u"5/1/9/24.5/5"_s});
        QVERIFY(!SchemaInstaller(db).upgrade());
    }

    // Two clients starting at once on an old database (without the balances, or with them but
    // without the item stock): one adds what is missing, the other finds it made, and the lines
    // are counted once.
    void twoClientsUpgradeAtOnce()
    {
        for (const bool keepBalances : {false, true}) {
            test::TestDb t(true);
            makeOld(t.db(), keepBalances);
            const auto out = test::RunTwoClients(t.settings(), [](Db& own, int) { SchemaInstaller(own).upgrade(); });
            QVERIFY2(out[0].committed && out[1].committed, qPrintable(out[0].error + out[1].error));
            QCOMPARE(t.db().scalar(u"select sum(kc_sl) from ck_balance"_s).toDouble(), 11.0);
            QCOMPARE(itemStock(t.db()), QStringList{u"5/1/11/29.5/3"_s});
        }
    }

    // Two clients starting at once, each upgrading on its own connection outside any
    // transaction, as a start does (inside one the index step waits): both get through, the
    // balances are filled once and each index is made once. The index step only warns when
    // it fails, so a race in it shows as a warning.
    void twoClientsStartAtOnce()
    {
        test::TestDb t(true);
        makeOld(t.db());
        QTest::failOnWarning(QRegularExpression(u"索引未能建立"_s));
        std::atomic<int> ready{0};
        QString errors[2];
        const auto start = [&](int n) {
            Db own(t.settings(), u"start%1"_s.arg(n));
            const bool open = own.open();
            ++ready;
            while (ready < 2)
                std::this_thread::yield();
            if (!open)
                errors[n] = u"no connection"_s;
            else
                try {
                    SchemaInstaller(own).upgrade();
                } catch (const Error& e) {
                    errors[n] = e.text();
                }
        };
        std::thread a(start, 0), b(start, 1);
        a.join();
        b.join();
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(t.db().scalar(u"select sum(kc_sl) from ck_balance"_s).toDouble(), 11.0);
        QCOMPARE(itemStock(t.db()), QStringList{u"5/1/11/29.5/3"_s});
        QCOMPARE(newIndexes(t.db()), 3);
    }

    // A login that may not create indexes still starts on a database that lacks a new one, and
    // works on it; the owner's next start adds the index.
    void loginWithoutRightsStartsWithoutNewIndexes()
    {
        if (test::backendUnderTest() != Backend::PostgreSQL)
            QSKIP("the right to create indexes is the server's");
        test::TestDb t;
        Db& owner = t.db();
        owner.execCount(u"drop index ix_whll_djrq"_s);
        const QString role = u"pmt_c"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
        owner.execCount(u"create role "_s + role + u" login"_s);
        struct DropRole {
            Db& db;
            QString role;
            ~DropRole()
            {
                try {
                    db.execCount(u"drop owned by "_s + role);
                    db.execCount(u"drop role if exists "_s + role);
                } catch (...) {
                }
            }
        } dropRole{owner, role};
        owner.execCount(u"grant select, insert, update, delete on all tables in schema public to "_s + role);
        const QString indexes = u"select count(*) from pg_indexes where indexname = 'ix_whll_djrq'"_s;
        ConnectionSettings clerkLogin = t.settings();
        clerkLogin.user = role;
        {
            Db clerk(clerkLogin, u"clerk"_s);
            QVERIFY(clerk.open());
            QVERIFY(!SchemaInstaller(clerk).upgrade());
            QCOMPARE(clerk.scalar(u"select count(*) from WH_LL"_s).toInt(), 0);
            QCOMPARE(clerk.scalar(indexes).toInt(), 0);
        }
        QVERIFY(SchemaInstaller(owner).upgrade());
        QCOMPARE(owner.scalar(indexes).toInt(), 1);
    }

    void bothBackendsHaveTheSameColumns()
    {
        if (test::backendUnderTest() != Backend::PostgreSQL)
            QSKIP("compared from the PostgreSQL run");
        test::TestDb pg;
        QTemporaryDir dir;
        Db lite(ConnectionSettings::sqliteFile(dir.filePath(QStringLiteral("c.db"))), QStringLiteral("lite"));
        QVERIFY(lite.open());
        SchemaInstaller(lite).create(false);
        const QStringList a = columnsOf(pg.db()), b = columnsOf(lite);
        QVERIFY(a.size() > 300);
        QCOMPARE(a, b);
    }

    void statementSplitting()
    {
        const QStringList s = SchemaInstaller::statements(QStringLiteral(
            "-- heading\ncreate table a(x int);\n\ninsert into a values(1);\ninsert into a\n values(2);\n"));
        QCOMPARE(s.size(), 3);
        QCOMPARE(s[2], QStringLiteral("insert into a\n values(2)"));
        // Trigger bodies keep their own statements: one ends at END;, the other after its $$ body.
        const QStringList t = SchemaInstaller::statements(QStringLiteral(
            "CREATE TRIGGER t1 AFTER INSERT ON a\nBEGIN\n  insert into b values(1);\n  insert into b values(2);\nEND;\n"
            "CREATE FUNCTION f() RETURNS trigger AS $$\nBEGIN\n  insert into b values(1);\n  RETURN NULL;\nEND\n$$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER t2 AFTER INSERT ON a\n  FOR EACH ROW EXECUTE FUNCTION f();\ninsert into a values(3);\n"));
        QCOMPARE(t.size(), 4);
        QVERIFY(t[0].endsWith(QStringLiteral("values(2);\nEND")));
        QVERIFY(t[1].endsWith(QStringLiteral("$$ LANGUAGE plpgsql")));
        QCOMPARE(t[3], QStringLiteral("insert into a values(3)"));
    }
};

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
