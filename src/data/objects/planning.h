#pragma once
// The planner's commands on task sheets and processing cards. Each is one transaction on the
// caller's connection, so a refusal leaves every row as it was.
#include "tasksheet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace pm {

// ---- task sheets

// Deletes a task sheet; refused while it has lines.
void DeleteTaskSheet(Db& db, int sheetId, const ProductionSettings& settings);
// Finishes an unfinished sheet or re-opens a finished one. Answers whether it was finished
// before the command.
bool ToggleTaskSheetCompletion(Db& db, int sheetId, const ProductionSettings& settings);
// The priority dialog's store: priority and state (0 in progress, 1 paused, 2 finished) of a
// sheet, finishing or re-opening it when the state enters or leaves 2. Entering or leaving 2
// is the task sheet audit, allowed only with mayAudit; without it nothing is written and the
// answer is false.
bool SetTaskSheetPriority(Db& db, int sheetId, int priority, int state, bool mayAudit,
                          const ProductionSettings& settings);

// ---- processing cards

// The four stages of a card, in the order they are confirmed.
enum class CardStage { Production = 1, Issue = 2, Inspection = 3, StockIn = 4 };

// What the card editor stores. values holds the card's fields by name (any case); only the
// fields of the stage edited are taken, plus the price, route and process.
struct CardEntry {
    enum Mode { New = 0, Stored = 1, NewPlan = 2 };
    Mode mode = New;
    CardStage stage = CardStage::Production;
    int cardId = 0;              // Stored
    QVariantMap values;
    bool confirmed = false;      // the stage's "确认否"
    bool lastProcess = false;    // "是否最后工序" (production stage)
};
// Stores the card (a new plan first for NewPlan); answers its ID.
int StoreCard(Db& db, const CardEntry& entry);
// The number a new card gets when none is typed: the highest numeric number + 1, five digits.
QString NextCardNumber(Db& db);

// Confirms or cancels one stage of a card.
void SetCardStage(Db& db, int cardId, CardStage stage, bool confirm);
// Deletes a card; answers true when its plan went with it (it was the plan's last card).
bool DeleteCard(Db& db, int cardId);

// The card that follows a card on its route, as the editor starts it: every field by name,
// isendgx set when its step is the last of the route. Nothing when the card's step is the
// route's last.
std::optional<QVariantMap> NextCardValues(Db& db, int cardId, const QDate& today);

// One box of the production screen's progress board.
struct BoardBox {
    QString text;
    bool open = false;   // drawn pink: not finished
};
// The first nine steps of the route of the plan's first card, each with its card's state;
// empty when the plan has no card.
QList<BoardBox> CardBoard(Db& db, int planId);
// How the board writes a quantity: whole numbers without decimals.
QString BoardNumber(double v);

} // namespace pm
