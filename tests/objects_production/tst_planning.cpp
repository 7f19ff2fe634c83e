// The planner's commands without any window: task sheets deleted, finished and re-opened;
// processing cards stored, moved through their stages and back, followed by the next card,
// deleted with their plan; the progress board; two clients at once.
#include "data/objects/planning.h"
#include "objects_production/prodfixture.h"
#include "support/dbcount.h"
#include "support/testdb.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace pm;
using namespace pm::test;

namespace {

// This name is what a finished sheet records in shy, as taskSheetDeleteAndAudit checks.
const ProductionSettings kPlanner{0, 0, QStringLiteral("王主管")};

// An empty message stands for success and maps to an empty string, matching what failureOf returns
// when nothing fails.
QString err(const char* message) { return *message ? QStringLiteral("错误:") + QString::fromUtf8(message) : QString(); }

// A production-stage entry for item 6 (传动轴, route 2: 01 02 04 03 06 05 07).
CardEntry productionEntry(const QString& process, double planned, int plan = 0, bool last = false)
{
    CardEntry e;
    // With plan 0 the entry asks for a new plan, and with a plan id it joins that plan through
    // FID. SC_SJ of 7.5 is stored as 8, as storeCard checks.
    e.mode = plan ? CardEntry::New : CardEntry::NewPlan;
    e.values = {{QStringLiteral("wpid"), 6}, {QStringLiteral("gyid"), 2}, {QStringLiteral("gxbh"), process},
                {QStringLiteral("SC_XDRQ"), kDay}, {QStringLiteral("SC_JHSL"), planned},
                {QStringLiteral("SC_JHWGRQ"), kDay.addDays(5)}, {QStringLiteral("SC_JSFS"), QStringLiteral("计件")},
                {QStringLiteral("SC_SJ"), 7.5}, {QStringLiteral("FID"), plan}, {QStringLiteral("JQGZ"), 0.5}};
    e.lastProcess = last;
    return e;
}

CardEntry stageEntry(int card, CardStage stage, const QVariantMap& values, const QString& process = QStringLiteral("01"))
{
    // A stored card moved to or edited at one stage. Route 2 and the process, by default 01, are
    // added so that it matches the card made by productionEntry.
    CardEntry e;
    e.mode = CardEntry::Stored;
    e.cardId = card;
    e.stage = stage;
    e.values = values;
    e.values.insert(QStringLiteral("gyid"), 2);
    e.values.insert(QStringLiteral("gxbh"), process);
    return e;
}

} // namespace

class TstPlanning : public QObject {
    Q_OBJECT

    int store(Db& db, const CardEntry& e, QString* failure = nullptr)
    {
        // With a failure pointer the message is handed back to the caller. Without one, any
        // failure stops the run through qFatal, so a setup store can never fail silently.
        int id = 0;
        const QString f = failureOf(db, [&] { id = StoreCard(db, e); });
        if (failure)
            *failure = f;
        else if (!f.isEmpty())
            qFatal("store: %s", qPrintable(f));
        return id;
    }
    int planOf(Db& db, int card) { return db.scalar(QStringLiteral("select FID from GX_GXJG where ID=?"), {card}).toInt(); }

private slots:
    void taskSheetDeleteAndAudit()
    {
        TestDb t(true);
        Db& db = t.db();
        addSheetRow(db, 1, QStringLiteral("RW001"), 6, 2);
        addSheetRow(db, 2, QStringLiteral("RW002"), 6, 2);
        addLineRow(db, 21, 2, QStringLiteral("01"), 1, false, 1);
        addLineRow(db, 22, 2, QStringLiteral("07"), 2, true, 0);

        // A sheet with lines stays; one without goes.
        QCOMPARE(failureOf(db, [&] { DeleteTaskSheet(db, 2, kPlanner); }), err("已经有发生过的记录，故不能删除!!!"));
        QCOMPARE(failureOf(db, [&] { DeleteTaskSheet(db, 1, kPlanner); }), QString());
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWD")), 1);
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_RWDSUB where SUB_FID=2")), 2);

        // The toggle returns whether the sheet was finished before the call: false when finishing,
        // true when re-opening. It starts as true so that the refused first toggle is not mistaken
        // for a finish.
        bool wasFinished = true;
        const auto toggle = [&] { return failureOf(db, [&] { wasFinished = ToggleTaskSheetCompletion(db, 2, kPlanner); }); };
        // Refused while line ID 22 still has SUB_ZT 0. Setting it to 1 below lets the toggle
        // through, and the refusal left wgzt at 0.
        QCOMPARE(toggle(), err("包括没有审核的单据!!!"));
        QCOMPARE(count(db, QStringLiteral("select wgzt from SC_RWD where ID=2")), 0);

        db.execCount(QStringLiteral("update SC_RWDSUB set SUB_ZT=1 where ID=22"));
        QCOMPARE(toggle(), QString());
        QVERIFY(!wasFinished);
        // Finishing sets wgzt 1, ZT 2 and shy to the planner. Re-opening resets them to 0, 0 and
        // empty.
        QCOMPARE(db.scalar(QStringLiteral("select wgzt || '/' || ZT || '/' || shy from SC_RWD where ID=2")).toString(),
                 QStringLiteral("1/2/王主管"));
        QCOMPARE(toggle(), QString());
        QVERIFY(wasFinished);
        QCOMPARE(db.scalar(QStringLiteral("select wgzt || '/' || ZT || '/' || coalesce(shy,'') from SC_RWD where ID=2")).toString(),
                 QStringLiteral("0/0/"));
    }

    // The priority dialog's store: entering or leaving "完成" needs the audit key, the priority
    // alone does not; a refusal writes nothing; a finished sheet paused ends paused.
    void priorityAndState()
    {
        TestDb t(true);
        Db& db = t.db();
        addSheetRow(db, 1, QStringLiteral("RW001"), 6, 2);
        addLineRow(db, 11, 1, QStringLiteral("07"), 1, true, 1);
        addSheetRow(db, 2, QStringLiteral("RW002"), 6, 2, 1);
        addLineRow(db, 21, 2, QStringLiteral("07"), 1, true, 1);
        addSheetRow(db, 3, QStringLiteral("RW003"), 6, 2);
        addLineRow(db, 31, 3, QStringLiteral("01"), 1, false, 0);
        addLineRow(db, 32, 3, QStringLiteral("07"), 2, true, 1);
        // The cases run in order on one database, so each sees what the earlier ones left. after
        // is ZT/wgzt/scxh.
        const struct {
            int sheet, priority, state;
            bool mayAudit, stored;
            const char *error, *after; // ZT/wgzt/scxh
        } cases[] = {
            {1, 4, 1, false, true, "", "1/0/4"},          // a pause is no audit
            {1, 5, 2, false, false, "", "1/0/4"},         // finishing is
            {2, 6, 1, false, false, "", "2/1/0"},         // and so is re-opening
            {3, 7, 2, true, true, "包括没有审核的单据!!!", "0/0/0"},
            {2, 8, 1, true, true, "", "1/0/8"},           // re-opened, paused as chosen
            {1, 9, 2, true, true, "", "2/1/9"},
        };
        for (const auto& c : cases) {
            // Starts as the opposite of the expected value, so a call that fails before returning
            // cannot pass. The value is compared only when no error is expected.
            bool stored = !c.stored;
            QCOMPARE(failureOf(db, [&] { stored = SetTaskSheetPriority(db, c.sheet, c.priority, c.state, c.mayAudit, kPlanner); }),
                     err(c.error));
            if (!*c.error)
                QCOMPARE(stored, c.stored);
            // An unset priority reads as 0.
            QCOMPARE(db.scalar(QStringLiteral("select ZT || '/' || wgzt || '/' || coalesce(scxh,0) from SC_RWD where ID=?"), {c.sheet})
                         .toString(),
                     QString::fromLatin1(c.after));
        }
    }

    // A client pausing a sheet while another finishes it waits for the sheet and then sees it
    // finished: without the audit key it changes nothing, and the completion is not lost.
    void priorityMeetsCompletion()
    {
        TestDb t(true);
        Db& db = t.db();
        addSheetRow(db, 1, QStringLiteral("RW001"), 6, 2);
        addLineRow(db, 11, 1, QStringLiteral("07"), 1, true, 1);
        bool paused = true;
        // Client 0 finishes the sheet with the audit key at priority 1. Client 1 asks to pause at
        // priority 3 without the key. The expected end state 2/1/1 keeps client 0's finish and
        // priority, and client 1's call reports that it stored nothing.
        const auto errors = overlapping(t.settings(), [&](Db& own, int n) {
            if (n == 0)
                SetTaskSheetPriority(own, 1, 1, 2, true, kPlanner);
            else
                paused = SetTaskSheetPriority(own, 1, 3, 1, false, kPlanner);
        });
        QCOMPARE(errors[0] + errors[1], QString());
        QVERIFY(!paused);
        QCOMPARE(db.scalar(QStringLiteral("select ZT || '/' || wgzt || '/' || scxh from SC_RWD where ID=1")).toString(),
                 QStringLiteral("2/1/1"));
    }

    // A first card makes its plan and draws the next numeric number; a refused store writes nothing.
    void storeCard()
    {
        TestDb t(true);
        Db& db = t.db();
        // Plan 9 already has cards numbered 00012 and K99. The new card gets 00013: K99 is not
        // numeric and does not take part.
        db.execCount(QStringLiteral("insert into SC_JHJGD(ID, XDRQ, WPID, JHSL, djzt) values(9, ?, 6, 1, 0)"), {kDay});
        db.execCount(QStringLiteral("insert into GX_GXJG(ID, FID, JG_NO, gxbh, sc_wsf) values(1, 9, '00012', '01', 1), "
                                    "(2, 9, 'K99', '01', 1)"));
        const int card = store(db, productionEntry(QStringLiteral("01"), 100));
        QCOMPARE(db.scalar(QStringLiteral("select JG_NO from GX_GXJG where ID=?"), {card}).toString(), QStringLiteral("00013"));
        QCOMPARE(num(db, QStringLiteral("select SC_SJ from GX_GXJG where ID=?"), {card}), 8.0);   // 7.5, halves to even
        const int plan = planOf(db, card);
        // The new plan takes item 6 and quantity 100 from the entry, and is not yet finished (djzt
        // 0).
        QCOMPARE(db.scalar(QStringLiteral("select WPID || '/' || cast(JHSL as integer) || '/' || djzt from SC_JHJGD where ID=?"), {plan})
                     .toString(),
                 QStringLiteral("6/100/0"));

        CardEntry bad = productionEntry(QStringLiteral("01"), 0);
        QString failure;
        store(db, bad, &failure);
        QCOMPARE(failure, err("计划数量不能小于或等于零!!!"));
        bad = productionEntry(QString(), 5);
        store(db, bad, &failure);
        QCOMPARE(failure, err("工序编号不能为空"));
        // Plan 9 plus the one the first store made: neither refused entry left a plan.
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_JHJGD")), 2);   // no plan left behind
        // Issuing is refused until the card's production stage is confirmed, and LY_SFSL is left
        // unset.
        store(db, stageEntry(card, CardStage::Issue, {{QStringLiteral("LY_SFSL"), 100}}), &failure);
        QCOMPARE(failure, err("生产计划还没有确认，故不能领料!!!"));
        QCOMPARE(num(db, QStringLiteral("select coalesce(LY_SFSL,0) from GX_GXJG where ID=?"), {card}), 0.0);
    }

    // One card through the four stages and back, each refusal with its message; stock-in of
    // 95 of 100 reaches every card of the plan and the next card plans 95.
    void cardRoad()
    {
        TestDb t(true);
        Db& db = t.db();
        const int a = store(db, productionEntry(QStringLiteral("01"), 100));
        const int plan = planOf(db, a);
        // Card b joins card a's plan at process 02, so stock-in on a can be checked on both cards.
        const int b = store(db, productionEntry(QStringLiteral("02"), 100, plan));
        const auto stage = [&](CardStage s, bool on) { return failureOf(db, [&] { SetCardStage(db, a, s, on); }); };
        const auto storeStage = [&](CardStage s, const QVariantMap& v) {
            QString f;
            store(db, stageEntry(a, s, v), &f);
            return f;
        };
        using S = CardStage;
        // Each step runs in order on card a with its expected message. Stages are confirmed
        // Production, Issue, Inspection, StockIn, and cancelled in reverse. Issuing first needs a
        // stored issue quantity, and stock-in first needs a stored count.
        const struct {
            const char* name;
            std::function<QString()> act;
            const char* message;
        } road[] = {
            {"issue first", [&] { return stage(S::Issue, true); }, "生产计划还没有确认，故不能领料!!!"},
            {"production", [&] { return stage(S::Production, true); }, ""},
            {"production again", [&] { return stage(S::Production, true); }, "此单已经审核，不能再次审核!!!"},
            {"issue nothing", [&] { return stage(S::Issue, true); }, "领料数量不能小于零!!!"},
            {"issue 100", [&] { return storeStage(S::Issue, {{QStringLiteral("LY_SFSL"), 100}}); }, ""},
            {"issue", [&] { return stage(S::Issue, true); }, ""},
            {"production back", [&] { return stage(S::Production, false); }, "此单已经领料了，故不能修改!!!"},
            {"stock-in first", [&] { return stage(S::StockIn, true); }, "没有检验好,故不能入库操作"},
            {"inspection", [&] { return stage(S::Inspection, true); }, ""},
            {"issue back", [&] { return stage(S::Issue, false); }, "此单已经检验，故不能领料!!!"},
            {"count 95", [&] { return storeStage(S::StockIn, {{QStringLiteral("RK_RKZPSL"), 95}}); }, ""},
            {"stock-in", [&] { return stage(S::StockIn, true); }, ""},
            {"stock-in again", [&] { return stage(S::StockIn, true); }, "此单已经审核，故不能再次审核"},
            {"inspection back", [&] { return stage(S::Inspection, false); }, "此单已经入库，故不能修改"},
            {"stock-in back", [&] { return stage(S::StockIn, false); }, ""},
            {"stock-in back again", [&] { return stage(S::StockIn, false); }, "此单已经取消审核，故不能再次反审"},
            {"inspection back", [&] { return stage(S::Inspection, false); }, ""},
            {"issue back", [&] { return stage(S::Issue, false); }, ""},
            {"issue back again", [&] { return stage(S::Issue, false); }, "此单已经取消审核，故不能再次取消"},
            {"production back", [&] { return stage(S::Production, false); }, ""},
            {"production back again", [&] { return stage(S::Production, false); }, "此单已经反审了，故不能最次反审"},
        };
        for (const auto& step : road) {
            QCOMPARE(step.act(), err(step.message));
            // Right after stock-in of 95, every card of the plan, here a and b, carries 95 in
            // hgsl.
            if (QByteArray(step.name) == "stock-in")
                QCOMPARE(count(db, QStringLiteral("select count(*) from GX_GXJG where FID=? and round(hgsl)=95"), {plan}), 2);
        }
        // Once every stage is cancelled, the four stage flags of card a add up to 0.
        QCOMPARE(count(db, QStringLiteral("select sc_wsf + ly_wsf + wsf + rk_wsf from GX_GXJG where ID=?"), {a}), 0);

        // The next card follows the route and plans what came in; the last step has no next.
        std::optional<QVariantMap> next;
        // Card a is at 01 on route 01 02 04 03 06 05 07, so the next card is at 02. It plans the
        // 95 taken in, stays on the same plan, and is not the last process.
        QCOMPARE(failureOf(db, [&] { next = NextCardValues(db, a, kDay); }), QString());
        QVERIFY(next);
        QCOMPARE(next->value(QStringLiteral("gxbh")).toString(), QStringLiteral("02"));
        QCOMPARE(next->value(QStringLiteral("SC_JHSL")).toDouble(), 95.0);
        QCOMPARE(next->value(QStringLiteral("FID")).toInt(), plan);
        QCOMPARE(next->value(QStringLiteral("isendgx")).toInt(), 0);
        // From 05 the next step is 07, the route's last, so isendgx is 1. From 07 there is no next
        // card.
        db.execCount(QStringLiteral("update GX_GXJG set gxbh='05' where ID=?"), {b});
        QCOMPARE(failureOf(db, [&] { next = NextCardValues(db, b, kDay); }), QString());
        QCOMPARE(next->value(QStringLiteral("gxbh")).toString(), QStringLiteral("07"));
        QCOMPARE(next->value(QStringLiteral("isendgx")).toInt(), 1);
        db.execCount(QStringLiteral("update GX_GXJG set gxbh='07' where ID=?"), {b});
        QCOMPARE(failureOf(db, [&] { next = NextCardValues(db, b, kDay); }), QString());
        QVERIFY(!next);
    }

    // The last-process card finishes its plan and its cancel re-opens it; a confirmed card
    // stays; the only card takes its plan with it.
    void lastCardAndDelete()
    {
        TestDb t(true);
        Db& db = t.db();
        // A card at the last process 07, planning 10, marked as the last process.
        const int card = store(db, productionEntry(QStringLiteral("07"), 10, 0, true));
        const int plan = planOf(db, card);
        QCOMPARE(failureOf(db, [&] { SetCardStage(db, card, CardStage::Production, true); }), QString());
        store(db, stageEntry(card, CardStage::Issue, {{QStringLiteral("LY_SFSL"), 10}}, QStringLiteral("07")));
        for (CardStage s : {CardStage::Issue, CardStage::Inspection, CardStage::StockIn})
            QCOMPARE(failureOf(db, [&] { SetCardStage(db, card, s, true); }), QString());
        // Stock-in on the last-process card sets the plan's djzt to 1, and cancelling the stock-in
        // sets it back to 0.
        QCOMPARE(count(db, QStringLiteral("select djzt from SC_JHJGD where ID=?"), {plan}), 1);
        QCOMPARE(failureOf(db, [&] { SetCardStage(db, card, CardStage::StockIn, false); }), QString());
        QCOMPARE(count(db, QStringLiteral("select djzt from SC_JHJGD where ID=?"), {plan}), 0);

        bool planGone = false;
        // Refused while the production stage is still confirmed: the card stays and planGone is
        // not set.
        QCOMPARE(failureOf(db, [&] { planGone = DeleteCard(db, card); }), err("生产计划已经审核过了的，不能删除!!!"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from GX_GXJG")), 1);
        for (CardStage s : {CardStage::Inspection, CardStage::Issue, CardStage::Production})
            QCOMPARE(failureOf(db, [&] { SetCardStage(db, card, s, false); }), QString());
        // With every stage cancelled the delete goes through. Since this was the plan's only card,
        // it reports that the plan went too.
        QCOMPARE(failureOf(db, [&] { planGone = DeleteCard(db, card); }), QString());
        QVERIFY(planGone);
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_JHJGD")), 0);
    }

    // Nine boxes of a twelve-step route; 100 planned and 60 issued is 40 open.
    void board()
    {
        TestDb t(true);
        Db& db = t.db();
        db.execCount(QStringLiteral("insert into JC_GYINFO(ID, GY_GYMC) values(5, '长路线')"));
        // Route 5 has twelve steps whose codes cycle through 01 to 08: steps 9 to 12 repeat 01 to
        // 04.
        for (int i = 1; i <= 12; ++i)
            db.execCount(QStringLiteral("insert into JC_GXGY(ID, GY_fID, GY_GXBH, gy_xh, gy_de) values(?, 5, ?, ?, 1)"),
                         {100 + i, QStringLiteral("0%1").arg((i - 1) % 8 + 1), i});
        db.execCount(QStringLiteral("insert into SC_JHJGD(ID, XDRQ, WPID, JHSL, djzt) values(1, ?, 6, 100, 0)"), {kDay});
        // Card 1 plans 100 and has 60 issued, so 40 are open. Card 2 has all four stage flags set,
        // so it shows as done and closed. Card 3 has only the first flag set, so it stays open.
        // Process 04 has no card.
        db.execCount(QStringLiteral("insert into GX_GXJG(ID, FID, JG_NO, gyid, gxbh, SC_JHSL, LY_SFSL, sc_wsf, ly_wsf, wsf, rk_wsf) "
                                    "values(1, 1, '00001', 5, '01', 100, 60, 1, 1, 0, 0), "
                                    "(2, 1, '00002', 5, '02', 60, 60, 1, 1, 1, 1), (3, 1, '00003', 5, '03', 60, 60, 1, 0, 0, 0)"));
        QList<BoardBox> boxes;
        QCOMPARE(failureOf(db, [&] { boxes = CardBoard(db, 1); }), QString());
        QCOMPARE(boxes.size(), 9);
        QCOMPARE(boxes[0].text, QStringLiteral("00001\n下料\n未完成数量：40\n,已完成数量：60"));
        QVERIFY(boxes[0].open);
        QCOMPARE(boxes[1].text, QStringLiteral("00002\n车\n完成"));
        QVERIFY(!boxes[1].open);
        QCOMPARE(boxes[2].text, QStringLiteral("00003\n铣\n未完成"));
        QVERIFY(boxes[2].open);
        QCOMPARE(boxes[3].text, QStringLiteral("钻\n还没制订卡片"));
        // Plan 2 does not exist, so no boxes come back.
        QCOMPARE(failureOf(db, [&] { boxes = CardBoard(db, 2); }), QString());
        QVERIFY(boxes.isEmpty());
    }

    // Two clients at once: new cards without a number draw different numbers; deleting the
    // last two cards of a plan removes the plan.
    void twoClients()
    {
        TestDb t(true);
        Db& db = t.db();
        const int first = store(db, productionEntry(QStringLiteral("01"), 10));
        const int plan = planOf(db, first);
        const int second = store(db, productionEntry(QStringLiteral("02"), 10, plan));
        const ConnectionSettings cs = t.settings();
        QString errors[2];
        // Each thread counts itself once its connection is open and waits until both have, so the
        // two commands really overlap. A failure is reported through RunCommand's handler into
        // errors[n].
        std::atomic<int> ready{0};
        auto client = [&](int n, const std::function<void(Db&)>& body) {
            Db own(cs, QStringLiteral("client%1").arg(n));
            if (!own.open())
                return;
            ++ready;
            while (ready < 2)
                std::this_thread::yield();
            RunCommand(own, [&] { body(own); }, [&](const QString& e) { errors[n] = e; });
        };
        {
            // Both new entries carry plan 0, so each makes its own plan as well as drawing a card
            // number.
            std::thread a(client, 0, [](Db& d) { StoreCard(d, productionEntry(QStringLiteral("01"), 5)); });
            std::thread b(client, 1, [](Db& d) { StoreCard(d, productionEntry(QStringLiteral("01"), 5)); });
            a.join();
            b.join();
        }
        QCOMPARE(errors[0] + errors[1], QString());
        // The two earlier cards plus the two concurrent ones, each with a number of its own.
        QCOMPARE(count(db, QStringLiteral("select count(distinct JG_NO) from GX_GXJG")), 4);
        // Resets the counter so the second pair of threads also waits for both connections.
        ready = 0;
        {
            // The two deletes together remove both cards of the plan, and the plan must be gone
            // once both have finished.
            std::thread a(client, 0, [&](Db& d) { DeleteCard(d, first); });
            std::thread b(client, 1, [&](Db& d) { DeleteCard(d, second); });
            a.join();
            b.join();
        }
        QCOMPARE(errors[0] + errors[1], QString());
        QCOMPARE(count(db, QStringLiteral("select count(*) from SC_JHJGD where ID=?"), {plan}), 0);
    }
};

QTEST_GUILESS_MAIN(TstPlanning)
#include "tst_planning.moc"
