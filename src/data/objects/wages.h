#pragma once
// The writing commands of the wage screens, each in its own transaction on the connection
// given, so the screens, tests and tools run the same code.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace pm {

class Db;

// Stores a pay period: a new one (autoid 0, open) or the dates of an open one. Answers the
// period's autoid; refusals are errors ("错误:...").
int StorePayPeriod(Db& db, int autoid, const QDate& from, const QDate& to);
// Deletes a period, audited or not; its intakes stay as they are.
void DeletePayPeriod(Db& db, int autoid);
// Processes an open period into audited wages, or reverses an audited one.
void ProcessPayPeriod(Db& db, int autoid);
void ReversePayPeriod(Db& db, int autoid);

// The coefficient audit of process lines: each line is its own command, so one refusal
// leaves the others done. Must not run inside another transaction.
struct CoefficientAudit {
    int changed = 0;
    QStringList refusals;   // "<task sheet> <process>：<reason>", one per line not changed
    // The one message that ends the audit: how many lines changed, then each refusal.
    QString message(bool approve) const;
};
CoefficientAudit AuditCoefficients(Db& db, const QList<int>& lineIds, bool approve);

} // namespace pm
