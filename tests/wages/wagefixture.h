/*
 * Seeds a database with one task sheet of four process lines and seven deliveries against them,
 * and reads back the wage figures stored on each delivery. payDayWorkshop uses the fixture helpers
 * for processes, the route, the item, quotas and people, then inserts the sheet, its lines and the
 * deliveries with plain SQL. wages lists the three wage columns of every delivery.
 */
#pragma once
// A small workshop on pay day: one task sheet with an in-house piece line, a time line and two
// outsourced lines, their deliveries in March 2024 and a few outside it.
#include "objects_master/fixture.h"

#include <QDateTime>

namespace pm::test {

// One SC_RKD row: line is the SC_RWDSUB ID it belongs to and who the operator name; good, scrap,
// hours, weight and manual fill SUB_ZPSL, SUB_PFSL, sub_ljsj, sub_zl and sub_lrgz; unitBefore and
// wageBefore fill sub_jqdj and sub_jqgz, the two figures wages reads back.
struct Delivery {
    int id, line;
    const char* who;
    QDateTime at;
    double good, scrap, hours, weight, manual;
    double unitBefore, wageBefore;
};

// Every fixture date falls in 2024 at half past the given hour, 8:30 by default; at(3, 31, 15) is
// the last afternoon of March and at(4, 1) the first morning of April.
inline QDateTime at(int m, int d, int h = 8) { return QDateTime(QDate(2024, m, d), QTime(h, 30)); }

// After processing March: 60, 80, 90, 50, 0 and 6; the April row stays as stored.
const Delivery kDeliveries[] = {
    {1, 1, "张三", at(3, 4), 40, 0, 0, 0, 0, 0, 0},
    {2, 1, "张三", at(3, 5), 40, 0, 0, 0, 2, 0, 0},
    {3, 2, "张三", at(3, 6), 0, 0, 7.5, 0, 0, 0, 0},
    {4, 3, "镀锌厂", at(3, 7), 10, 0, 0, 12.5, 0, 0, 0},
    {5, 4, "外协三厂", at(3, 8), 10, 0, 0, 0, 0, 0.8, 8},
    {6, 1, "张三", at(3, 31, 15), 4, 0, 0, 0, 0, 0, 0},
    {7, 1, "张三", at(4, 1), 0, 2, 0, 0, 0, 0, 0},
};

inline void payDayWorkshop(Db& db)
{
    addProcess(db, QStringLiteral("PC"), q("车"), q("车工"));
    addProcess(db, QStringLiteral("PT"), q("装配"), q("钳工"), 12);
    addProcess(db, QStringLiteral("PO"), q("镀锌"), q("外协"), 0, true);
    addRoute(db, 1, q("齿轮泵"));
    addItem(db, 1, QStringLiteral("00001"), QStringLiteral("00000"), 1);
    addQuota(db, 1, QStringLiteral("PC"), 1.5);
    const int outsourced = addQuota(db, 1, QStringLiteral("PO"), 0.8);
    addPerson(db, QStringLiteral("E01"), q("张三"), false);
    addPerson(db, QStringLiteral("W01"), q("镀锌厂"), true);
    addPerson(db, QStringLiteral("W03"), q("外协三厂"), true);
    addSubQuota(db, outsourced, QStringLiteral("W01"), 4, true);
    // Sheet 1, number RW001, ordered on 1 March for 100 of item 1 on route 1; every line and
    // delivery below refers to this ID and number.
    db.execCount(QStringLiteral("insert into SC_RWD(ID, RWDH, XDRQ, WPID, GYLXID, JLSL, ZT, wgzt) values(1,'RW001',?,1,1,100,0,0)"),
                 {QDate(2024, 3, 1)});
    const struct {
        int id;
        const char* process;
        int settlement, outsourced;
    } lines[] = {{1, "PC", 0, 0}, {2, "PT", 1, 0}, {3, "PO", 0, 1}, {4, "PO", 0, 1}};
    for (const auto& l : lines)
        db.execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH, SUB_JSFS, SUB_WHF, SUB_RWDH, sub_wpid, sub_xdrq, "
                                    "sub_jgxh, sub_jqbl, sub_xssh) values(?,1,?,?,?,'RW001',1,?,?,1,0)"),
                     {l.id, QString::fromLatin1(l.process), l.settlement, l.outsourced, QDate(2024, 3, 1), l.id});
    // A delivery takes its process code and settlement mode from its line through the two
    // subselects, so changing a line above changes every delivery on it; all deliveries sit on
    // sheet 1 with sub_gzsh 0.
    for (const Delivery& d : kDeliveries)
        db.execCount(QStringLiteral("insert into SC_RKD(ID, SUB_FID, SUB_ZID, SUB_CZY, SUB_RKRQ, SUB_ZPSL, SUB_HYPSL, SUB_PFSL, "
                                    "sub_cztksl, sub_ljsj, sub_zl, sub_lrgz, sub_jqdj, sub_jqgz, sub_gzsh, sub_pfkk, SUB_WPID, "
                                    "SUB_GXBH, SUB_RWDH, sub_jsfs) "
                                    "values(?,?,1,?,?,?,0,?,0,?,?,?,?,?,0,0,1,(select SUB_GXBH from SC_RWDSUB where ID=?),'RW001',"
                                    "(select SUB_JSFS from SC_RWDSUB where ID=?))"),
                     {d.id, d.line, q(d.who), d.at, d.good, d.scrap, d.hours, d.weight, d.manual, d.unitBefore, d.wageBefore,
                      d.line, d.line});
}

// "unit wage/wage/mark" of every delivery, in id order.
inline QStringList wages(Db& db)
{
    QStringList out;
    QSqlQuery r = db.exec(QStringLiteral("select sub_jqdj, sub_jqgz, sub_gzsh from SC_RKD order by ID"));
    while (r.next())
        out << QStringLiteral("%1/%2/%3").arg(toNumber(r.value(0))).arg(toNumber(r.value(1))).arg(r.value(2).toInt());
    return out;
}

} // namespace pm::test
