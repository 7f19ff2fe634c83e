#pragma once
#include "base.h"

namespace pm {

// A pay period (qsrq to jsrq, both days inside) and its wage audit. Open while djzt is 0,
// audited when it is 1.
class Tsys_yj : public Tbase {
public:
    static const TableDef Def;
    explicit Tsys_yj(Db& db) : Tbase(db, Def) {}

    int autoid() const { return i(QStringLiteral("autoid")); }
    QDate qsrq() const { return dt(QStringLiteral("qsrq")); }
    QDate jsrq() const { return dt(QStringLiteral("jsrq")); }
    int djzt() const { return i(QStringLiteral("djzt")); }

    void setqsrq(const QDate& v) { set(QStringLiteral("qsrq"), v); }
    void setjsrq(const QDate& v) { set(QStringLiteral("jsrq"), v); }
    void setdjzt(int v) { set(QStringLiteral("djzt"), v); }

    // Recomputes every intake of the period from the current quotas, marks them
    // wage-audited and the period audited.
    void ProcessWages();
    // Lifts the audit marks again; wages stay as computed.
    void ReverseWages();

protected:
    void BeforeSave() override;
};

} // namespace pm
