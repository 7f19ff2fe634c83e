#pragma once
// Storing and deleting a whole stock note (header and lines) as one command, through the
// document and line objects. The note screens, tests and benchmarks call these.
#include "platform/core/db.h"

#include <QDate>
#include <QString>
#include <vector>

namespace pm {

struct StockNoteLine {
    int item = 0;        // below 1: a line without an item, skipped
    double quantity = 0;
    double price = 0;
    double amount = 0;
    double auxQuantity = 0;
    QString batch, colour, remark;
};

struct StockNote {
    int id = 0;          // 0: a new note
    int type = 13;       // 13 other stock-in, 23 other stock-out
    int unit = 0;
    QDate date;
    QString number, remark, maker;
    int warehouse = 0;
    std::vector<StockNoteLine> lines;
};

// Stores the note in one transaction through tdbjl::StoreWithLines: the items locked, (for a
// stored note) its old lines removed, the header and the lines written, then the check that lines exist and every balance the
// note touched stays at or above zero. A stock-in line's cost is its price; a stock-out line's
// cost is worked out by the line object. Answers the note's ID; a refusal throws and leaves
// nothing written.
int StoreStockNote(Db& db, const StockNote& note);

// Deletes the note and its lines in one transaction, refused when a balance would go below zero.
void DeleteStockNote(Db& db, int id);

} // namespace pm
