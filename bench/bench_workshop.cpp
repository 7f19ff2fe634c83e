// Every report window and heavy command on a generated workshop, each beside the fastest way
// the database (or the machine) could do the same work. See bench/README.md.
//
//   bench_workshop (--sqlite FILE | --pg "host=.. dbname=.. user=..")... [--runs N] [--csv FILE]
//                  [--only REGEX]
//
// Each case runs once to warm up, then N times alternating with its floor; the table gives the
// median time of each and the median of the pairwise ratios.
#include "registerscreens.h"
#include "reports/frm_gxdzmx.h"
#include "reports/frm_gxhzmx.h"

#include "app/backup/databasebackup.h"
#include "app/datamodule.h"
#include "app/reportwindow.h"
#include "app/security/passwords.h"
#include "app/security/ui/security_screens.h"
#include "app/shell/commands.h"
#include "app/shell/screens.h"
#include "app/startup.h"
#include "data/objects/partline.h"
#include "data/objects/issues.h"
#include "data/objects/payperiod.h"
#include "data/objects/stockdocs.h"
#include "data/objects/stocknote.h"
#include "data/objects/tasksheet.h"
#include "data/schema/installer.h"
#include "generator/workshop.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/localtime.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/waitbox.h"
#include "inventory/stockqueries.h"
#include "wages/frm_czygzmx.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <numeric>
#include <unistd.h>

using namespace pm;
using namespace Qt::StringLiterals;

namespace {

struct Result {
    QString backend, name;
    double ms = 0, floorMs = 0, ratio = 0;
    QString note;
    double readMs = 0, readRatio = 0;   // a report beside the bare read of its own statement
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double timeOf(const std::function<void()>& body)
{
    QElapsedTimer t;
    t.start();
    body();
    return t.nsecsElapsed() / 1e6;
}

// A forward-only read of every value of a statement, kept nowhere: what a data set's load is
// measured against.
void readEveryValue(Db& db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q = db.exec(sql, binds);
    const int n = q.record().count();
    while (q.next())
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.value(i);
            Q_UNUSED(v);
        }
}

// Resident memory of the process, in bytes, after handing freed heap back.
double residentBytes()
{
    malloc_trim(0);
    QFile f(u"/proc/self/statm"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toDouble() * double(sysconf(_SC_PAGESIZE));
}

// The login window answered as admin with an empty password; any other window is closed.
// The administrator logs in with this password; the benchmark gives it one when it has none
// (nobody logs in without a password).
const QString kAdminPassword = u"bench"_s;

int answerLogin(QDialog* d)
{
    if (d->objectName() != u"frm_login"_s)
        return QDialog::Rejected;
    d->findChild<QComboBox*>(u"cbName"_s)->setEditText(u"admin"_s);
    d->findChild<QLineEdit*>(u"edtPassword"_s)->setText(kAdminPassword);
    d->findChild<QPushButton*>(u"btnLogin"_s)->click();
    return d->result();
}

// Answers every message box without a screen; questions get "no".
class QuietDialogs : public DialogService {
public:
    void info(const QString&, const QString&) override {}
    bool confirm(const QString&, const QString&) override { return false; }
    void message(const QString&) override {}
    void error(const QString& text) override { std::fprintf(stderr, "  (message: %s)\n", qPrintable(text)); }
    bool question(const QString&, const QString&) override { return false; }
    Choice yesNoCancel(const QString&, const QString&) override { return Choice::No; }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString inputText(const QString&, const QString&, const QString&, bool* ok) override
    {
        *ok = false;
        return {};
    }
};

class Bench {
public:
    Bench(ConnectionSettings settings, int runs, QRegularExpression only)
        : settings_(std::move(settings)), runs_(runs), only_(std::move(only))
    {
    }

    // Appends each case to `out` as it is measured, so a failure keeps what came before.
    void run(QList<Result>& out)
    {
        results_ = &out;
        backend_ = settings_.backend == Backend::SQLite ? u"SQLite"_s : u"PostgreSQL"_s;
        db_ = std::make_unique<Db>(settings_, u"bench"_s);
        QString why;
        if (!db_->open(&why))
            throw Error(u"cannot open %1: %2"_s.arg(settings_.describe(), why));
        if (db_->scalar(u"select count(*) from SC_RWD"_s).toInt() == 0)
            throw Error(u"%1 holds no workshop: run pmadmin generate first"_s.arg(settings_.describe()));
        lastDay_ = toDate(db_->scalar(u"select max(DJRQ) from dbjl"_s));
        // The windows come last: the commands and the data set use only this connection.
        commands();
        stockCases();
        backupCase();
        dataSet();
        startup();
        reports();
        plannerDesk();
        wageLedger();
    }

private:
    // One case: warmed up, then body and floor in turn; a floor of nullptr has no ratio. A
    // report also stands beside the bare read of its statement (read), in the same runs.
    void measure(const QString& name, const std::function<void()>& body, const std::function<void()>& floor,
                 const QString& note = {}, const std::function<void()>& read = {})
    {
        if (!wanted(name))
            return;
        std::fprintf(stderr, "%s: %s\n", qPrintable(backend_), qPrintable(name));
        body();
        if (floor)
            floor();
        std::vector<double> times, floors, ratios, reads, readRatios;
        for (int k = 0; k < runs_; ++k) {
            times.push_back(timeOf(body));
            if (floor) {
                floors.push_back(timeOf(floor));
                ratios.push_back(times.back() / std::max(floors.back(), 1e-3));
            }
            if (read) {
                reads.push_back(timeOf(read));
                readRatios.push_back(times.back() / std::max(reads.back(), 1e-3));
            }
        }
        results_->append({backend_, name, median(times), median(floors), median(ratios), note, median(reads), median(readRatios)});
    }

    // Only the cases whose name matches --only are run (all without it).
    bool wanted(const QString& name) const { return only_.pattern().isEmpty() || only_.match(name).hasMatch(); }

    // ---- start-up: to the login window, and from the login to the main window
    void startup()
    {
        RegisterAllScreens();
        // Opening every command opens "更换操作员" too, which would start this program again.
        SetProcessStarter([](const QString&, const QStringList&) { return false; });
        QuietDialogs* quiet = new QuietDialogs;
        installDialogs(std::unique_ptr<DialogService>(quiet));
        db_->execCount(u"update kh_yhyinfo set kh_ps=? where kh_xm='admin' and kh_ps=''"_s, {HashPassword(kAdminPassword)});
        if (!wanted(u"启动到登录窗口"_s) && !wanted(u"登录到主窗口"_s))
            return;
        std::vector<double> toLogin, toMain, bare;
        for (int k = 0; k <= runs_; ++k) {
            QElapsedTimer t;
            double loginShown = 0;
            ScopedModalHandler answer([&](QDialog* d) {
                loginShown = t.nsecsElapsed() / 1e6;
                return answerLogin(d);
            });
            auto client = std::make_unique<Client>(settings_);
            t.start();
            if (!client->start())
                throw Error(u"the login as admin failed"_s);
            QApplication::processEvents();
            const double mainShown = t.nsecsElapsed() / 1e6;
            client.reset();
            // The floor of the first part: a connection of its own and one statement.
            const double b = timeOf([&] {
                Db d(settings_, u"bare"_s);
                d.open();
                d.scalar(u"select count(*) from kh_yhyinfo"_s);
            });
            if (k == 0)
                continue;   // warming up
            toLogin.push_back(loginShown);
            toMain.push_back(mainShown - loginShown);
            bare.push_back(b);
        }
        std::vector<double> ratios;
        for (size_t k = 0; k < toLogin.size(); ++k)
            ratios.push_back(toLogin[k] / std::max(bare[k], 1e-3));
        results_->append({backend_, u"启动到登录窗口"_s, median(toLogin), median(bare), median(ratios), u"底线：连接并执行一条语句"_s});
        results_->append({backend_, u"登录到主窗口"_s, median(toMain), 0, 0, {}});
    }

    // "查找" as the user waits for it: the statement, the grid filled, and the event loop's one
    // paint of what changed. Should the loop not paint the rows, they are painted here.
    static void searchAndPaint(ReportScreen* r)
    {
        struct PaintSeen : QObject {
            QObject* viewport;
            bool seen = false;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (o == viewport && e->type() == QEvent::Paint)
                    seen = true;
                return false;
            }
        } watch;
        watch.viewport = r->grid()->viewport();
        watch.viewport->installEventFilter(&watch);
        r->search();
        QApplication::processEvents();   // footer sums, layout and paint
        watch.viewport->removeEventFilter(&watch);
        if (!watch.seen)
            r->grid()->viewport()->repaint();
    }

    // The bare read of a report's statement, with the values of its last search.
    void readStatement(ReportScreen* r) { readEveryValue(*db_, r->dataSet()->statement(), r->dataSet()->params()); }

    // Where the time of one search goes (PM_BENCH_BREAKDOWN=1): the statement read value by
    // value, the data set's load, the whole search, the events after it, a repaint of the rows
    // and the wait box.
    void breakdown(ReportScreen* r, const QString& name)
    {
        std::vector<double> reads, opens, searches, events, repaints, waits;
        for (int k = 0; k < 5; ++k) {
            reads.push_back(timeOf([&] { readStatement(r); }));
            opens.push_back(timeOf([&] { r->dataSet()->open(*db_, r->dataSet()->statement(), r->dataSet()->params()); }));
            QApplication::processEvents();
            searches.push_back(timeOf([&] { r->search(); }));
            events.push_back(timeOf([&] { QApplication::processEvents(); }));
            repaints.push_back(timeOf([&] { r->grid()->viewport()->repaint(); }));
            waits.push_back(timeOf([&] {
                ShowWait(u"…"_s);
                HideWait();
            }));
        }
        for (int k = qEnvironmentVariableIntValue("PM_BENCH_REPAINTS"); k > 0; --k)
            r->grid()->viewport()->repaint();
        for (int k = qEnvironmentVariableIntValue("PM_BENCH_SEARCHES"); k > 0; --k)
            searchAndPaint(r);
        if (const QByteArray shot = qgetenv("PM_BENCH_SHOT"); !shot.isEmpty()) {
            r->grid()->setFocus();
            r->grid()->selectRow(2);
            QApplication::processEvents();
            r->grab().save(QString::fromLocal8Bit(shot) + u".png"_s);
        }
        if (qEnvironmentVariableIsSet("PM_BENCH_SQL")) {
            QStringList values;
            for (const QVariant& v : r->dataSet()->params())
                values << v.toString();
            std::fprintf(stderr, "  %s: %s\n    with %s\n", qPrintable(name), qPrintable(r->dataSet()->statement()),
                         qPrintable(values.join(u", "_s)));
        }
        std::fprintf(stderr, "  %s: read %.2f ms, load %.2f, search %.2f, events %.2f, repaint %.2f, wait box %.2f\n",
                     qPrintable(name), median(reads), median(opens), median(searches), median(events), median(repaints),
                     median(waits));
    }

    // ---- reports: every command that opens a report window, with its default filters and a year
    // One "查找" of a report as it stands (filters set by the caller), beside the floor: by
    // default the database counting the same statement's rows.
    void measureSearch(ReportScreen* r, const QString& name, std::function<void()> floor = {})
    {
        if (!wanted(name + u"（默认条件）"_s) && !wanted(name + u"（一年）"_s))
            return;
        r->resize(1400, 900);
        r->show();
        r->search();
        QApplication::processEvents();
        if (!floor)
            floor = [&] { db_->scalar(u"select count(*) from ("_s + r->dataSet()->statement() + u") x"_s, r->dataSet()->params()); };
        if (qEnvironmentVariableIsSet("PM_BENCH_BREAKDOWN"))
            breakdown(r, name);
        measure(
            name,
            [r] { searchAndPaint(r); },
            floor, u"%1 行"_s.arg(r->dataSet()->recordCount()), [&] { readStatement(r); });
    }

    // A report window with its default filters and with the last year.
    void measureReport(ReportScreen* r, const QString& name, const QString& floorSql = {},
                       const std::function<QVariantList()>& floorBinds = {})
    {
        // No report beats the database producing its rows; the sample reports name a bare scan.
        std::function<void()> floor;
        if (!floorSql.isEmpty())
            floor = [&] { db_->scalar(floorSql, floorBinds()); };
        measureSearch(r, name + u"（默认条件）"_s, floor);
        if (r->from().isValid()) {
            r->setRange(lastDay_.addDays(-364), lastDay_);
            measureSearch(r, name + u"（一年）"_s, floor);
        }
    }

    // A client logged in as the administrator, for the screens that run on the program's connection.
    std::unique_ptr<Client> loggedIn()
    {
        auto client = std::make_unique<Client>(settings_);
        ScopedModalHandler answer(answerLogin);
        if (!client->start())
            throw Error(u"the login as admin failed"_s);
        return client;
    }

    void reports()
    {
        auto client = loggedIn();
        // A report is whatever a command opens that is a report window, modal or child.
        for (const Command& c : Commands()) {
            const ScreenOpener open = FindScreen(c.id);
            if (!open || (!wanted(c.caption + u"（默认条件）"_s) && !wanted(c.caption + u"（一年）"_s)))
                continue;
            QPointer<QWidget> child;
            SetChildWindowHost([&](QWidget* w) { child = w; });
            const auto report = [&](ReportScreen* screen) {
                if (auto* r = dynamic_cast<ReportWindow*>(screen))
                    try {
                        measureReport(r, c.caption);
                    } catch (const Error& e) {
                        std::fprintf(stderr, "  %s: %s\n", qPrintable(c.caption), qPrintable(e.text()));
                    }
            };
            ScopedModalHandler answer([&](QDialog* d) {
                report(ReportDialog::screenOf(d));
                return int(QDialog::Rejected);
            });
            try {
                open();
            } catch (const Error& e) {
                std::fprintf(stderr, "  %s: %s\n", qPrintable(c.id), qPrintable(e.text()));
            }
            report(dynamic_cast<ReportScreen*>(child.data()));
            delete child.data();
        }
        SetChildWindowHost({});

        // Until the report windows come, one report over the stock lines stands in for them,
        // beside a bare scan of the same lines.
        auto sample = std::make_unique<SampleReport>();
        measureReport(sample.get(), u"样例报表：出入库明细"_s,
                      u"select count(*), sum(s.sub_wpsl) from dbjlsub s join dbjl h on h.ID = s.sub_id "
                      "where h.DJRQ >= ? and h.DJRQ < ?"_s,
                      [&] { return QVariantList{sample->from(), sample->to().addDays(1)}; });
        sample.reset();

        // The task sheet summary opens from its process choice: the first ten processes over the
        // last year, beside a bare sum of the lines of the same sheets.
        QList<ProcessChoice> ten;
        {
            QSqlQuery q = db_->exec(u"select GXBH, GXMC from JC_GXINFO order by GXBH limit 10"_s);
            while (q.next())
                ten.append({q.value(0).toString(), q.value(1).toString()});
        }
        auto summary = std::make_unique<Tfrm_gxhzmx>(ten, lastDay_.addDays(-364), lastDay_);
        measureReport(summary.get(), u"生产任务单汇总表（十道工序，一年）"_s,
                      u"select count(*), sum(s.SUB_TLSL), sum(s.SUB_ZPSL) from SC_RWDSUB s where s.SUB_RWDH in "
                      "(select SUB_RWDH from SC_RWDSUB where sub_xdrq >= ? and sub_xdrq < ?)"_s,
                      [&] { return QVariantList{lastDay_.addDays(-364), lastDay_.addDays(1)}; });
        summary.reset();
        ledgerDetail();
        client.reset();
    }

    // The process ledger detail of one part with 10,000 entries: its running difference by a
    // window function beside the correlated sum per entry (each entry summing all before it).
    // The entries are rolled back afterwards (the login's upgrade made the index they need).
    void ledgerDetail()
    {
        Db& db = DM->adoc;
        Transaction tx(db);
        const int part = db.scalar(u"select coalesce(max(dz_wpid), 0) + 1 from SC_DZ"_s).toInt();
        const QString process = db.scalar(u"select min(GXBH) from JC_GXINFO"_s).toString();
        db.execCount(u"with recursive n(k) as (select 1 union all select k + 1 from n where k < 10000) "
                     "insert into SC_DZ(DZ_ZID, dz_fid, dz_lx, dz_rq, dz_rwdh, dz_czy, dz_wpid, dz_gxbh, dz_llsl, dz_zpsl, "
                     "dz_hypsl, dz_pfsl, dz_cztksl) select 0, 0, case when k % 2 = 0 then '领料' else '入库' end, ?, 'BENCH', "
                     "'bench', ?, ?, case when k % 2 = 0 then 10 else 0 end, case when k % 2 = 1 then 9 else 0 end, 0, 1, 0 "
                     "from n"_s,
                     {lastDay_, part, process});
        auto detail = std::unique_ptr<Tfrm_gxdzmx>(Tfrm_gxdzmx::For(part, u"bench"_s, process, u"bench"_s));
        detail->setRange(lastDay_.addDays(-364), lastDay_);
        detail->resize(1400, 900);
        detail->show();
        QApplication::processEvents();
        const QString correlated =
            u"select count(*), sum(yl) from (select a.*, (select sum(coalesce(dz_llsl,0)-coalesce(dz_zpsl,0)"
            "-coalesce(dz_hypsl,0)-coalesce(dz_pfsl,0)-coalesce(dz_cztksl,0)) from SC_DZ where autoid <= a.autoid "
            "and dz_wpid = ? and dz_gxbh = ?) as yl from SC_DZ a where dz_wpid = ? and dz_gxbh = ? and dz_rq >= ? "
            "and dz_rq < ? and dz_czy like ?) x"_s;
        detail->search();
        measure(u"工序台账明细（一个部件 10,000 条）"_s,
                [&] { searchAndPaint(detail.get()); },
                [&] { db.scalar(correlated, {part, process, part, process, lastDay_.addDays(-364), lastDay_.addDays(1), u"%%"_s}); },
                u"对照：逐行相关子查询求累计差量（目标：比值 ≤ 0.1）"_s);
        detail.reset();
        tx.rollback();
    }

    class SampleReport : public ReportWindow {
    public:
        SampleReport()
        {
            setWindowTitle(u"出入库明细"_s);
            addDateRange(u"日期："_s, u"至"_s);
            addStandardButtons();
            setColumns({Col(u"djbh"_s, u"单据编号"_s, 100), Col(u"djrq"_s, u"日期"_s, 90).format(u"yyyy-MM-dd"_s),
                        Col(u"wp_no"_s, u"物品编号"_s), Col(u"wp_mc"_s, u"物品名称"_s, 120), Col(u"sub_scph"_s, u"批号"_s),
                        Col(u"sl"_s, u"数量"_s).format(u"0.00"_s).sum(), Col(u"sub_cbj"_s, u"成本价"_s).format(u"0.00"_s),
                        Col(u"je"_s, u"金额"_s).format(u"#,##0.00"_s).sum()});
            setQuery([this] {
                QueryBuilder q = builder(u"select h.djbh, h.DJRQ as djrq, w.wp_no, w.wp_mc, s.sub_scph, s.sub_wpsl * s.sub_fg as sl, "
                                         "s.sub_cbj, s.sub_wpsl * s.sub_fg * s.sub_cbj as je from dbjlsub s "
                                         "join dbjl h on h.ID = s.sub_id left join JC_WPINFO w on w.ID = s.sub_wpid where 1=1"_s);
                q.addDateRange(u"h.DJRQ"_s, from(), to());
                q.add(u" order by h.DJRQ, h.ID, s.autoid"_s);
                return q;
            });
        }
    };

    // ---- heavy commands, each rolled back so every run starts from the same rows
    void commands()
    {
        Db& db = *db_;
        const auto rolledBack = [&db](const std::function<void()>& body) {
            return [&db, body] {
                Transaction tx(db);
                body();
                tx.rollback();
            };
        };
        QStringList workers;
        {
            QSqlQuery q = db.exec(u"select ryxm from JC_RYINFO where iswxdwf = 0 order by rybh"_s);
            while (q.next())
                workers << q.value(0).toString();
        }
        const int line = db.scalar(u"select max(s.ID) from SC_RWDSUB s join SC_RWD w on w.ID = s.SUB_FID "
                                   "where w.wgzt = 0 and s.SUB_ZT = 0 and s.SUB_WHF = 0 and s.sub_endgx = 0"_s)
                             .toInt();
        measure(u"保存部件生产单（一道工序 300 领料、300 入库）"_s,
                rolledBack([&] { StorePartSheetLine(db, line, workers, 300, 300); }),
                rolledBack([&] { BareStoreLine(db, line, workers, 300, 300); }), u"底线：同样的行一次写入"_s);

        QVariantList items;
        {
            QSqlQuery q = db.exec(u"select ID from JC_WPINFO where coalesce(WP_SFXJ, '') <> '*' order by ID limit 50"_s);
            while (q.next())
                items << q.value(0);
        }
        const int warehouse = db.scalar(u"select min(ID) from JC_CKINFO"_s).toInt();
        measure(u"保存出入库单（50 行）"_s, rolledBack([&] { StoreNote(db, warehouse, items); }),
                rolledBack([&] { BareStockNote(db, warehouse, items); }), u"底线：同样的行一次写入"_s);

        const int period = db.scalar(u"select max(autoid) from sys_yj where djzt = 0"_s).toInt();
        Tsys_yj y(db);
        y.LoadById(period);
        const QVariantList range{y.qsrq(), y.jsrq().addDays(1)};
        const int intakes = db.scalar(u"select count(*) from SC_RKD where SUB_RKRQ >= ? and SUB_RKRQ < ?"_s, range).toInt();
        measure(u"工资审核（一个月）"_s,
                rolledBack([&] {
                    Tsys_yj p(db);
                    p.LoadById(period);
                    p.ProcessWages();
                }),
                rolledBack([&] {
                    db.execCount(u"update SC_RKD set sub_gzsh = 1, sub_jqgz = sub_jqdj * SUB_ZPSL "
                                 "where SUB_RKRQ >= ? and SUB_RKRQ < ?"_s,
                                 range);
                }),
                u"%1 笔入库；底线：一条更新语句"_s.arg(intakes));
    }

    // The part production sheet's store of one process line, through the production layer's
    // one store: the line, its issues and intakes replaced, the ledger, roll-ups and wages.
    static void StorePartSheetLine(Db& db, int lineId, const QStringList& workers, int issues, int intakes)
    {
        const ProductionSettings settings{0, 1, u"王主管"_s};
        TSC_RWDSUB stored(db, settings);
        stored.LoadById(lineId);
        PartLine in = PartLine::Of(stored);
        const QDate day = stored.sub_xdrq().isValid() ? stored.sub_xdrq() : QDate::currentDate();
        for (int k = 0; k < issues; ++k) {
            PartIssue i;
            i.worker = workers[k % workers.size()];
            i.date = day;
            i.qty = 2;
            in.issues.push_back(i);
        }
        for (int k = 0; k < intakes; ++k) {
            PartIntake r;
            r.worker = workers[k % workers.size()];
            r.date = day.addDays(1);
            r.good = 1.5;
            in.intakes.push_back(r);
        }
        StorePartLine(db, settings, in);
    }

    // The same rows written by bare statements: the old ones gone, the new ones in a few
    // multi-row inserts, the line's figures in one update.
    static void BareStoreLine(Db& db, int lineId, const QStringList& workers, int issues, int intakes)
    {
        const QVariantList key{lineId};
        db.execCount(u"delete from SC_DZ where DZ_ZID = ?"_s, key);
        db.execCount(u"delete from SC_LLD where SUB_FID = ?"_s, key);
        db.execCount(u"delete from SC_RKD where SUB_FID = ?"_s, key);
        int issueId = db.scalar(u"select max(ID) from SC_LLD"_s).toInt(), intakeId = db.scalar(u"select max(ID) from SC_RKD"_s).toInt();
        const QDate day = QDate::currentDate();
        const auto insertRows = [&db](const QString& head, int columns, const QList<QVariantList>& rows) {
            for (qsizetype at = 0; at < rows.size(); at += 100) {
                QStringList marks;
                QVariantList binds;
                for (qsizetype r = at; r < std::min(at + 100, rows.size()); ++r) {
                    marks << u'(' + QStringList(columns, u"?"_s).join(u',') + u')';
                    binds += rows[r];
                }
                db.execCount(head + marks.join(u','), binds);
            }
        };
        QList<QVariantList> is, rs, dz;
        for (int k = 0; k < issues; ++k) {
            is << QVariantList{++issueId, lineId, workers[k % workers.size()], day, 2};
            dz << QVariantList{lineId, issueId, TSC_DZ::IssueKind, day, workers[k % workers.size()], 2, 0};
        }
        for (int k = 0; k < intakes; ++k) {
            rs << QVariantList{++intakeId, lineId, workers[k % workers.size()], day, 1.5, 3.0};
            dz << QVariantList{lineId, intakeId, TSC_DZ::IntakeKind, day, workers[k % workers.size()], 0, 1.5};
        }
        insertRows(u"insert into SC_LLD (ID, SUB_FID, SUB_CZY, SUB_FLRQ, SUB_LLSL) values "_s, 5, is);
        insertRows(u"insert into SC_RKD (ID, SUB_FID, SUB_CZY, SUB_RKRQ, SUB_ZPSL, sub_jqgz) values "_s, 6, rs);
        insertRows(u"insert into SC_DZ (DZ_ZID, dz_fid, dz_lx, dz_rq, dz_czy, dz_llsl, dz_zpsl) values "_s, 7, dz);
        db.execCount(u"update SC_RWDSUB set SUB_TLSL = ?, SUB_ZPSL = ? where ID = ?"_s, {issues * 2, intakes * 1.5, lineId});
    }

    // The note screen's one store: header, lines, costs and balance checks.
    static void StoreNote(Db& db, int warehouse, const QVariantList& items)
    {
        StockNote n;
        n.date = QDate::currentDate();
        n.number = u"QR-BENCH"_s;
        n.warehouse = warehouse;
        for (const QVariant& item : items)
            n.lines.push_back({item.toInt(), 10, 4, 40, 0, u"B1"_s, {}, {}});
        pm::StoreStockNote(db, n);
    }

    static void BareStockNote(Db& db, int warehouse, const QVariantList& items)
    {
        const int id = db.scalar(u"select max(ID) + 1 from dbjl"_s).toInt();
        db.execCount(u"insert into dbjl (ID, DJLX, DJRQ, djbh, ckid, djmc) values (?, 13, ?, ?, ?, ?)"_s,
                     {id, QDate::currentDate(), u"QR-BARE"_s, warehouse, u"其他入库单"_s});
        QStringList marks;
        QVariantList binds;
        for (const QVariant& item : items) {
            marks << u"(?, ?, 10, 1, 4, ?)"_s;
            binds << id << item << u"B1"_s;
        }
        db.execCount(u"insert into dbjlsub (sub_id, sub_wpid, sub_wpsl, sub_fg, sub_cbj, sub_scph) values "_s + marks.join(u','),
                     binds);
    }

    // ---- task sheet management and the progress search as the planner drives them
    void plannerDesk()
    {
        const auto client = loggedIn();
        auto desk = std::make_unique<Tfrm_scrwd>();
        desk->setRange(lastDay_.addYears(-3), lastDay_);
        for (int state = 0; state < 3; ++state) {
            desk->setComboIndex(u"cmb_zt"_s, state);
            measureSearch(desk.get(), u"生产任务单管理：三年，状态“%1”"_s.arg(desk->comboText(u"cmb_zt"_s).simplified()));
        }
        desk->setComboIndex(u"cmb_zt"_s, 0);
        desk->setText(u"edt_ph"_s, u"P"_s + lastDay_.toString(u"yyyyMM"_s));
        measureSearch(desk.get(), u"生产任务单管理：三年，批号"_s);
        desk->setText(u"edt_ph"_s, {});
        desk->setRange(lastDay_.addMonths(-2), lastDay_);
        desk->search();
        DataSet* sheets = desk->dataSet();
        QVariantList ids;
        for (int r = 0; r < sheets->recordCount() && r < 50; ++r)
            ids << sheets->value(r, u"ID"_s);
        measure(
            u"生产任务单管理：逐张看 %1 张的工序"_s.arg(ids.size()),
            [&] {
                for (int r = 0; r < ids.size(); ++r)
                    sheets->moveTo(r);   // the lines follow by parameter
                QApplication::processEvents();
            },
            [&] {
                for (const QVariant& id : ids) {
                    QSqlQuery q = db_->exec(u"select * from SC_RWDSUB where SUB_FID=? order by sub_jgxh, ID"_s, {id});
                    while (q.next()) {
                    }
                }
            },
            u"底线：每张一条语句读出工序"_s);
        desk.reset();

        auto progress = std::make_unique<Tfrm_gxcxwin>();
        progress->setChecked(u"chk_wc"_s, true);
        progress->setRange(lastDay_.addMonths(-1).addDays(1), lastDay_);
        for (int field = 0; field < 5; ++field) {
            progress->setComboIndex(u"cmb_rq"_s, field);
            measureSearch(progress.get(), u"生产计划情况表：一个月，按%1"_s.arg(progress->comboText(u"cmb_rq"_s)));
        }
    }

    // ---- one worker's ledger of one item and process over the last month
    void wageLedger()
    {
        const auto client = loggedIn();
        const QDate from = lastDay_.addMonths(-1).addDays(1);
        QSqlQuery q = db_->exec(u"select dz_czy, dz_gxbh, dz_wpid from SC_DZ where dz_rq >= ? and dz_rq < ? "
                                "group by dz_czy, dz_gxbh, dz_wpid order by count(*) desc, dz_czy, dz_gxbh, dz_wpid limit 1"_s,
                                {from, lastDay_.addDays(1)});
        if (!q.next())
            return;
        std::unique_ptr<Tfrm_czygzmx> r(Tfrm_czygzmx::For(q.value(0).toString(), {}, q.value(1).toString(), {}, q.value(2).toInt()));
        r->setRange(from, lastDay_);
        measureSearch(r.get(), u"操作工台账明细：一人一件一道工序，一个月"_s);
    }

    // ---- the stock statements beside aggregate scans of their rows, the ledger's running
    // balance beside the correlated sum, and a 20-line note on busy items beside quiet ones
    void stockCases()
    {
        Db& db = *db_;
        const auto readAll = [&db](const std::function<Query()>& query) {
            // Read as the windows read it: into a data set's columns.
            return [&db, query] {
                const Query q = query();
                DataSet rows;
                rows.open(db, q.sql, q.binds);
            };
        };
        const auto scan = [&db](const QString& where, const QVariantList& binds) {
            return [&db, where, binds] {
                db.scalar(u"select count(*), sum(sub_wpsl * sub_fg), sum(sub_wpsl * sub_cbj) from view_crjl where "_s + where, binds);
            };
        };
        const QString aggregate = u"底线：同一批行的聚合扫描"_s;
        const QDate from = lastDay_.addDays(-364), to = lastDay_;
        const QString inRange = u"djrq >= ? and djrq < ?"_s;
        const QVariantList range{from, to.addDays(1)};
        const QVariant all;
        const QVariant warehouse = db.scalar(u"select min(ID) from JC_CKINFO"_s);
        const QString level = db.scalar(u"select WP_SJBM from JC_WPINFO where coalesce(WP_SFXJ, '') <> '*' "
                                        "group by WP_SJBM order by count(*) desc, WP_SJBM limit 1"_s)
                                  .toString();
        const QVariant unitId = db.scalar(u"select v.DWID from view_crjl v join JC_DWINFO d on d.ID = v.DWID "
                                          "where v.sub_fg = -1 and v.djrq >= ? and v.djrq < ? "
                                          "group by v.DWID order by count(*) desc, v.DWID limit 1"_s,
                                          range);
        const QString unit = db.scalar(u"select dw_mc from JC_DWINFO where ID = ?"_s, {unitId}).toString();
        // The stock status sums the kept rows of the level's items (the item stock, or the
        // balances by batch), so its floor scans those.
        const auto kept = [&db](const QString& table, const QString& where, const QVariantList& binds) {
            return [&db, table, where, binds] {
                db.scalar(u"select count(*), sum(kc_sl), sum(kc_je) from "_s + table
                              + u" where kc_wpid in (select ID from JC_WPINFO where WP_SJBM = ?)"_s + where,
                          binds);
            };
        };
        measure(u"库存状况语句：一级，全部仓库"_s, readAll([&] { return StockStatusQuery(db, level, all, false); }),
                kept(u"ck_stock"_s, {}, {level}), aggregate);
        measure(u"库存状况语句：一级，一个仓库按批次"_s, readAll([&] { return StockStatusQuery(db, level, warehouse, true); }),
                kept(u"ck_balance"_s, u" and kc_ckid = ?"_s, {level, warehouse}), aggregate);
        measure(u"库存收发存语句：一年，全部仓库"_s, readAll([&] { return ReceiptsIssuesQuery(db, from, to, all); }),
                [&] {
                    QSqlQuery r = db.exec(u"select ckid, sub_wpid, sum(sub_wpsl * sub_fg) from view_crjl where djrq < ? "
                                          "group by ckid, sub_wpid"_s,
                                          {to.addDays(1)});
                    while (r.next()) {
                    }
                },
                u"底线：按仓库和物品的一次分组扫描"_s);
        measure(u"经营历程语句：一年"_s, readAll([&] { return JournalQuery(db, from, to); }),
                [&] { db.scalar(u"select count(*), sum(sfje), sum(yhje) from dbjl where DJRQ >= ? and DJRQ < ?"_s, range); }, aggregate);
        measure(u"仓库单位资料汇总语句：一年"_s, readAll([&] { return UnitRequisitionQuery(db, from, to, all); }),
                scan(inRange + u" and sub_fg = -1"_s, range), aggregate);
        measure(u"单位领料明细语句：一个单位，一年"_s, readAll([&] { return UnitRequisitionLinesQuery(db, from, to, all, unit, true); }),
                scan(inRange + u" and sub_fg = -1 and DWID = ?"_s, range + QVariantList{unitId}), aggregate);
        measure(u"领料汇总语句：一年"_s, readAll([&] { return RequisitionSummaryQuery(db, from, to, all); }),
                scan(inRange + u" and sub_fg = -1"_s, range), aggregate);

        const QVariant hot = db.scalar(u"select sub_wpid from dbjlsub group by sub_wpid order by count(*) desc, sub_wpid limit 1"_s);
        const int hotLines = db.scalar(u"select count(*) from dbjlsub where sub_wpid = ?"_s, {hot}).toInt();
        measure(u"库存明细账：相关子查询的累计（%1 行）"_s.arg(hotLines),
                readAll([&] {
                    return Query{u"select a.*, (select sum(sub_wpsl * sub_fg) from view_crjl where autoid <= a.autoid and sub_wpid = ?) as ysl, "
                                 "(select sum(sub_wpsl * sub_fg * sub_cbj) from view_crjl where autoid <= a.autoid and sub_wpid = ?) as yye "
                                 "from view_crjl a where sub_wpid = ? order by autoid"_s,
                                 {hot, hot, hot}};
                }),
                readAll([&] { return StockLedgerQuery(db, hot.toInt(), all, QVariant()); }),
                u"底线：明细账的窗口累计；比值即窗口快几倍（目标 ≥ 10）"_s);

        // The balance checks of a save must not grow with history: a note on the 20 items with
        // the most lines beside the same note in a small workshop (a few days, the same master
        // data), and, for comparison, beside the same note on 20 new items (copies of them,
        // written in both runs) that have no lines at all and so sit at the end of every index.
        QVariantList busy;
        QStringList marks;
        int busyLines = 0;
        {
            QSqlQuery q = db.exec(u"select s.sub_wpid, count(*) from dbjlsub s join JC_WPINFO w on w.ID = s.sub_wpid "
                                  "group by s.sub_wpid order by count(*) desc, s.sub_wpid limit 20"_s);
            while (q.next()) {
                busy << q.value(0);
                marks << u"?"_s;
                busyLines += q.value(1).toInt();
            }
        }
        const int offset = db.scalar(u"select max(ID) from JC_WPINFO"_s).toInt();
        QVariantList fresh;
        for (const QVariant& id : busy)
            fresh << id.toInt() + offset;
        const int partner = db.scalar(u"select min(ID) from JC_DWINFO"_s).toInt();
        const auto store = [partner, warehouse, busy, marks, offset](Db& on, const QVariantList& ids) {
            return [&on, partner, warehouse, busy, marks, offset, ids] {
                Transaction tx(on);
                if (ids != busy)
                    on.execCount(u"insert into JC_WPINFO (ID, WP_NO, WP_MC, WP_CCBM, WP_SJBM, WP_SFXJ) "
                                 "select ID + ?, WP_NO, WP_MC, WP_CCBM, WP_SJBM, WP_SFXJ from JC_WPINFO where ID in ("_s
                                     + marks.join(u',') + u")"_s,
                                 QVariantList{offset} + busy);
                StockNote n;
                n.unit = partner;
                n.date = QDate::currentDate();
                n.number = u"QR-BENCH20"_s;
                n.warehouse = warehouse.toInt();
                for (const QVariant& id : ids)
                    n.lines.push_back({id.toInt(), 3, 2, 6, 0, u"B1"_s, {}, {}});
                pm::StoreStockNote(on, n);
                tx.rollback();
            };
        };
        const QString name = u"保存出入库单（20 行，历史 %1 行的物品）"_s.arg(busyLines);
        if (wanted(name)) {
            SmallWorkshop small(*db_, settings_, lastDay_);
            if (small.db)
                measure(name, store(db, busy), store(*small.db, busy),
                        u"底线：同一张单在 %1 行出入库记录的小库上保存（目标 ≤ 1.5）"_s.arg(small.lines));
        }
        measure(u"保存出入库单（20 行，历史 %1 行的物品，对照新物品）"_s.arg(busyLines), store(db, busy), store(db, fresh),
                u"底线：同样保存没有任何记录的新物品（在各索引末端）"_s);
    }

    // A workshop of a few days with the same master data, beside the large one: a temporary
    // file, or a database of its own on the same server, dropped afterwards.
    struct SmallWorkshop {
        SmallWorkshop(Db& large, const ConnectionSettings& settings, const QDate& lastDay) : large_(large)
        {
            ConnectionSettings cs = settings;
            if (cs.backend == Backend::SQLite) {
                cs = ConnectionSettings::sqliteFile(dir_.filePath(u"small.db"_s));
            } else {
                cs.database = settings.database + u"_small"_s;
                if (cs.database.contains(u'"'))
                    throw Error(u"cannot name a database after %1"_s.arg(settings.database));
                dropped_ = cs.database;
                large.exec(u"drop database if exists \"%1\" with (force)"_s.arg(dropped_));
                large.exec(u"create database \"%1\""_s.arg(dropped_));
            }
            cs.statementTimeoutMs = 0;
            db = std::make_unique<Db>(cs, u"bench-small"_s);
            QString why;
            if (!db->open(&why))
                throw Error(u"cannot open %1: %2"_s.arg(cs.describe(), why));
            SchemaInstaller(*db).create(false);
            GenerateWorkshop(*db, {0.005, 1, lastDay});
            lines = db->scalar(u"select count(*) from dbjlsub"_s).toInt();
        }
        ~SmallWorkshop()
        {
            db.reset();
            if (!dropped_.isEmpty())
                large_.exec(u"drop database if exists \"%1\" with (force)"_s.arg(dropped_));
        }
        std::unique_ptr<Db> db;
        int lines = 0;

    private:
        Db& large_;
        QTemporaryDir dir_;
        QString dropped_;
    };

    // ---- the backup beside copying the database file (SQLite) or a bare pg_dump (PostgreSQL)
    void backupCase()
    {
        QTemporaryDir dir;
        DatabaseBackup backup(*db_);
        const QString target = dir.filePath(u"bench.bak"_s);
        if (settings_.backend == Backend::SQLite) {
            db_->exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
            const QString copy = dir.filePath(u"copy.db"_s);
            measure(u"备份"_s, [&] { backup.backup(target); },
                    [&] {
                        QFile::remove(copy);
                        if (!QFile::copy(settings_.file, copy))
                            throw Error(u"cannot copy %1"_s.arg(settings_.file));
                    },
                    u"%1 MB；底线：复制数据库文件"_s.arg(QFileInfo(settings_.file).size() / 1048576.0, 0, 'f', 1));
            return;
        }
        const PgToolCall call = backup.pgToolCall(u"pg_dump"_s, {u"--format=custom"_s, u"--file="_s + dir.filePath(u"bare.dump"_s)});
        measure(u"备份"_s, [&] { backup.backup(target); },
                [&] {
                    QProcess p;
                    p.setProcessEnvironment(call.environment);
                    p.start(call.program, call.arguments);
                    if (!p.waitForFinished(-1) || p.exitCode() != 0)
                        throw Error(u"pg_dump: "_s + QString::fromLocal8Bit(p.readAllStandardError()));
                },
                u"%1 MB；底线：直接 pg_dump"_s.arg(db_->scalar(u"select pg_database_size(current_database())"_s).toDouble() / 1048576.0, 0, 'f', 1));
    }

    // ---- the data set with the stock lines: opening, memory, sort, filter, footer sum
    void dataSet()
    {
        const QString sql = u"select * from dbjlsub order by autoid"_s;
        const int rows = db_->scalar(u"select count(*) from dbjlsub"_s).toInt();
        const auto bare = [&] { readEveryValue(*db_, sql); };
        const QString openName = u"数据集打开出入库明细（%1 行 × 21 列）"_s.arg(rows);
        if (wanted(openName)) {
            double bytes = 0;
            {
                const double before = residentBytes();
                DataSet ds;
                ds.open(*db_, sql);
                bytes = residentBytes() - before;
            }
            measure(openName, [&] { DataSet ds; ds.open(*db_, sql); }, bare,
                    u"内存 %1 MB；底线：只进查询读出每个值"_s.arg(bytes / 1048576.0, 0, 'f', 0));
        }
        if (!wanted(u"数据集页脚合计"_s) && !wanted(u"数据集按数量排序"_s) && !wanted(u"数据集按批号筛选"_s))
            return;

        DataSet ds;
        ds.open(*db_, sql);
        std::vector<double> qty;
        std::vector<QString> batches;
        for (int r = 0; r < ds.recordCount(); ++r) {
            qty.push_back(ds.value(r, u"sub_wpsl"_s).toDouble());
            batches.push_back(ds.value(r, u"sub_scph"_s).toString());
        }
        measure(u"数据集页脚合计"_s, [&] { ds.sum(u"sub_wpsl"_s); },
                [&] {
                    volatile double s = 0;
                    for (double v : qty)
                        s = s + v;
                },
                u"底线：double 数组求和"_s);
        measure(u"数据集按数量排序"_s,
                [&] {
                    ds.setSort({});
                    ds.setSort(u"sub_wpsl DESC"_s);
                },
                [&] {
                    std::vector<int> perm(qty.size());
                    std::iota(perm.begin(), perm.end(), 0);
                    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return qty[size_t(a)] > qty[size_t(b)]; });
                },
                u"底线：double 数组稳定排序"_s);
        measure(u"数据集按批号筛选"_s,
                [&] {
                    ds.setFilterContains(u"sub_scph"_s, u"0101"_s);
                    ds.clearFilter();
                },
                [&] {
                    int n = 0;
                    for (const QString& s : batches)
                        n += s.contains(u"0101"_s, Qt::CaseInsensitive);
                    volatile int keep = n;
                    Q_UNUSED(keep);
                },
                u"底线：文本数组逐个查找"_s);
    }

    ConnectionSettings settings_;
    int runs_;
    QRegularExpression only_;
    QString backend_;
    std::unique_ptr<Db> db_;
    QDate lastDay_;
    QList<Result>* results_ = nullptr;
};

void print(const QList<Result>& results, const QString& csvPath)
{
    QString out;
    out += QString::asprintf("%-11s %-52s %12s %12s %8s %8s  %s\n", "database", "case", "time ms", "floor ms", "ratio",
                             "vs read", "note");
    const auto orDash = [](double v, int decimals) { return v > 0 ? QString::number(v, 'f', decimals) : u"-"_s; };
    for (const Result& r : results) {
        out += r.backend.leftJustified(11) + u' ' + r.name.leftJustified(40) + u' '
            + QString::asprintf("%12.1f %12s %8s %8s  ", r.ms, qPrintable(orDash(r.floorMs, 1)), qPrintable(orDash(r.ratio, 2)),
                                qPrintable(orDash(r.readRatio, 2)))
            + r.note + u'\n';
    }
    std::fputs(out.toUtf8().constData(), stdout);
    std::fflush(stdout);
    QFile f(csvPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream csv(&f);
    csv << "database,case,time_ms,floor_ms,ratio,note,read_ms,read_ratio\n";
    const auto quoted = [](QString s) { return u'"' + s.replace(u'"', u"\"\""_s) + u'"'; };
    for (const Result& r : results)
        csv << r.backend << ',' << quoted(r.name) << ',' << QString::number(r.ms, 'f', 2) << ','
            << QString::number(r.floorMs, 'f', 2) << ',' << QString::number(r.ratio, 'f', 3) << ',' << quoted(r.note) << ','
            << QString::number(r.readMs, 'f', 2) << ',' << QString::number(r.readRatio, 'f', 3) << '\n';
    std::fprintf(stderr, "CSV: %s\n", qPrintable(csvPath));
}

} // namespace

int main(int argc, char** argv)
{
    pm::KeepLocalTimeZoneLoaded();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<ConnectionSettings> targets;
    int runs = 5;
    QString csv = u"bench_workshop.csv"_s;
    QRegularExpression only;
    const QStringList args = app.arguments();
    for (int k = 1; k < args.size(); ++k) {
        const QString a = args[k], v = args.value(k + 1);
        if (a == u"--sqlite"_s && !v.isEmpty())
            targets << ConnectionSettings::sqliteFile(v), ++k;
        else if (a == u"--pg"_s && !v.isEmpty())
            targets << ConnectionSettings::fromPgText(v), ++k;
        else if (a == u"--runs"_s && v.toInt() > 0)
            runs = v.toInt(), ++k;
        else if (a == u"--csv"_s && !v.isEmpty())
            csv = v, ++k;
        else if (a == u"--only"_s && QRegularExpression(v).isValid())
            only = QRegularExpression(v), ++k;
        else {
            std::fprintf(stderr, "bench_workshop (--sqlite FILE | --pg CONNINFO)... [--runs N] [--csv FILE] [--only REGEX]\n");
            return 2;
        }
    }
    if (targets.isEmpty()) {
        std::fprintf(stderr, "name a generated database: --sqlite FILE or --pg CONNINFO\n");
        return 2;
    }
    QList<Result> all;
    try {
        for (ConnectionSettings s : targets) {
            s.statementTimeoutMs = 0;   // year-long reports on a big database are measured, not cut off
            Bench(s, runs, only).run(all);
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        print(all, csv);
        return 1;
    }
    print(all, csv);
    return 0;
}
