#pragma once
#include <QString>
#include <QVariant>

namespace pm {

// How a raw value reads on paper when nobody gave it a format: dates as yyyy-MM-dd (with the
// time only when there is one), numbers without float noise, flags as 是/否.
QString plainText(const QVariant& value);
// Numbers proper: ints and floating values, not texts that look like numbers (codes keep
// their leading zeros).
bool isNumber(const QVariant& value);
// A date or date-time in the value: QDate/QDateTime, or ISO text as SQLite returns it.
bool asDateTime(const QVariant& value, QDateTime* out, bool* hasTime = nullptr);

} // namespace pm
