/*
 * Turns raw values into the text printed or exported when no format is given. asDateTime
 * recognises QDate, QDateTime and ISO-like text, and reports whether a time of day is present.
 * plainText uses it for dates and for date-like text, and writes floating values with at most six
 * decimals and no trailing zeros.
 */
#include "valuetext.h"

#include "platform/core/dataset.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace pm {

bool isNumber(const QVariant& value) { return isNumberValue(value); }

bool asDateTime(const QVariant& value, QDateTime* out, bool* hasTime)
{
    QDateTime dt;
    bool timed = false;
    if (value.typeId() == QMetaType::QDate) {
        dt = value.toDate().startOfDay();
    } else if (value.typeId() == QMetaType::QDateTime) {
        dt = value.toDateTime();
        // Exactly midnight counts as no time, so a date stored as a date-time prints as a plain
        // date.
        timed = dt.time() != QTime(0, 0);
    } else if (value.typeId() == QMetaType::QString) {
        static const QRegularExpression iso(
            QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[T ](\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?))?$"));
        const QRegularExpressionMatch m = iso.match(value.toString().trimmed());
        if (!m.hasMatch())
            return false;
        const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
        if (!d.isValid())
            return false;
        QTime t(0, 0);
        if (m.hasCaptured(2)) {
            // When the ISO parse fails, a bare hh:mm is tried with its own format before the text
            // is rejected.
            t = QTime::fromString(m.captured(2), Qt::ISODateWithMs);
            if (!t.isValid())
                t = QTime::fromString(m.captured(2), QStringLiteral("hh:mm"));
            if (!t.isValid())
                return false;
        }
        dt = QDateTime(d, t);
        timed = t != QTime(0, 0);
    } else {
        return false;
    }
    if (!dt.isValid())
        return false;
    if (out)
        *out = dt;
    if (hasTime)
        *hasTime = timed;
    return true;
}

QString plainText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return {};
        // Six places cover the finest stored scale (quota rates); drop the trailing zeros.
        QString s = QString::number(d, 'f', 6);
        // For example, 1.5 gives "1.500000" and then "1.5". 3.0 goes from "3.000000" to "3." to
        // "3". A tiny negative such as -0.0000001 rounds to "-0.000000" and ends as "0".
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    if (isNumber(value))
        return value.toString();
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        QDateTime dt;
        bool timed = false;
        if (!asDateTime(value, &dt, &timed))
            return {};
        return dt.toString(timed ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    }
    if (value.typeId() == QMetaType::QString) {
        // SQLite hands dates back as text; a bare midnight is noise on paper.
        const QString s = value.toString();
        // Lengths 19 to 23 span yyyy-MM-dd hh:mm:ss up to three fraction digits. Text with a real
        // time, or text that is not a date, comes back unchanged.
        if (s.size() >= 19 && s.size() <= 23 && s.at(4) == QLatin1Char('-')) {
            QDateTime dt;
            bool timed = false;
            if (asDateTime(s, &dt, &timed) && !timed)
                return dt.toString(QStringLiteral("yyyy-MM-dd"));
        }
        return s;
    }
    return value.toString();
}

} // namespace pm
