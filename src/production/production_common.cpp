/*
 * Helpers shared by the task sheet screens: ProposeLine prefills a new process line from a stored
 * sheet, its part and its route, TickedRows copies the ticked rows of a list, and AcceptHolder
 * closes the dialog around a picker screen. The three functions share no state and can be called
 * in any order.
 */
#include "production_common.h"

#include "platform/core/dataset.h"

#include <QDialog>
#include <QSqlQuery>

namespace pm::production {

Tfrm_scrwdgx::NewLine ProposeLine(Db& db, int sheetId)
{
    Tfrm_scrwdgx::NewLine line;
    int route = 0;
    {
        QSqlQuery q = db.exec(QStringLiteral("select a.RWDH, a.WPID, b.WP_NO, b.WP_MC, b.WP_XH, b.WP_GG, a.JLSL, a.JLKSRQ, "
                                             "a.JLJSRQ, a.sjtlsl, a.XDRQ, a.GYLXID from SC_RWD a "
                                             "left join JC_WPINFO b on a.WPID=b.ID where a.ID=?"),
                              {sheetId});
        // An unknown sheet ID throws Error before any field of the line is filled.
        if (!q.next())
            throw Error(QStringLiteral("错误:生产任务单不存在"));
        line.sheetId = sheetId;
        line.rwdh = q.value(0).toString().trimmed();
        line.wpid = q.value(1).toInt();
        line.wp_no = q.value(2).toString();
        line.wp_mc = q.value(3).toString();
        line.wp_xh = q.value(4).toString();
        line.wp_gg = q.value(5).toString();
        line.jlsl = toNumber(q.value(6));
        line.jlksrq = toDate(q.value(7));
        line.jlwgrq = toDate(q.value(8));
        // The sheet's actual feed, not its planned one, becomes the line's feed.
        line.jltlsl = toNumber(q.value(9));
        line.xdrq = toDate(q.value(10));
        route = q.value(11).toInt();
    }
    const QVariant last = db.scalar(QStringLiteral("select max(sub_jgxh) from SC_RWDSUB where SUB_FID=?"), {sheetId});
    // With no lines the max is null and toInt gives 0, so the first line gets 1; with lines up to
    // 3 the new one gets 4.
    line.jgxh = last.toInt() + 1;
    // The route step after the last line is proposed; none on a sheet without lines.
    if (!last.isNull()) {
        // The route step whose number equals the new sequence number; when several share it, the
        // lowest g.ID wins, and when none exists gxbh and gxmc stay empty.
        QSqlQuery p = db.exec(QStringLiteral("select c.GXBH, c.GXMC from JC_GXGY g join JC_GXINFO c on c.GXBH=g.GY_GXBH "
                                             "where g.GY_fID=? and g.gy_xh=? order by g.ID limit 1"),
                              {route, line.jgxh});
        if (p.next()) {
            line.gxbh = p.value(0).toString();
            line.gxmc = p.value(1).toString();
        }
    }
    return line;
}

QList<QVariantMap> TickedRows(DataSet* ds, const QString& tickField)
{
    QList<QVariantMap> out;
    // A closed dataset yields an empty list.
    if (!ds->isOpen())
        return out;
    ds->checkBrowseMode();
    for (int r = 0; r < ds->recordCount(); ++r) {
        // A tick value of 0, or one that does not convert to a number, skips the row.
        if (ds->value(r, tickField).toInt() == 0)
            continue;
        QVariantMap row;
        const QVariantMap m = ds->rowMap(r);
        for (auto it = m.begin(); it != m.end(); ++it)
            row.insert(it.key().toLower(), it.value());
        out << row;
    }
    return out;
}

void AcceptHolder(QWidget* screen)
{
    // Nothing happens unless the screen's parent is a QDialog.
    if (auto* dlg = qobject_cast<QDialog*>(screen->parentWidget()))
        dlg->accept();
}

} // namespace pm::production
