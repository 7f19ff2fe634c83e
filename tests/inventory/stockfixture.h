#pragma once
// A small store for the stock tests: two warehouses, an item category with two items under it
// and one item at the top, two partner units; notes stored through the note command.
#include "data/objects/stocknote.h"
#include "objects_master/fixture.h"
#include "platform/core/error.h"

#include <QtTest>

namespace pm::test {

constexpr int kMain = 1, kSpare = 2;        // "主仓", "备仓"
constexpr int kGroup = 1;                   // category "物品1", code 00001
constexpr int kBolt = 2, kNut = 3;          // under the category
constexpr int kGauge = 4;                   // top level
constexpr int kUnitA = 1, kUnitB = 2;       // "客户甲", "客户乙"

inline void addStore(Db& db)
{
    db.execCount(QStringLiteral("insert into JC_CKINFO(ID, CK_NO, CK_MC) values(1,'01','主仓'),(2,'02','备仓')"));
    addItem(db, kGroup, QStringLiteral("00001"), QStringLiteral("00000"));
    addItem(db, kBolt, QStringLiteral("0000100001"), QStringLiteral("00001"));
    addItem(db, kNut, QStringLiteral("0000100002"), QStringLiteral("00001"));
    addItem(db, kGauge, QStringLiteral("00002"), QStringLiteral("00000"));
    db.execCount(QStringLiteral("update JC_WPINFO set WP_SFXJ=?, WP_XJCS=2 where ID=?"), {QStringLiteral("*"), kGroup});
    db.execCount(QStringLiteral("update JC_WPINFO set WP_NO='W' || ID, wp_dj=ID*1.5"));
    db.execCount(QStringLiteral("insert into JC_DWINFO(ID, dw_no, dw_mc, dw_sfxj) values(1,'D1','客户甲',''),(2,'D2','客户乙','')"));
}

struct NoteLine {
    int item;
    double qty;
    QString batch = {};
    double price = 0;
};

// Stores a note; the type's sign is the note's. Throws as the command does.
inline int storeNote(Db& db, int type, int warehouse, const QString& number, const std::vector<NoteLine>& lines,
                     const QDate& date = QDate(2024, 3, 5), int unit = kUnitA, int id = 0)
{
    StockNote n;
    n.id = id;
    n.type = type;
    n.unit = unit;
    n.date = date;
    n.number = number;
    n.warehouse = warehouse;
    n.maker = QStringLiteral("测试员");
    for (const NoteLine& l : lines)
        n.lines.push_back({l.item, l.qty, l.price, l.qty * l.price, 0, l.batch, QString(), QString()});
    return StoreStockNote(db, n);
}

inline int stockIn(Db& db, int warehouse, const QString& number, const std::vector<NoteLine>& lines,
                   const QDate& date = QDate(2024, 3, 5), int unit = kUnitA)
{
    return storeNote(db, 13, warehouse, number, lines, date, unit);
}

inline int stockOut(Db& db, int warehouse, const QString& number, const std::vector<NoteLine>& lines,
                    const QDate& date = QDate(2024, 3, 6), int unit = kUnitA)
{
    return storeNote(db, 23, warehouse, number, lines, date, unit);
}

// The error a command ends with; empty when it went through.
template <class F>
QString refusalOf(F&& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.text();
    }
    return {};
}

} // namespace pm::test
