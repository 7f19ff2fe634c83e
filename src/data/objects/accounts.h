#pragma once
#include "base.h"

namespace pm {

// The account movement a stock document with a paid amount causes.
class TZW_ZKJL : public Tbase {
public:
    static const TableDef Def;
    explicit TZW_ZKJL(Db& db) : Tbase(db, Def) {}

    int autoid() const { return i(QStringLiteral("autoid")); }
    int zkid() const { return i(QStringLiteral("zkid")); }
    QDate djrq() const { return dt(QStringLiteral("djrq")); }
    double zjje() const { return d(QStringLiteral("zjje")); }
    double jsje() const { return d(QStringLiteral("jsje")); }
    QString zy() const { return s(QStringLiteral("zy")); } // written as held: nothing sets it
    int djlx() const { return i(QStringLiteral("djlx")); }
    int djid() const { return i(QStringLiteral("djid")); }
    QString djbh() const { return s(QStringLiteral("djbh")); }

    void setzkid(int v) { set(QStringLiteral("zkid"), v); }
    void setdjrq(const QDate& v) { set(QStringLiteral("djrq"), v); }
    void setzjje(double v) { set(QStringLiteral("zjje"), v); }
    void setjsje(double v) { set(QStringLiteral("jsje"), v); }
    void setdjlx(int v) { set(QStringLiteral("djlx"), v); }
    void setdjid(int v) { set(QStringLiteral("djid"), v); }
    void setdjbh(const QString& v) { set(QStringLiteral("djbh"), v); }
};

} // namespace pm
