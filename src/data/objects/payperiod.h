#pragma once
#include "base.h"
#include "fields.h"

namespace pm {

// A pay period (qsrq to jsrq, both days inside) and its wage audit. Open while djzt is 0,
// audited when it is 1. A period is neither stored nor processed while it overlaps an audited
// one, so no intake is processed by two periods.
class Tsys_yj : public Tbase {
public:
    static const TableDef Def;
    explicit Tsys_yj(Db& db) : Tbase(db, Def) {}

    PM_GET_INT(autoid)
    PM_DATE(qsrq)
    PM_DATE(jsrq)
    PM_INT(djzt)

    // Recomputes every intake of the period from the current quotas, marks them
    // wage-audited and the period audited. Quotas of items without a real route are removed
    // first, with the outside units' fees on them.
    void ProcessWages();
    // Lifts the audit marks again; wages stay as computed.
    void ReverseWages();

protected:
    void BeforeSave() override;

private:
    // Takes the periods' lock and answers the stored state (the held one for a new period).
    int LockPeriods();
    void RefuseOverlap(const QString& refusal);
};

} // namespace pm
