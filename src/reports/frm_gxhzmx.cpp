#include "frm_gxhzmx.h"

#include "platform/core/db.h"
#include "platform/core/error.h"

using namespace Qt::StringLiterals;

namespace pm {

namespace {
QString pairNo(int i) { return QString::number(i + 1).rightJustified(2, u'0'); }
} // namespace

Query Tfrm_gxhzmx::SummaryQuery(const Db& db, const QList<ProcessChoice>& processes, const QDate& from, const QDate& to)
{
    if (processes.size() > kMaxProcesses)
        throw Error(u"最多选择10条"_s);
    // Every sheet with a line in the range is listed, from one grouped pass over its lines: only
    // the chosen processes' lines count in its sums, and the names are joined to the sums.
    QueryBuilder q(db, u"select a.rwdh as scrwdh, h.WPID as wpid, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg"_s);
    for (int i = 0; i < kMaxProcesses; ++i)
        q.add(i < processes.size() ? u", coalesce(a.lls%1,0) as lls%1, coalesce(a.rks%1,0) as rks%1"_s.arg(pairNo(i))
                                   : u", 0 as lls%1, 0 as rks%1"_s.arg(pairNo(i)));
    q.add(u" from (select s.SUB_RWDH as rwdh"_s);
    for (int i = 0; i < processes.size(); ++i)
        // A filtered sum skips the other processes' lines; a process without lines is 0 above.
        q.add(u", sum(s.SUB_TLSL) filter (where s.SUB_GXBH = ?) as lls%1"
              ", sum(s.SUB_ZPSL) filter (where s.SUB_GXBH = ?) as rks%1"_s.arg(pairNo(i)),
              {processes.at(i).first, processes.at(i).first});
    q.add(u" from SC_RWDSUB s where s.SUB_RWDH in (select SUB_RWDH from SC_RWDSUB where 1=1"_s);
    q.addDateRange(u"sub_xdrq"_s, from, to);
    q.add(u") group by s.SUB_RWDH) a left join SC_RWD h on h.RWDH = a.rwdh "
          "left join JC_WPINFO b on b.ID = h.WPID order by a.rwdh"_s);
    return q;
}

Tfrm_gxhzmx::Tfrm_gxhzmx(const QList<ProcessChoice>& processes, const QDate& from, const QDate& to, QWidget* parent)
    : ReportWindow(parent)
{
    setObjectName(u"Tfrm_gxhzmx"_s);
    setWindowTitle(u"生产任务单汇总表"_s);
    setMaximizedOnOpen(true);

    // "查找" filters the rows read when the window opened; it never reads them again.
    const auto filter = [this] {
        const bool byPart = choice(u"rdg_gltj"_s) == 0;
        filterContains({byPart ? u"wp_mc"_s : u"scrwdh"_s}, text(byPart ? u"edt_wpmc"_s : u"edt_rwdh"_s));
    };
    addChoice(u"rdg_gltj"_s, u"过滤条件："_s, {u"部件名称"_s, u"生产任务单号"_s});
    addText(u"edt_wpmc"_s, {}, 120, filter);
    addText(u"edt_rwdh"_s, {}, 120, filter);
    addButton(u"btn_cx"_s, u"查找"_s, filter);
    addButton(ReportAction::Lookup, u"单据调阅"_s);
    addButton(ReportAction::Close);

    setNames(u"dt_scrwd"_s);
    QList<DataGrid::ColumnSpec> cols{Col(u"scrwdh"_s, u"生产任务单"_s, 110), Col(u"wp_no"_s, u"部件编号"_s),
                                     Col(u"wp_mc"_s, u"部件名称"_s, 120), Col(u"wp_xh"_s, u"图号"_s),
                                     Col(u"wp_gg"_s, u"材料及规格"_s, 100)};
    // Each chosen process titles its pair: its name above "领料" and "入库".
    for (int i = 0; i < kMaxProcesses; ++i) {
        const bool shown = i < processes.size();
        const QString name = shown ? processes.at(i).second : QString();
        Col lls(u"lls"_s + pairNo(i), name + u"|领料"_s), rks(u"rks"_s + pairNo(i), name + u"|入库"_s);
        lls.format(u"0.##"_s);
        rks.format(u"0.##"_s);
        if (!shown) {
            lls.hidden();
            rks.hidden();
        }
        cols << lls << rks;
    }
    setColumns(cols);
    setLookup([this](const QVariantMap& row) {
        ViewTaskSheet(db().scalar(u"select ID from SC_RWD where RWDH = ?"_s, {row.value(u"scrwdh"_s)}));
    });
    setQuery([this, processes, from, to] { return SummaryQuery(db(), processes, from, to); });
}

} // namespace pm
