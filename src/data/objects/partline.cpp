#include "partline.h"

#include "issues.h"

#include <QHash>

namespace pm {

namespace {

// What an intake kept from the wage audit, by the stored intake's id.
struct AuditedWage {
    double lrgz = 0, jqdj = 0;
};

QHash<int, AuditedWage> auditedWages(Db& db, int lineId)
{
    QHash<int, AuditedWage> out;
    QSqlQuery q = db.exec(QStringLiteral("select ID, sub_lrgz, sub_jqdj from SC_RKD where SUB_FID=? and sub_gzsh=1"), {lineId});
    while (q.next())
        out.insert(q.value(0).toInt(), {toNumber(q.value(1)), toNumber(q.value(2))});
    return out;
}

// sub_czy lists who drew material, " " before each name in grid order. The column holds 100
// characters: the names that do not fit whole are left off, so a line with many issues
// still stores.
QString workersText(const std::vector<PartIssue>& issues)
{
    constexpr int kWidth = 100;
    QString text;
    for (const PartIssue& i : issues) {
        const QString next = QLatin1Char(' ') + i.worker;
        if (text.size() + next.size() > kWidth)
            break;
        text += next;
    }
    return text;
}

void removeRows(Db& db, int lineId)
{
    for (const auto& [table, kind] : {std::pair{QStringLiteral("SC_RKD"), TSC_DZ::IntakeKind},
                                      std::pair{QStringLiteral("SC_LLD"), TSC_DZ::IssueKind}}) {
        db.execCount(QStringLiteral("delete from SC_DZ where dz_lx=? and dz_fid in (select ID from %1 where SUB_FID=?)").arg(table),
                     {kind, lineId});
        db.execCount(QStringLiteral("delete from %1 where SUB_FID=?").arg(table), {lineId});
    }
}

} // namespace

PartLine PartLine::Of(const TSC_RWDSUB& stored)
{
    PartLine in;
    in.id = stored.ID();
    in.sheetId = stored.SUB_FID();
    in.process = stored.SUB_GXBH();
    in.planStart = stored.SUB_JLKSRQ();
    in.planEnd = stored.SUB_JLWGRQ();
    in.planQty = stored.SUB_JLSL();
    in.note = stored.SUB_BZ();
    in.state = stored.SUB_ZT();
    in.outsourced = stored.SUB_WHF();
    in.settlement = stored.SUB_JSFS();
    in.started = stored.SUB_JSKSRQ();
    in.ended = stored.SUB_JSJSRQ();
    in.orderDate = stored.sub_xdrq();
    in.plannedInput = stored.sub_jltlsl();
    in.seq = stored.sub_jgxh();
    in.manualWage = stored.sub_lrgz();
    in.coefficient = stored.sub_jqbl();
    in.lastProcess = stored.sub_endgx();
    return in;
}

int StorePartLine(Db& db, const ProductionSettings& st, const PartLine& in)
{
    Transaction tx(db);
    // The sheet first: every command on a sheet's lines takes its row before anything else.
    db.lockRow(TSC_RWD::Def.table, TSC_RWD::Def.key, in.sheetId);
    TSC_RWD sheet(db, st);
    sheet.LoadById(in.sheetId);

    TSC_RWDSUB line(db, st);
    QHash<int, AuditedWage> audited;
    if (in.id) {
        line.LoadById(in.id);
        if (!line.Found)
            throw Error(QStringLiteral("错误:记录不存在或已被删除，未能保存"));
        audited = auditedWages(db, in.id);
    }
    const bool coefficientAudited = line.sub_xssh() == 1;

    line.setSUB_FID(in.sheetId);
    line.setSUB_GXBH(in.process.trimmed());
    line.setSUB_JLKSRQ(in.planStart);
    line.setSUB_JLWGRQ(in.planEnd);
    line.setSUB_JLSL(in.planQty);
    line.setSUB_BZ(in.note);
    line.setSUB_ZT(in.state);
    line.setSUB_WHF(in.outsourced);
    line.setSUB_JSFS(in.settlement);
    line.setSUB_JSKSRQ(in.started);
    line.setSUB_JSJSRQ(in.ended);
    line.setSUB_RWDH(sheet.RWDH());
    line.setsub_wpid(sheet.WPID());
    line.setsub_xdrq(in.orderDate);
    line.setsub_jltlsl(in.plannedInput);
    line.setsub_jgxh(in.seq);
    line.setsub_lrgz(in.manualWage != 0 ? in.manualWage : in.quota);
    if (!coefficientAudited)
        line.setsub_jqbl(in.coefficient);
    line.setsub_czy(workersText(in.issues));
    line.setsub_endgx(in.lastProcess);
    line.Save(); // refuses an approved line and a line of a completed sheet
    if (in.id)
        removeRows(db, in.id);

    // Every row asks the same line and the same people; the ledger follows as one set.
    LineLookups lookups;
    lookups.line = &line;
    lookups.ledgerAsSet = true;

    // The people named by the rows, read at once; each row then checks its own.
    QStringList names;
    for (const PartIssue& i : in.issues)
        names << i.worker.trimmed();
    for (const PartIntake& r : in.intakes)
        names << r.worker.trimmed();
    lookups.LoadPeople(db, names);

    // The rows are written as sets, their ids drawn in order: their hooks read the line and the
    // people, never each other.
    std::vector<std::unique_ptr<TSC_LLD>> issues;
    std::vector<Tbase*> rows;
    for (const PartIssue& i : in.issues) {
        TSC_LLD& issue = *issues.emplace_back(std::make_unique<TSC_LLD>(db, st));
        rows.push_back(&issue);
        issue.ShareLookups(&lookups);
        issue.setSUB_FID(line.ID()); // before the worker: the worker is checked against the line
        issue.setSUB_ZID(sheet.ID());
        issue.setSUB_CZY(i.worker.trimmed());
        issue.setSUB_FLRQ(i.date);
        issue.setSUB_LLSL(i.qty);
        issue.setSUB_BZ(i.note);
        issue.setSUB_WPID(sheet.WPID());
        issue.setSUB_GXBH(line.SUB_GXBH());
        issue.setSUB_RWDH(sheet.RWDH());
        issue.setsub_zl(i.weight);
        issue.setwh_fid(i.outsourcingNote);
        issue.setsub_flrq1(i.secondDate);
    }
    Tbase::SaveNew(rows);
    TSC_DZ::WriteForIssues(db, line.ID());

    std::vector<std::unique_ptr<TSC_RKD>> intakes;
    rows.clear();
    for (const PartIntake& r : in.intakes) {
        TSC_RKD& intake = *intakes.emplace_back(std::make_unique<TSC_RKD>(db, st));
        rows.push_back(&intake);
        intake.ShareLookups(&lookups);
        intake.setSUB_FID(line.ID());
        intake.setSUB_ZID(sheet.ID());
        intake.setSUB_CZY(r.worker.trimmed());
        intake.setSUB_RKRQ(r.date);
        intake.setSUB_ZPSL(r.good);
        intake.setSUB_HYPSL(r.reusable);
        intake.setSUB_PFSL(r.scrap);
        intake.setSUB_BZ(r.note);
        intake.setSUB_WPID(sheet.WPID());
        intake.setSUB_GXBH(line.SUB_GXBH());
        intake.setSUB_RWDH(sheet.RWDH());
        intake.setsub_rkrq1(r.secondDate);
        if (!coefficientAudited)
            intake.setsub_jqbl(in.coefficient);
        intake.setsub_ljsj(r.hours);
        intake.setsub_jsfs(line.SUB_JSFS());
        intake.setsub_zl(r.weight);
        intake.setsub_cztksl(r.materialReturn);
        // An intake the wage audit passed keeps the audited rate when it is written again.
        const auto kept = r.id ? audited.constFind(r.id) : audited.constEnd();
        if (kept != audited.constEnd()) {
            intake.setsub_lrgz(kept->lrgz);
            intake.setsub_jqdj(kept->jqdj);
            intake.setsub_gzsh(1);
        } else {
            intake.setsub_lrgz(in.manualWage);
            intake.setsub_jqdj(r.rate);
            intake.setsub_gzsh(0);
        }
        intake.setsub_pfkk(r.scrapDeduction);
    }
    Tbase::SaveNew(rows); // works out the wages

    TSC_DZ::WriteForIntakes(db, line.ID());

    TSC_RWDSUB::RollUp(db, line.ID());
    TSC_RWDSUB again(db, st);
    again.LoadById(line.ID());
    again.AllocateIntake();
    tx.commit();
    return line.ID();
}

} // namespace pm
