/*
 * Runs the task-sheet and processing-card commands. Each one loads its object, checks it and
 * writes inside one transaction, and per-object lock keys make clients working on the same sheet,
 * card or plan take turns. Cards are stored one stage at a time (production, issue, inspection,
 * stock-in): each stage writes only its own fields plus a few shared ones, and each stage is
 * confirmed or cancelled on its own. NextCardValues prefills the card for the following step of a
 * card's route, and CardBoard lays out one box per route step of a plan, showing the progress of
 * that step's card.
 */
#include "planning.h"

#include "cards.h"
#include "items.h"
#include "process.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace pm {

namespace {

// A field of the editor's row, whatever case the backend gave its name.
QVariant field(const QVariantMap& m, const QString& name)
{
    // Scans the keys until the first case-insensitive match, so both "wpid" and "WPID" are found;
    // when none matches, the empty QVariant reads as 0 or as empty text.
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// Two clients working on the same card or plan take turns.
QString cardKey(int id) { return QStringLiteral("GX_GXJG.") + QString::number(id); }
QString planKey(int id) { return QStringLiteral("SC_JHJGD.") + QString::number(id); }

} // namespace

// ---- task sheets

void DeleteTaskSheet(Db& db, int sheetId, const ProductionSettings& settings)
{
    // Delete runs its own checks; the commit is reached only when it returns.
    Transaction tx(db);
    TSC_RWD sheet(db, settings);
    sheet.LoadById(sheetId);
    sheet.Delete();
    tx.commit();
}

bool ToggleTaskSheetCompletion(Db& db, int sheetId, const ProductionSettings& settings)
{
    Transaction tx(db);
    // Two clients toggling the same sheet take turns, so each one reads the state the other left.
    db.lockKey(QStringLiteral("SC_RWD.") + QString::number(sheetId));
    TSC_RWD sheet(db, settings);
    sheet.LoadById(sheetId);
    if (!sheet.Found)
        sheet.RaiseError(QStringLiteral("生产任务单不存在"));
    // Any non-zero wgzt counts as finished.
    const bool wasFinished = sheet.wgzt() != 0;
    if (wasFinished)
        sheet.CancelComplete();
    else
        sheet.Complete();
    tx.commit();
    // True means the sheet was finished and has now been reopened.
    return wasFinished;
}

bool SetTaskSheetPriority(Db& db, int sheetId, int priority, int state, bool mayAudit, const ProductionSettings& settings)
{
    Transaction tx(db);
    // The state is read under the lock the line commands take, so completion sees their rows.
    db.lockRow(TSC_RWD::Def.table, TSC_RWD::Def.key, sheetId);
    TSC_RWD sheet(db, settings);
    sheet.LoadById(sheetId);
    if (!sheet.Found)
        sheet.RaiseError(QStringLiteral("生产任务单不存在"));
    // Moving into or out of state 2 needs mayAudit: going from 2 to 1 without it returns false,
    // while going from 1 to 3 passes.
    if ((state == 2) != (sheet.ZT() == 2) && !mayAudit) {
        tx.commit(); // nothing written; a refusal told in words, not an error
        return false;
    }
    // ApplyStatus acts on the priority and state as just set, so both are set before it runs.
    sheet.setscxh(priority);
    sheet.setZT(state);
    sheet.ApplyStatus();
    tx.commit();
    return true;
}

// ---- processing cards

QString NextCardNumber(Db& db)
{
    // Numbers typed by hand may hold letters; the longest, then highest, digit-led one counts.
    const QVariant top = db.scalar(QStringLiteral("select JG_NO from GX_GXJG where JG_NO >= '0' and JG_NO < ':' "
                                                  "order by length(JG_NO) desc, JG_NO desc limit 1"));
    // The range '0' up to ':' keeps numbers that start with a digit, since ':' follows '9';
    // sorting by length first puts "100" above "99", which plain text order would not.
    const int next = top.toString().trimmed().toInt() + 1;
    // rightJustified pads to five characters but never cuts a longer number: 43 gives "00043".
    // With no digit-led number the query yields nothing, toInt gives 0, and the first number is
    // "00001".
    return QString::number(next).rightJustified(5, QLatin1Char('0'));
}

int StoreCard(Db& db, const CardEntry& e)
{
    Transaction tx(db);
    const QVariantMap& v = e.values;
    TGX_GXJG card(db);
    if (e.mode == CardEntry::Stored) {
        // A stored card is edited under its key and must still be open at the stage being entered.
        db.lockKey(cardKey(e.cardId));
        card.LoadById(e.cardId);
        if (!card.Found)
            card.RaiseError(QStringLiteral("加工卡不存在"));
        card.CheckEditable(int(e.stage));
    }
    // SC_SJHG is written in every stage.
    const QString sjhg = field(v, QStringLiteral("SC_SJHG")).toString();
    switch (e.stage) {
    case CardStage::Production: {
        card.setwpid(field(v, QStringLiteral("wpid")).toInt());
        QString no = field(v, QStringLiteral("JG_NO")).toString().trimmed();
        // A blank number is drawn; a typed one is kept as entered.
        if (no.isEmpty()) {
            // The number is drawn under the table's lock, so two clients never draw the same.
            db.lockTableForKey(QStringLiteral("GX_GXJG"));
            no = NextCardNumber(db);
        }
        card.setJG_NO(no);
        card.setSC_SJHG(sjhg);
        card.setSC_XDRQ(toDate(field(v, QStringLiteral("SC_XDRQ"))));
        card.setSC_CPNO(field(v, QStringLiteral("SC_CPNO")).toString());
        card.setSC_JHSL(toNumber(field(v, QStringLiteral("SC_JHSL"))));
        card.setSC_SJ(std::nearbyint(toNumber(field(v, QStringLiteral("SC_SJ")))));   // halves to even
        card.setSC_QFR(field(v, QStringLiteral("SC_QFR")).toString());
        card.setSC_JSFS(field(v, QStringLiteral("SC_JSFS")).toString().trimmed());
        card.setSC_JHWGRQ(toDate(field(v, QStringLiteral("SC_JHWGRQ"))));
        card.setFID(field(v, QStringLiteral("FID")).toInt());
        card.setiswhf(field(v, QStringLiteral("iswhf")).toInt() != 0);
        // Each stage keeps its own confirmation flag: sc_wsf here, and ly_wsf, wsf and rk_wsf
        // below.
        card.setsc_wsf(e.confirmed ? 1 : 0);
        card.setisendgx(e.lastProcess ? 1 : 0);
        break;
    }
    case CardStage::Issue:
        card.setly_wsf(e.confirmed ? 1 : 0);
        card.setSC_SJHG(sjhg);
        card.setLY_FLRQ(toDate(field(v, QStringLiteral("LY_FLRQ"))));
        card.setLY_RYBH(field(v, QStringLiteral("LY_RYBH")).toString());
        card.setLY_SFSL(toNumber(field(v, QStringLiteral("LY_SFSL"))));
        break;
    case CardStage::Inspection:
        card.setSC_SJHG(sjhg);
        card.setSJ_RQ(toDate(field(v, QStringLiteral("SJ_RQ"))));
        card.setSJ_SJSL(toNumber(field(v, QStringLiteral("SJ_SJSL"))));
        card.setSJ_SJZPSL(toNumber(field(v, QStringLiteral("SJ_SJZPSL"))));
        card.setSJ_SJHYSL(toNumber(field(v, QStringLiteral("SJ_SJHYSL"))));
        card.setSJ_PFSL(toNumber(field(v, QStringLiteral("SJ_PFSL"))));
        card.setSJ_TLSL(toNumber(field(v, QStringLiteral("SJ_TLSL"))));
        card.setSJ_TLYY(field(v, QStringLiteral("SJ_TLYY")).toString());
        card.setSJ_SJY(field(v, QStringLiteral("SJ_SJY")).toString());
        card.setSJ_SLYJ(field(v, QStringLiteral("SJ_SLYJ")).toString());
        card.setSJ_ZQXJL(field(v, QStringLiteral("SJ_ZQXJL")).toString());
        card.setSJ_BZ(field(v, QStringLiteral("SJ_BZ")).toString());
        card.setSJ_ZG(field(v, QStringLiteral("SJ_ZG")).toString());
        card.setwsf(e.confirmed ? 1 : 0);
        break;
    case CardStage::StockIn:
        card.setSC_SJHG(sjhg);
        card.setRK_RKRQ(toDate(field(v, QStringLiteral("RK_RKRQ"))));
        card.setRK_RKZPSL(toNumber(field(v, QStringLiteral("RK_RKZPSL"))));
        card.setRK_RKHYSL(toNumber(field(v, QStringLiteral("RK_RKHYSL"))));
        card.setRK_RKQXTL(toNumber(field(v, QStringLiteral("RK_RKQXTL"))));
        card.setRK_BGY(field(v, QStringLiteral("RK_BGY")).toString());
        card.setrk_wsf(e.confirmed ? 1 : 0);
        break;
    }
    // These three are written whatever the stage.
    card.setJQGZ(toNumber(field(v, QStringLiteral("JQGZ"))));
    card.setgyid(field(v, QStringLiteral("gyid")).toInt());
    card.setgxbh(field(v, QStringLiteral("gxbh")).toString().trimmed());
    // CreatePlan runs before Save, so it acts on the card as filled in above.
    if (e.mode == CardEntry::NewPlan)
        card.CreatePlan();
    card.Save();
    tx.commit();
    // The id is read after Save, so a new card returns the id it was given.
    return card.ID();
}

void SetCardStage(Db& db, int cardId, CardStage stage, bool confirm)
{
    Transaction tx(db);
    // This is the same key StoreCard takes, so a stage change and an edit of one card take turns.
    db.lockKey(cardKey(cardId));
    TGX_GXJG card(db);
    card.LoadById(cardId);
    if (!card.Found)
        card.RaiseError(QStringLiteral("加工卡不存在"));
    switch (stage) {
    case CardStage::Production:
        confirm ? card.ConfirmProduction() : card.CancelProduction();
        break;
    case CardStage::Issue:
        confirm ? card.ConfirmIssue() : card.CancelIssue();
        break;
    case CardStage::Inspection:
        confirm ? card.ConfirmInspection() : card.CancelInspection();
        break;
    case CardStage::StockIn:
        confirm ? card.ConfirmStockIn() : card.CancelStockIn();
        break;
    }
    tx.commit();
}

bool DeleteCard(Db& db, int cardId)
{
    Transaction tx(db);
    TGX_GXJG card(db);
    card.LoadById(cardId);
    if (!card.Found)
        card.RaiseError(QStringLiteral("加工卡不存在"));
    // The plan goes with its last card: count its cards only while no one else deletes one.
    const int plan = card.FID();
    db.lockKey(planKey(plan));
    card.Delete();
    // True when no plan row with the card's FID remains once Delete has returned.
    const bool planGone = db.scalar(QStringLiteral("select count(*) from SC_JHJGD where ID=?"), {plan}).toInt() == 0;
    tx.commit();
    return planGone;
}

std::optional<QVariantMap> NextCardValues(Db& db, int cardId, const QDate& today)
{
    TGX_GXJG card(db);
    card.LoadById(cardId);
    if (!card.Found)
        card.RaiseError(QStringLiteral("加工卡不存在"));
    QString next;
    bool last = false;
    // A card on the route "无" has no steps to follow; the user picks its process.
    const bool noRoute = card.gyid() <= 0 || card.Route().GY_GYMC().trimmed() == QStringLiteral("无");
    if (!noRoute) {
        // The card's step is the first position of its process on the route; a process that does
        // not appear gives null, and then there is no next card.
        const QVariant own = db.scalar(QStringLiteral("select min(gy_xh) from JC_GXGY where GY_fID=? and GY_GXBH=?"),
                                       {card.gyid(), card.gxbh()});
        if (own.isNull())
            return std::nullopt;
        // The next step is the lowest position above it, with ties broken by ID: on steps 10 A, 20
        // B, 30 C, a card at B gets C.
        QSqlQuery q = db.exec(QStringLiteral("select GY_GXBH, gy_xh from JC_GXGY where GY_fID=? and gy_xh>? "
                                             "order by gy_xh, ID limit 1"),
                              {card.gyid(), own.toInt()});
        // A card at the route's final step has no following card.
        if (!q.next())
            return std::nullopt;
        next = q.value(0).toString().trimmed();
        const int step = q.value(1).toInt();
        q.finish();
        // In that example no step lies past 30, so C is marked as the last process.
        last = db.scalar(QStringLiteral("select count(*) from JC_GXGY where GY_fID=? and gy_xh>?"), {card.gyid(), step})
                   .toInt() == 0;
    }
    TJC_WPINFO& item = card.Item();
    QVariantMap m;
    m.insert(QStringLiteral("SC_XDRQ"), today);
    m.insert(QStringLiteral("SC_SJHG"), card.SC_SJHG());
    // The next card plans the good quantity this card stocked in.
    m.insert(QStringLiteral("SC_JHSL"), card.RK_RKZPSL());
    m.insert(QStringLiteral("gyid"), card.gyid());
    m.insert(QStringLiteral("gxbh"), next);
    m.insert(QStringLiteral("wpid"), card.wpid());
    m.insert(QStringLiteral("wp_no"), item.WP_NO());
    m.insert(QStringLiteral("wp_mc"), item.WP_MC());
    m.insert(QStringLiteral("wp_xh"), item.WP_XH());
    m.insert(QStringLiteral("wp_gg"), item.WP_GG());
    m.insert(QStringLiteral("wp_cplb"), item.wp_cplb());
    // The next card starts as piece work done in-house and stays in the same plan.
    m.insert(QStringLiteral("SC_JSFS"), QStringLiteral("计件"));
    m.insert(QStringLiteral("iswhf"), 0);
    m.insert(QStringLiteral("FID"), card.FID());
    m.insert(QStringLiteral("isendgx"), last ? 1 : 0);
    return m;
}

// Rounds to four decimals, then prints up to 15 significant digits without trailing zeros: 40
// prints "40" and 2.50 prints "2.5".
QString BoardNumber(double v) { return QString::number(roundTo(v, 4), 'g', 15); }

QList<BoardBox> CardBoard(Db& db, int planId)
{
    struct Card {
        QString process, no, name;
        double planned, issued;
        bool done;
    };
    QList<Card> cards;
    int route = 0;
    {
        // Cards come in ID order, and the route is taken from the first of them; this query's
        // block ends before the route query runs.
        QSqlQuery q = db.exec(QStringLiteral("select a.gxbh, a.JG_NO, c.gxmc, a.SC_JHSL, a.LY_SFSL, a.gyid, "
                                             "a.sc_wsf, a.ly_wsf, a.wsf, a.rk_wsf from GX_GXJG a "
                                             "left join JC_GXINFO c on a.gxbh=c.GXBH where a.FID=? order by a.ID"),
                              {planId});
        while (q.next()) {
            if (cards.isEmpty())
                route = q.value(5).toInt();
            // A card is done only when all four stage flags are exactly 1.
            const bool done = q.value(6).toInt() == 1 && q.value(7).toInt() == 1 && q.value(8).toInt() == 1
                              && q.value(9).toInt() == 1;
            cards.push_back({q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString(),
                             toNumber(q.value(3)), toNumber(q.value(4)), done});
        }
    }
    QList<BoardBox> boxes;
    // A plan with no cards gives no boxes at all, not empty route steps.
    if (cards.isEmpty())
        return boxes;
    // At most the first nine route steps are shown, in step order and then by ID.
    QSqlQuery q = db.exec(QStringLiteral("select b.GXBH, b.GXMC from JC_GXGY a left join JC_GXINFO b on a.GY_GXBH=b.GXBH "
                                         "where a.GY_fID=? order by a.gy_xh, a.ID limit 9"),
                          {route});
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        // The first card in ID order for the step's process fills its box, so a process repeated
        // on the route shows the same card again.
        const auto card = std::find_if(cards.begin(), cards.end(), [&](const Card& c) { return c.process == code; });
        if (card == cards.end()) {
            // A step without a card gets a box with the process name and false.
            boxes.push_back({q.value(1).toString() + QLatin1Char('\n') + QStringLiteral("还没制订卡片"), false});
            continue;
        }
        const QString head = card->no + QLatin1Char('\n') + card->name + QLatin1Char('\n');
        // Planned minus issued, rounded to four places: planned 100 and issued 60 leave 40, and 60
        // is shown as done.
        const double left = roundTo(card->planned - card->issued, 4);
        // When nothing is left but a stage is still open, the box reads unfinished with true; when
        // all stages are confirmed, it reads complete with false.
        if (left > 0)
            boxes.push_back({head + QStringLiteral("未完成数量：") + BoardNumber(left) + QLatin1Char('\n')
                                 + QStringLiteral(",已完成数量：") + BoardNumber(card->issued),
                             true});
        else if (card->done)
            boxes.push_back({head + QStringLiteral("完成"), false});
        else
            boxes.push_back({head + QStringLiteral("未完成"), true});
    }
    return boxes;
}

} // namespace pm
