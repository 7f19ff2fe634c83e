#include "outsourcing.h"

#include <set>

namespace pm {

namespace {

std::set<int> linesOfNote(Db& db, int noteId)
{
    std::set<int> out;
    QSqlQuery q = db.exec(QStringLiteral("select distinct SUB_FID from SC_LLD where wh_fid=?"), {noteId});
    while (q.next())
        out.insert(q.value(0).toInt());
    return out;
}

// Issued totals from the issues, then the returns handed out over them, line by line in
// ascending id.
void settleLines(Db& db, const ProductionSettings& settings, const std::set<int>& lineIds)
{
    for (int id : lineIds) {
        TSC_RWDSUB::RollUp(db, id);
        TSC_RWDSUB line(db, settings);
        line.LoadById(id);
        if (line.Found)
            line.AllocateIntake();
    }
}

// The sheet's line for the process, made as an outsourced line after its last one when missing.
int processLineFor(Db& db, const ProductionSettings& settings, int sheetId, const QString& process, int item)
{
    const QVariant found = db.scalar(QStringLiteral("select ID from SC_RWDSUB where SUB_FID=? and SUB_GXBH=? order by ID limit 1"),
                                     {sheetId, process});
    TSC_RWDSUB line(db, settings);
    if (found.isValid()) {
        line.LoadById(found);
    } else {
        QSqlQuery q = db.exec(QStringLiteral("select jlksrq, jljsrq, jlsl, jltlsl, RWDH from SC_RWD where ID=?"), {sheetId});
        if (!q.next())
            throw Error(QStringLiteral("错误:生产任务单不存在"));
        line.setSUB_JLKSRQ(toDate(q.value(0)));
        line.setSUB_JLWGRQ(toDate(q.value(1)));
        line.setSUB_JLSL(toNumber(q.value(2)));
        line.setSUB_TLSL(toNumber(q.value(3)));
        line.setsub_jltlsl(toNumber(q.value(3))); // the planned feed; SUB_TLSL follows the issues
        line.setSUB_RWDH(q.value(4).toString());
        q.finish();
        line.setSUB_WHF(true);
        line.setSUB_JSFS(0);
        line.setsub_wpid(item);
        line.setsub_jgxh(db.scalar(QStringLiteral("select coalesce(max(sub_jgxh),0)+1 from SC_RWDSUB where SUB_FID=?"),
                                   {sheetId}).toInt());
    }
    line.setSUB_FID(sheetId);
    line.setSUB_GXBH(process);
    line.Save();
    return line.ID();
}

} // namespace

int StoreOutsourcedNote(Db& db, const ProductionSettings& settings, const OutsourcedNote& note,
                        const std::vector<OutsourcedNoteLine>& lines)
{
    Transaction tx(db);
    // Every sheet the note touches, before or now, is locked first and in ascending id, as
    // every command on a sheet's lines does: the issue ids are drawn and the sheets rolled up
    // only after that, so a client storing a line of one of them cannot hold what we wait for.
    std::set<int> lockedSheets;
    for (const OutsourcedNoteLine& l : lines)
        lockedSheets.insert(l.sheetId);
    if (note.id > 0) {
        QSqlQuery q = db.exec(QStringLiteral("select distinct s.SUB_FID from SC_LLD l join SC_RWDSUB s on s.ID=l.SUB_FID "
                                             "where l.wh_fid=?"), {note.id});
        while (q.next())
            lockedSheets.insert(q.value(0).toInt());
    }
    for (int sheet : lockedSheets)
        db.lockRow(TSC_RWD::Def.table, TSC_RWD::Def.key, sheet);

    TWH_LL n(db, settings);
    if (note.id > 0) {
        n.LoadById(note.id);
        if (!n.Found)
            n.RaiseError(QStringLiteral("记录不存在或已被删除，未能保存"));
    }
    n.setGXBH(note.gxbh.trimmed());
    n.setDWMC(note.dwmc.trimmed());
    n.setDJRQ(note.djrq);
    n.setTHY(note.thy);
    n.setZDY(note.zdy);
    n.setFHY(note.fhy);
    n.setBZ(note.bz);
    n.setDJBH(note.djbh);
    n.setjhrq(note.jhrq);
    n.Save();

    std::set<int> touched;
    if (note.id > 0) {
        touched = linesOfNote(db, n.ID());
        n.DeleteLines();
    }

    // Two clients serving the same sheet must not both add its process line: the sheets are
    // taken in ascending id, so they queue instead of deadlocking.
    std::set<int> sheets;
    for (const OutsourcedNoteLine& l : lines)
        sheets.insert(l.sheetId);
    for (int sheet : sheets)
        db.lockKey(QStringLiteral("SC_RWDSUB.%1.%2").arg(sheet).arg(n.GXBH()));

    for (const OutsourcedNoteLine& l : lines) {
        const int lineId = processLineFor(db, settings, l.sheetId, n.GXBH(), l.wpid);
        touched.insert(lineId);
        TSC_LLD issue(db, settings);
        issue.setSUB_FID(lineId); // before the unit: the unit is checked against the line
        issue.setSUB_ZID(l.sheetId);
        issue.setSUB_CZY(n.DWMC());
        issue.setSUB_FLRQ(l.flrq);
        issue.setSUB_LLSL(l.llsl);
        issue.setSUB_BZ(l.bz);
        issue.setSUB_WPID(l.wpid);
        issue.setSUB_GXBH(n.GXBH());
        issue.setSUB_RWDH(l.rwdh);
        issue.setsub_zl(l.zl);
        issue.setwh_fid(n.ID());
        issue.Save();
    }
    settleLines(db, settings, touched);
    tx.commit();
    return n.ID();
}

void DeleteOutsourcedNote(Db& db, const ProductionSettings& settings, int noteId)
{
    Transaction tx(db);
    TWH_LL n(db, settings);
    n.LoadById(noteId);
    if (!n.Found)
        n.RaiseError(QStringLiteral("记录不存在或已被删除，未能删除"));
    n.Delete(); // each issue's delete rolls its line up again
    tx.commit();
}

QString OpenOutsourcedLines(const QString& prefix)
{
    return QStringLiteral("%1wh_fid > 0 AND round(coalesce(%1SUB_LLSL,0),4) > round(coalesce(%1sub_rksl,0),4)").arg(prefix);
}

} // namespace pm
