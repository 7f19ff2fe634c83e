// Rules the objects keep before writing, so no database text reaches a user. Every unique
// index of the schema has its rule in the object that writes the table: a second row with the
// same value is refused in the object's own words ("UNIQUE constraint failed", "duplicate
// key" never show). The indexes are read from the database, so a new one without a rule here
// fails this test. Values that cannot be negative are refused naming the field.
#include "app/security/operator_admin.h"
#include "data/objects/cards.h"
#include "data/objects/issues.h"
#include "data/objects/items.h"
#include "data/objects/quota.h"
#include "data/objects/operators.h"
#include "data/objects/partners.h"
#include "data/objects/personnel.h"
#include "data/objects/process.h"
#include "data/objects/stockdocs.h"
#include "data/objects/tasksheet.h"
#include "support/testdb.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <functional>
#include <map>

using namespace pm;

namespace {

// "table(col,col)" in lower case, from the text of an index; surrogate keys drawn by the
// object base (id, autoid) are left out.
QString indexKey(const QString& table, const QString& columnsText)
{
    // Pulls every identifier out of the column text in order, so an expression index reads as its
    // bare column names once function and type words are dropped.
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    // Words that appear in expression or cast index text, such as lower(...) or PostgreSQL's
    // ::character varying, rather than as columns. For "(lower((ryxm)::text))" the words are
    // lower, ryxm and text, and only ryxm is kept, giving "jc_ryinfo(ryxm)".
    static const QSet<QString> notColumns{QStringLiteral("lower"), QStringLiteral("text"), QStringLiteral("varchar"),
                                          QStringLiteral("character"), QStringLiteral("varying")};
    QStringList cols;
    for (auto it = word.globalMatch(columnsText); it.hasNext();) {
        const QString w = it.next().captured().toLower();
        if (!notColumns.contains(w))
            cols << w;
    }
    // The table is lower-cased too, because the result is compared as text with the keys of
    // rules().
    return table.toLower() + QLatin1Char('(') + cols.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Gathers each unique index and primary key as "table(cols)". The SQLite branch reads explicit
// CREATE UNIQUE statements plus declared primary keys; the PostgreSQL branch reads index
// definitions, which also list the indexes behind primary keys and unique constraints.
QSet<QString> uniqueKeys(Db& db)
{
    QSet<QString> keys;
    if (db.backend() == Backend::SQLite) {
        QSqlQuery q = db.exec(QStringLiteral("select tbl_name, sql from sqlite_master where type='index' and sql like 'CREATE UNIQUE%'"));
        while (q.next()) {
            const QString sql = q.value(1).toString();
            // The column text runs from the first '(' after " ON " up to " WHERE ", if any, so a
            // partial index's condition adds no columns. For "CREATE UNIQUE INDEX u ON t (a, b)
            // WHERE c IS NULL" this gives "t(a,b)".
            const int on = sql.indexOf(QStringLiteral(" ON "), 0, Qt::CaseInsensitive);
            const int open = sql.indexOf(QLatin1Char('('), on);
            const int where = sql.indexOf(QStringLiteral(" WHERE "), 0, Qt::CaseInsensitive);
            keys << indexKey(q.value(0).toString(), sql.mid(open, (where < 0 ? sql.size() : where) - open));
        }
        for (const QString& t : db.tableNames()) {
            QSqlQuery p = db.exec(QStringLiteral("select name from pragma_table_info(?) where pk > 0"), {t});
            QStringList pk;
            while (p.next())
                pk << p.value(0).toString();
            if (!pk.isEmpty())
                keys << indexKey(t, pk.join(QLatin1Char(',')));
        }
    } else {
        // In pg_indexes, primary keys show as CREATE UNIQUE INDEX too, so this one query covers
        // them without a second pass.
        QSqlQuery q = db.exec(QStringLiteral("select tablename, indexdef from pg_indexes where schemaname = current_schema() "
                                             "and indexdef like 'CREATE UNIQUE%'"));
        while (q.next()) {
            const QString def = q.value(1).toString();
            // The column list follows the access method, as in "... ON public.t USING btree (a,
            // b)", so the search for '(' starts after " USING ".
            const int open = def.indexOf(QLatin1Char('('), def.indexOf(QStringLiteral(" USING ")));
            // The generated definition writes WHERE in capitals, so a case-sensitive search finds
            // a partial index's condition.
            const int where = def.indexOf(QStringLiteral(" WHERE "));
            keys << indexKey(q.value(0).toString(), def.mid(open, (where < 0 ? def.size() : where) - open));
        }
    }
    // Single-column keys on id or autoid are dropped: the object base draws those values, so no
    // rule can be asked of them. A composite key ending in ",id)" is kept.
    QSet<QString> out;
    for (const QString& k : keys)
        if (!k.endsWith(QStringLiteral("(id)")) && !k.endsWith(QStringLiteral("(autoid)")))
            out << k;
    return out;
}

// Runs one write inside a transaction and returns the text of the Error it throws, or an empty
// string when it goes through. The commit is reached only when nothing was thrown. Exceptions of
// other types pass on to the test.
QString errorOf(Db& db, const std::function<void()>& write)
{
    Transaction tx(db);
    try {
        write();
    } catch (const Error& e) {
        return e.text();
    }
    tx.commit();
    return {};
}

} // namespace

// Each test function and data row gets a new database from init, which cleanup frees. Rules
// therefore see only the rows init inserts plus what the schema seeds.
class TstUniqueRules : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t_;
    // Valid only between init and cleanup, while t_ holds a database.
    Db& db() { return t_->db(); }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }

    // The refusal a second row with a value in use meets, per unique index; an empty text
    // where the client never inserts the table's rows (seeded by the schema tool) or only
    // adds what is missing.
    std::map<QString, std::function<QString()>> rules()
    {
        // Each rule runs later, after this function has returned: nothing local is captured.
        return {
            {QStringLiteral("jc_gxinfo(gxbh)"), [this] {
                 // db() is read when the rule runs, so the rule writes to the database init made
                 // for the current row.
                 Db& d = db();
                 return errorOf(d, [&] {
                     TJC_GXINFO p(d);
                     p.CreateNew();
                     // "01" is the code of the process init inserts, and the name differs, so only
                     // the code collides.
                     p.setGXBH(QStringLiteral("01"));
                     p.setGXMC(QStringLiteral("别的"));
                     p.Save();
                 });
             }},
            {QStringLiteral("jc_dwinfo(dw_mc)"), [this] {
                 Db& d = db();
                 return errorOf(d, [&] {
                     TJC_DWINFO u(d);
                     u.CreateNew();
                     // No Save follows, so the expected refusal has to come from CreateNew or from
                     // setting the name.
                     u.set_dw_mc(QStringLiteral("宏达机械厂"));
                 });
             }},
            {QStringLiteral("jc_ryinfo(rybh)"), [this] {
                 Db& d = db();
                 return errorOf(d, [&] {
                     TJC_RYINFO r(d);
                     r.CreateNew();
                     // The number matches init's 张三 row under a new name, so only the number
                     // collides.
                     r.set_rybh(QStringLiteral("001"));
                     r.set_ryxm(QStringLiteral("赵六"));
                     r.Save();
                 });
             }},
            {QStringLiteral("jc_ryinfo(ryxm)"), [this] {
                 Db& d = db();
                 return errorOf(d, [&] {
                     TJC_RYINFO r(d);
                     r.CreateNew();
                     // A new number with init's name 张三, so only the name collides.
                     r.set_rybh(QStringLiteral("009"));
                     r.set_ryxm(QStringLiteral("张三"));
                     r.Save();
                 });
             }},
            {QStringLiteral("kh_yhyinfo(kh_xm)"), [this] {
                 Db& d = db();
                 return errorOf(d, [&] {
                     Tkh_yhyinfo o(d);
                     o.CreateNew();
                     o.set_kh_no(QStringLiteral("09"));
                     // init inserts no operator, so this clash rests on a row the schema seeds.
                     o.set_kh_xm(QStringLiteral("ADMIN"));
                     o.set_kh_isczy(true);
                     o.Save();
                 });
             }},
            {QStringLiteral("sc_rwd(rwdh)"), [this] {
                 Db& d = db();
                 return errorOf(d, [&] {
                     TSC_RWD s(d, ProductionSettings{});
                     s.CreateNew();
                     // RW001 is init's task sheet, which also supplies item 1.
                     s.setRWDH(QStringLiteral("RW001"));
                     s.setWPID(1);
                     s.setJLSL(5);
                     s.setJLKSRQ(QDate(2024, 3, 1));
                     s.setJLJSRQ(QDate(2024, 3, 9));
                     s.Save();
                 });
             }},
            {QStringLiteral("gx_gxjg(jg_no)"), [this] {
                 Db& d = db();
                 return errorOf(d, [&] {
                     TGX_GXJG c(d);
                     c.CreateNew();
                     c.setJG_NO(QStringLiteral("JG001"));
                     c.Save();
                 });
             }},
            {QStringLiteral("dbjl(djbh)"), [this] {
                 Db& d = db();
                 return errorOf(d, [&] {
                     tdbjl n(d);
                     n.CreateNew();
                     n.setDJLX(13);
                     n.setdjbh(QStringLiteral("QTRK001"));
                     n.setDJRQ(QDate(2024, 3, 1));
                     n.setckid(1);
                     n.Save();
                 });
             }},
            {QStringLiteral("wh_ll(djbh)"), [this] {
                 Db& d = db();
                 return errorOf(d, [&] {
                     TWH_LL n(d, ProductionSettings{});
                     n.CreateNew();
                     n.setDJBH(QStringLiteral("WH001"));
                     n.setGXBH(QStringLiteral("01"));
                     n.setDWMC(QStringLiteral("外协一厂"));
                     n.setjhrq(QDate(2024, 3, 9));
                     n.Save();
                 });
             }},
            {QStringLiteral("sys_czyqxb(ryid,qxmc)"), [this] {
                 Db& d = db();
                 // The operator with kh_no '00' is seeded by the schema, and its autoid is what
                 // the permission rows key on.
                 const int admin = d.scalar(QStringLiteral("select autoid from kh_yhyinfo where kh_no='00'")).toInt();
                 return errorOf(d, [&] {
                     // The second call has to add nothing and throw nothing, so the expected text
                     // is empty.
                     AddMissingPermissions(d, admin);
                     AddMissingPermissions(d, admin);
                 });
             }},
            {QStringLiteral("sys_qxb(qxmc)"), [] { return QString(); }},
            {QStringLiteral("sys_cs(sname)"), [] { return QString(); }},
            {QStringLiteral("xt_js(js_tb)"), [] { return QString(); }},
            {QStringLiteral("ck_balance(kc_wpid,kc_ckid,kc_scph)"), [] { return QString(); }},
            {QStringLiteral("ck_stock(kc_wpid,kc_ckid)"), [] { return QString(); }},
        };
    }

private slots:
    void init()
    {
        // Rows are inserted with explicit IDs of 1, so the rules can point at item 1, warehouse 1
        // and process "01", and they collide with these values.
        t_ = std::make_unique<test::TestDb>();
        for (const char* sql : {
                 "insert into JC_GXINFO(GXBH, GXMC, gzmc, xsgz, whf) values('01', '下料', '下料工', 0, 0)",
                 "insert into JC_DWINFO(ID, dw_no, dw_mc, dw_lx, dw_sjbm, dw_bcbm) values(1, '1', '宏达机械厂', 'K', '00000', '00001')",
                 "insert into JC_RYINFO(rybh, ryxm, iswxdwf) values('001', '张三', 0)",
                 "insert into JC_RYINFO(rybh, ryxm, iswxdwf) values('W01', '外协一厂', 1)",
                 "insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_CCBM, WP_SJBM, WP_CS) values(1, 'LJ-1', '轴', '00001', '00000', 1)",
                 "insert into JC_CKINFO(ID, CK_NO, CK_MC) values(1, '01', '原料库')",
                 "insert into SC_RWD(ID, RWDH, WPID, JLSL, wgzt) values(1, 'RW001', 1, 5, 0)",
                 "insert into GX_GXJG(ID, JG_NO) values(1, 'JG001')",
                 "insert into dbjl(ID, DJLX, djbh, ckid) values(1, 13, 'QTRK001', 1)",
                 "insert into WH_LL(ID, DJBH, GXBH, DWMC) values(1, 'WH001', '01', '外协一厂')"})
            db().execCount(QString::fromUtf8(sql));
    }
    void cleanup() { t_.reset(); }

    // Compares both ways: an index with no rule, or a rule naming no index, fails the test.
    void everyUniqueIndexHasItsRule()
    {
        const auto r = rules();
        QSet<QString> covered;
        for (const auto& [key, fn] : r)
            covered << key;
        const QSet<QString> schema = uniqueKeys(db());
        // A fixed key that must come out of the parsing above, checked before the set comparison.
        QVERIFY(schema.contains(QStringLiteral("jc_ryinfo(ryxm)")));
        // The set difference is computed twice because the list is built from the begin and end of
        // a temporary.
        QStringList missing = QStringList((schema - covered).cbegin(), (schema - covered).cend());
        QStringList stale = QStringList((covered - schema).cbegin(), (covered - schema).cend());
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no rule for ") + missing.join(QLatin1Char(' '))));
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("no such index ") + stale.join(QLatin1Char(' '))));
    }

    // Each row's tag and its first column are the same index key as in rules(), so a row name
    // points straight at its rule.
    void aValueInUseIsRefusedInWords_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("refusal");
        const auto row = [](const char* index, const char* refusal) {
            QTest::newRow(index) << QString::fromLatin1(index) << QString::fromUtf8(refusal);
        };
        row("jc_gxinfo(gxbh)", "错误:工序编号重复了，故不能保存!!!");
        row("jc_dwinfo(dw_mc)", "错误:单位名称不能重复!!!");
        row("jc_ryinfo(rybh)", "错误:人员编号不能重复!!!");
        row("jc_ryinfo(ryxm)", "错误:人员姓名不能重复!!!");
        row("kh_yhyinfo(kh_xm)", "错误:操作员姓名不能重复!!!");
        row("sc_rwd(rwdh)", "错误:单据编号重复，故不能保存");
        row("gx_gxjg(jg_no)", "错误:单据编号重复，故不能保存");
        row("dbjl(djbh)", "错误:编号重复了，故不能保存!!!");
        row("wh_ll(djbh)", "错误:编号重复了，故不能保存!!!");
        // These keys expect the empty text that errorOf returns when the write goes through, or
        // that the rule returns without writing.
        row("sys_czyqxb(ryid,qxmc)", "");
        row("sys_qxb(qxmc)", "");
        row("sys_cs(sname)", "");
        row("xt_js(js_tb)", "");
        row("ck_balance(kc_wpid,kc_ckid,kc_scph)", "");
        row("ck_stock(kc_wpid,kc_ckid)", "");
    }

    void aValueInUseIsRefusedInWords()
    {
        QFETCH(QString, index);
        QFETCH(QString, refusal);
        const auto r = rules();
        // A key missing from rules() fails the check rather than reaching it->second on end().
        const auto it = r.find(index);
        QVERIFY(it != r.end());
        const QString shown = it->second();
        QCOMPARE(shown, refusal);
    }

    // Values that cannot be negative are refused before anything is written, naming the field
    // as the screens do; a manual wage on the line whether or not intakes are there.
    void negativeValuesRefused_data()
    {
        // kase picks the branch of the switch in the test; it runs from 0 to 8.
        QTest::addColumn<int>("kase");
        QTest::addColumn<QString>("refusal");
        const char* const refusals[] = {"错误:小时工资不能小于零!!!", "错误:定额不能小于零!!!", "错误:物品单价不能小于零!!!",
                                        "错误:材料用量不能小于零!!!", "错误:定额不能小于零!!!", "错误:实发数不能小于零!!!",
                                        "错误:报废数量不能小于零!!!", "错误:手动录入的工资必须大于零", "错误:材料用量不能小于零!!!"};
        const char* const names[] = {"process hourly wage", "route step quota", "item price", "item material usage",
                                     "item quota", "issue", "scrap", "line manual wage", "sheet material usage"};
        // Both arrays hold nine entries in the order of the switch cases, so entry k names and
        // words case k.
        for (int k = 0; k < 9; ++k)
            QTest::newRow(names[k]) << k << QString::fromUtf8(refusals[k]);
    }

    void negativeValuesRefused()
    {
        QFETCH(int, kase);
        QFETCH(QString, refusal);
        Db& d = db();
        const ProductionSettings st;
        // Each case sets one value below zero on a new object and saves. The refusal must come
        // before any write, or the Error text would be database text.
        const QString shown = errorOf(d, [&] {
            switch (kase) {
            case 0: { TJC_GXINFO o(d); o.CreateNew(); o.setxsgz(-5); o.Save(); break; }
            case 1: { TJC_GXGY o(d); o.CreateNew(); o.setgy_de(-0.5); o.Save(); break; }
            case 2: { TJC_WPINFO o(d); o.CreateNew(); o.setwp_dj(-1); o.Save(); break; }
            case 3: { TJC_WPINFO o(d); o.CreateNew(); o.setwp_yl(-1); o.Save(); break; }
            case 4: { TJC_GXDEINFO o(d); o.CreateNew(); o.setDJJE(-2); o.Save(); break; }
            case 5: { TSC_LLD o(d, st); o.CreateNew(); o.setSUB_LLSL(-4); o.Save(); break; }
            case 6: { TSC_RKD o(d, st); o.CreateNew(); o.setSUB_PFSL(-1); o.Save(); break; }
            // The manual-wage rule wants a value above zero, so its message differs from the
            // others.
            case 7: { TSC_RWDSUB o(d, st); o.CreateNew(); o.setsub_lrgz(-2); o.Save(); break; }
            // A fresh number, RW009, keeps the duplicate-number rule out of the way, so only the
            // material usage can be refused.
            case 8: { TSC_RWD o(d, st); o.CreateNew(); o.setRWDH(QStringLiteral("RW009")); o.setclyl(-1); o.Save(); break; }
            }
        });
        QCOMPARE(shown, refusal);
    }
};

// Creates the application and runs each private slot, with init and cleanup around every test
// function and data row.
QTEST_MAIN(TstUniqueRules)
#include "tst_unique_rules.moc"
