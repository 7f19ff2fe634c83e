#pragma once
#include "platform/core/db.h"

#include <QString>

namespace pm {

// The next number of a document kind: the kind's prefix, the server's date as yyyyMMdd and a
// daily serial of `width` digits ("RW20240305001"). Drawn from the counter row of `key` in
// xt_js inside the caller's transaction (or one of its own) with the row locked, so two
// clients never draw the same number. A rolled-back caller gives its number back.
// Throws for a key without a counter row and when the day's serials are used up.
QString NextDocumentNumber(Db& db, const QString& key, int width = 3);

} // namespace pm
