#pragma once
// A small workshop for the production tests: rows written straight into the tables, and the
// store of one line as the part production sheet runs it.
#include "data/objects/dblink.h"
#include "data/objects/issues.h"
#include "data/objects/partline.h"
#include "data/objects/tasksheet.h"
#include "objects_master/fixture.h"

#include <QtTest>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace pm::test {

const QDate kDay(2024, 3, 1);

// The error text a command ends with; empty when it committed.
inline QString failureOf(Db& db, const std::function<void()>& body)
{
    QString text;
    RunCommand(db, body, [&](const QString& e) { text = e; });
    return text;
}

// Two clients, each on a connection of its own in a thread of its own, run client(db, n) for
// n 0 and 1 at the same time.
inline void inTwoClients(const ConnectionSettings& cs, const std::function<void(Db&, int)>& client)
{
    auto run = [&](int n) {
        Db own(cs, QStringLiteral("client%1").arg(n));
        if (own.open())
            client(own, n);
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
}

// Two clients run command(db, n) as one command each: the first holds its transaction open
// for a while after the command, the second starts once the first has written. The error
// texts they ended with, empty when committed.
inline std::array<QString, 2> overlapping(const ConnectionSettings& cs, const std::function<void(Db&, int)>& command)
{
    std::atomic<bool> firstWrote{false};
    std::array<QString, 2> errors;
    inTwoClients(cs, [&](Db& own, int n) {
        if (n == 1)
            while (!firstWrote)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        RunCommand(own, [&] {
            command(own, n);
            if (n == 0) {
                firstWrote = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            }
        }, [&](const QString& e) { errors[size_t(n)] = e.isEmpty() ? QStringLiteral("?") : e; });
        firstWrote = true; // a first client that failed early lets the second go on
    });
    return errors;
}

inline double num(Db& db, const QString& sql, const QVariantList& binds = {})
{
    return roundTo(toNumber(db.scalar(sql, binds)), 4);
}

inline void addSheetRow(Db& db, int id, const QString& number, int item, int route, int done = 0)
{
    db.execCount(QStringLiteral("insert into SC_RWD(ID, RWDH, XDRQ, WPID, GYLXID, JLSL, JLKSRQ, JLJSRQ, ZT, wgzt) "
                                "values(?,?,?,?,?,10,?,?,?,?)"),
                 {id, number, kDay, item, route, kDay, kDay, done ? 2 : 0, done});
}

inline void addLineRow(Db& db, int id, int sheet, const QString& process, int seq, bool last, int approved = 0,
                       bool outsourced = false, int settlement = 0)
{
    const QString number = db.scalar(QStringLiteral("select RWDH from SC_RWD where ID=?"), {sheet}).toString();
    const int item = db.scalar(QStringLiteral("select WPID from SC_RWD where ID=?"), {sheet}).toInt();
    db.execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH, SUB_ZT, SUB_WHF, SUB_JSFS, SUB_RWDH, sub_wpid, "
                                "sub_xdrq, sub_endgx, sub_jgxh, sub_jqbl, sub_lrgz) values(?,?,?,?,?,?,?,?,?,?,?,1,0)"),
                 {id, sheet, process, approved, outsourced ? 1 : 0, settlement, number, item, kDay, last ? 1 : 0, seq});
}

inline int sheetOf(Db& db, int line)
{
    return db.scalar(QStringLiteral("select SUB_FID from SC_RWDSUB where ID=?"), {line}).toInt();
}

inline void addIssueRow(Db& db, int id, int line, const QString& who, double qty, int note = 0)
{
    db.execCount(QStringLiteral("insert into SC_LLD(ID, SUB_FID, SUB_ZID, SUB_CZY, SUB_FLRQ, SUB_LLSL, wh_fid, sub_rksl) "
                                "values(?,?,?,?,?,?,?,0)"),
                 {id, line, sheetOf(db, line), who, kDay, qty, note});
}

inline void addIntakeRow(Db& db, int id, int line, const QString& who, double good, double reusable = 0, double scrap = 0,
                         double defect = 0)
{
    db.execCount(QStringLiteral("insert into SC_RKD(ID, SUB_FID, SUB_ZID, SUB_CZY, SUB_RKRQ, SUB_ZPSL, SUB_HYPSL, SUB_PFSL, "
                                "sub_cztksl, sub_gzsh) values(?,?,?,?,?,?,?,?,?,0)"),
                 {id, line, sheetOf(db, line), who, kDay, good, reusable, scrap, defect});
}

struct IssueIn {
    QString who;
    double qty;
};

struct IntakeIn {
    QString who;
    double good, reusable = 0, scrap = 0, defect = 0;
};

// Stores one line with its issues and intakes as the part production sheet does, keeping
// the line's own values.
inline void storeLine(Db& db, const ProductionSettings& st, int lineId, const std::vector<IssueIn>& issues,
                      const std::vector<IntakeIn>& intakes)
{
    TSC_RWDSUB stored(db, st);
    stored.LoadById(lineId);
    PartLine in = PartLine::Of(stored);
    for (const IssueIn& i : issues) {
        PartIssue p;
        p.worker = i.who;
        p.date = kDay;
        p.qty = i.qty;
        in.issues.push_back(p);
    }
    for (const IntakeIn& i : intakes) {
        PartIntake r;
        r.worker = i.who;
        r.date = kDay;
        r.good = i.good;
        r.reusable = i.reusable;
        r.scrap = i.scrap;
        r.materialReturn = i.defect;
        in.intakes.push_back(r);
    }
    StorePartLine(db, st, in);
}

// Every stored total equals the sum of its rows, and the ledger holds one matching row per
// issue and per intake and nothing else. Reports the first difference.
inline QString totalsAndLedgerDiffer(Db& db)
{
    const QString lineCheck = QStringLiteral(
        "select s.ID from SC_RWDSUB s where "
        "round(coalesce(s.SUB_TLSL,-1),4) <> round((select coalesce(sum(SUB_LLSL),0) from SC_LLD where SUB_FID=s.ID),4) or "
        "round(coalesce(s.SUB_ZPSL,-1),4) <> round((select coalesce(sum(SUB_ZPSL),0) from SC_RKD where SUB_FID=s.ID),4) or "
        "round(coalesce(s.SUB_HYPSL,-1),4) <> round((select coalesce(sum(SUB_HYPSL),0) from SC_RKD where SUB_FID=s.ID),4) or "
        "round(coalesce(s.SUB_PFSL,-1),4) <> round((select coalesce(sum(SUB_PFSL),0) from SC_RKD where SUB_FID=s.ID),4) or "
        "round(coalesce(s.sub_cztksl,-1),4) <> round((select coalesce(sum(sub_cztksl),0) from SC_RKD where SUB_FID=s.ID),4)");
    const QVariant line = db.scalar(lineCheck);
    if (line.isValid())
        return QStringLiteral("line %1 totals").arg(line.toInt());
    const QString last = QStringLiteral("(select ID from SC_RWDSUB where SUB_FID=w.ID and sub_endgx=1)");
    const QString sheetCheck = QStringLiteral(
        "select w.ID from SC_RWD w where "
        "round(coalesce(w.SJWGSL,-1),4) <> round((select coalesce(sum(SUB_ZPSL),0) from SC_RKD where SUB_FID in %1),4) or "
        "round(coalesce(w.hypsl,-1),4) <> round((select coalesce(sum(SUB_HYPSL),0) from SC_RKD where SUB_FID in %1),4) or "
        "round(coalesce(w.pfsl,-1),4) <> round((select coalesce(sum(SUB_PFSL),0) from SC_RKD where SUB_FID in %1),4) or "
        "round(coalesce(w.cztksl,-1),4) <> round((select coalesce(sum(sub_cztksl),0) from SC_RKD where SUB_FID in %1),4) or "
        "round(coalesce(w.sjtlsl,-1),4) <> round((select coalesce(sum(SUB_LLSL),0) from SC_LLD where SUB_FID in "
        "(select ID from SC_RWDSUB where SUB_FID=w.ID and sub_jgxh=1)),4)").arg(last);
    const QVariant sheet = db.scalar(sheetCheck);
    if (sheet.isValid())
        return QStringLiteral("sheet %1 totals").arg(sheet.toInt());
    const QVariant issue = db.scalar(QStringLiteral(
        "select i.ID from SC_LLD i where (select count(*) from SC_DZ d where d.dz_fid=i.ID and d.dz_lx='领料' "
        "and d.DZ_ZID=i.SUB_FID and round(d.dz_llsl,4)=round(i.SUB_LLSL,4) and d.dz_czy=i.SUB_CZY) <> 1"));
    if (issue.isValid())
        return QStringLiteral("issue %1 ledger").arg(issue.toInt());
    const QVariant intake = db.scalar(QStringLiteral(
        "select r.ID from SC_RKD r where (select count(*) from SC_DZ d where d.dz_fid=r.ID and d.dz_lx='入库' "
        "and d.DZ_ZID=r.SUB_FID and round(d.dz_zpsl,4)=round(r.SUB_ZPSL,4)) <> 1"));
    if (intake.isValid())
        return QStringLiteral("intake %1 ledger").arg(intake.toInt());
    const int rows = count(db, QStringLiteral("select count(*) from SC_DZ"));
    const int sources = count(db, QStringLiteral("select (select count(*) from SC_LLD) + (select count(*) from SC_RKD)"));
    if (rows != sources)
        return QStringLiteral("ledger has %1 rows for %2 issues and intakes").arg(rows).arg(sources);
    return {};
}

// sub_rksl of a line's issues in ID order.
inline QList<double> returnsOf(Db& db, int line)
{
    QList<double> out;
    QSqlQuery q = db.exec(QStringLiteral("select sub_rksl from SC_LLD where SUB_FID=? order by ID"), {line});
    while (q.next())
        out << roundTo(toNumber(q.value(0)), 4);
    return out;
}

} // namespace pm::test
