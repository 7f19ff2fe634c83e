/*
 * Each helper writes one row with a plain SQL insert through Db, so none of the object classes'
 * Save rules, codes or side effects run. The quota and sub-quota inserts hand back the generated
 * key, which is how a test hangs a sub-quota under the quota it just made. quotasOf and ratesOf
 * read an item's quota rows back in a fixed order, so whole result sets can be compared in one
 * QCOMPARE.
 */
#pragma once
// Rows written straight into the tables, so a test can set up exactly the state it needs.
#include "platform/core/db.h"
#include "support/dbcount.h"

#include <QString>
#include <QVariant>
#include <tuple>
#include <vector>

namespace pm::test {

// Turns a UTF-8 literal into a QString; the tests use it for their Chinese names and messages.
inline QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// The name is built from the id, and the level is the code length over 5, so "0000100001" gets
// level 2. The child count starts at 0 and the flag starts as an empty string; route and material
// default to 0.
inline void addItem(Db& db, int id, const QString& code, const QString& parent, int route = 0, int material = 0)
{
    db.execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_MC, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_SFXJ, wp_gyid, wp_dywpid) "
                                "values(?,?,?,?,?,?,?,?,?)"),
                 {id, QStringLiteral("物品%1").arg(id), code, parent, int(code.size() / 5), 0, QStringLiteral(""), route, material});
}

inline void addProcess(Db& db, const QString& code, const QString& name, const QString& trade = QString(), int hourly = 0,
                       bool outsourced = false)
{
    db.execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, gzmc, xsgz, whf) values(?,?,?,?,?)"),
                 {code, name, trade, hourly, outsourced ? 1 : 0});
}

inline void addRoute(Db& db, int id, const QString& name)
{
    db.execCount(QStringLiteral("insert into JC_GYINFO(ID, GY_GYMC) values(?,?)"), {id, name});
}

inline void addStep(Db& db, int id, int route, const QString& process, int seq, const QVariant& rate)
{
    db.execCount(QStringLiteral("insert into JC_GXGY(ID, GY_fID, GY_GXBH, gy_xh, gy_de) values(?,?,?,?,?)"),
                 {id, route, process, seq, rate});
}

// BFJE is always written as 0. The AUTOID comes back through the returning clause, ready to pass
// to addSubQuota as its quota key.
inline int addQuota(Db& db, int item, const QString& process, double rate)
{
    return db.scalar(QStringLiteral("insert into JC_GXDEINFO(GXBH, WPID, DJJE, BFJE) values(?,?,?,0) returning AUTOID"),
                     {process, item, rate}).toInt();
}

// byWeight is stored in sub_zlf as 1 or 0, and the new autoid is returned.
inline int addSubQuota(Db& db, int quota, const QString& unit, double fee, bool byWeight)
{
    return db.scalar(QStringLiteral("insert into JC_WHDEINFO(sub_fid, sub_rybh, sub_jqgz, sub_zlf) values(?,?,?,?) returning autoid"),
                     {quota, unit, fee, byWeight ? 1 : 0}).toInt();
}

inline void addPerson(Db& db, const QString& code, const QString& name, bool outsideUnit)
{
    db.execCount(QStringLiteral("insert into JC_RYINFO(rybh, ryxm, iswxdwf) values(?,?,?)"), {code, name, outsideUnit ? 1 : 0});
}

// A process line of a task sheet: settlement 0 piece / 1 time, outsourced flag.
inline void addLine(Db& db, int id, const QString& process, int settlement, bool outsourced)
{
    // Every line is attached to sheet 1, because SUB_FID is fixed at 1 in the insert.
    db.execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH, SUB_JSFS, SUB_WHF) values(?,1,?,?,?)"),
                 {id, process, settlement, outsourced ? 1 : 0});
}

// (AUTOID, GXBH, DJJE) of an item's quota rows in key order.
using QuotaRow = std::tuple<int, QString, double>;
// Ordering by AUTOID keeps the vector the same on every run, so tests can compare whole vectors
// and check that keys survive a save.
inline std::vector<QuotaRow> quotasOf(Db& db, int item)
{
    std::vector<QuotaRow> out;
    QSqlQuery r = db.exec(QStringLiteral("select AUTOID, GXBH, DJJE from JC_GXDEINFO where WPID=? order by AUTOID"), {item});
    while (r.next())
        out.emplace_back(r.value(0).toInt(), r.value(1).toString(), toNumber(r.value(2)));
    return out;
}

// (GXBH, DJJE) of an item's quota rows, ignoring keys.
inline QStringList ratesOf(Db& db, int item)
{
    QStringList out;
    // QString::number uses its shortest form, so 1.0 prints as "1", 0 as "0" and 3.125 as "3.125".
    // That is why the expected lists read like "A=1".
    for (const auto& [id, process, rate] : quotasOf(db, item))
        out << process + QLatin1Char('=') + QString::number(rate);
    // Sorting makes the result ignore key order. Two rows for the same process show up as separate
    // entries, such as "A=1" and "A=6".
    out.sort();
    return out;
}

} // namespace pm::test
