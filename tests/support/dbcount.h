#pragma once
// The number a count query answers; shared by the fixtures that check rows.
#include "platform/core/db.h"

namespace pm::test {

inline int count(Db& db, const QString& sql, const QVariantList& binds = {}) { return db.scalar(sql, binds).toInt(); }

} // namespace pm::test
