#pragma once
// A small workshop for the production tests: rows written straight into the tables, and the
// store of one line in the order the part production sheet runs it.
#include "data/objects/dblink.h"
#include "data/objects/issues.h"
#include "data/objects/tasksheet.h"
#include "objects_master/fixture.h"

#include <QtTest>
#include <functional>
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

// Stores one line with its issues and intakes as the part production sheet does: the line,
// its issues replaced, their roll-up, its intakes replaced, their roll-up, the allocation.
inline void storeLine(Db& db, const ProductionSettings& st, int lineId, const std::vector<IssueIn>& issues,
                      const std::vector<IntakeIn>& intakes)
{
    TSC_RWDSUB line(db, st);
    line.LoadById(lineId);
    line.DeleteIntakes();
    QString workers;
    for (const IssueIn& i : issues)
        workers += QLatin1Char(' ') + i.who;
    line.setsub_czy(workers);
    line.Save();
    line.DeleteIssues();
    for (const IssueIn& i : issues) {
        TSC_LLD issue(db, st);
        issue.setSUB_FID(lineId);
        issue.setSUB_ZID(line.SUB_FID());
        issue.setSUB_CZY(i.who);
        issue.setSUB_FLRQ(kDay);
        issue.setSUB_LLSL(i.qty);
        issue.setSUB_WPID(line.sub_wpid());
        issue.setSUB_GXBH(line.SUB_GXBH());
        issue.setSUB_RWDH(line.SUB_RWDH());
        issue.Save();
    }
    TSC_LLD issues_(db, st);
    issues_.setSUB_FID(lineId);
    issues_.RollUpIssues();
    for (const IntakeIn& i : intakes) {
        TSC_RKD intake(db, st);
        intake.setSUB_FID(lineId);
        intake.setSUB_ZID(line.SUB_FID());
        intake.setSUB_CZY(i.who);
        intake.setSUB_RKRQ(kDay);
        intake.setSUB_ZPSL(i.good);
        intake.setSUB_HYPSL(i.reusable);
        intake.setSUB_PFSL(i.scrap);
        intake.setsub_cztksl(i.defect);
        intake.setSUB_WPID(line.sub_wpid());
        intake.setSUB_GXBH(line.SUB_GXBH());
        intake.setSUB_RWDH(line.SUB_RWDH());
        intake.setsub_jsfs(line.SUB_JSFS());
        intake.Save();
    }
    TSC_RKD intakes_(db, st);
    intakes_.setSUB_FID(lineId);
    intakes_.RollUpIntake();
    TSC_RWDSUB again(db, st);
    again.LoadById(lineId);
    again.AllocateIntake();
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
