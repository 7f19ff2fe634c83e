/*
 * Builds a catalogue of column limits by scanning CREATE TABLE text one line at a time, keeping
 * each column under "table.column" and under its bare name, where a name declared in several
 * tables is widened to fit all of them. One catalogue is installed for the whole process behind a
 * mutex and read afterwards without it. ParseNumber turns typed text (full-width characters,
 * thousands groups) into a double and hands it to NumberRefusal, which, like TextRefusal, answers
 * a user-facing refusal or an empty text when the value fits.
 */
#include "fieldlimits.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>
#include <mutex>

namespace pm {

namespace {

FieldLimit wider(const FieldLimit& a, const FieldLimit& b)
{
    if (a.kind != b.kind)
        return a.kind == FieldLimit::Text ? a : b;   // never seen: a name is text everywhere or nowhere
    FieldLimit w = a;
    // A length of 0 means no limit, so it wins over any number.
    w.length = (a.length == 0 || b.length == 0) ? 0 : std::max(a.length, b.length);
    w.scale = std::max(a.scale, b.scale);
    // Keeps the larger count of whole digits and the larger scale together: NUMERIC(10,2) and
    // NUMERIC(8,4) give scale 4 and max(8, 4) = 8 whole digits, so precision 12.
    w.precision = std::max(a.precision - a.scale, b.precision - b.scale) + w.scale;
    return w;
}

// Held in a function-local static, so the mutex and catalogue are built on first use whatever the
// order of static initialisation.
struct Installed {
    std::mutex lock;
    FieldCatalogue catalogue;
};

Installed& installed()
{
    static Installed i;
    return i;
}

// Full-width digits, signs and points as a Chinese input method types them.
QString halfWidth(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // U+FF01..U+FF5E are the full-width forms of printable ASCII; subtracting 0xFEE0 maps
        // U+FF11 to '1' and U+FF0C to ','.
        if (u >= 0xFF01 && u <= 0xFF5E)
            out += QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            out += QLatin1Char(' ');
        else if (u == 0x3002)   // "。" typed for a point
            out += QLatin1Char('.');
        else
            out += c;
    }
    return out;
}

// The value as the user would have typed it: no noise digits, no exponent for the usual sizes.
QString shown(double v)
{
    // Shortest round-trip digits print 0.1 as "0.1"; fixed notation below 1e16, beyond it 'g'
    // keeps the text short.
    return QString::number(v, std::fabs(v) < 1e16 ? 'f' : 'g', QLocale::FloatingPointShortest);
}

} // namespace

FieldCatalogue FieldCatalogue::fromDdl(const QString& script)
{
    static const QRegularExpression table(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(
        QStringLiteral("^\\s*(\\w+)\\s+(VARCHAR|CHAR|NUMERIC|DECIMAL|INTEGER|INT|SMALLINT)\\b(?:\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?"),
        QRegularExpression::CaseInsensitiveOption);
    FieldCatalogue c;
    QString current;
    // Relies on one column per line and on the table's closing ")" starting its own line.
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        if (const auto m = table.match(line); m.hasMatch()) {
            current = m.captured(1).toLower();
            continue;
        }
        // Lines outside a CREATE TABLE are ignored.
        if (current.isEmpty())
            continue;
        if (line.trimmed().startsWith(QLatin1Char(')'))) {
            current.clear();
            continue;
        }
        const auto m = column.match(line);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1).toLower();
        // These words open constraint clauses, not columns.
        if (name == QLatin1String("primary") || name == QLatin1String("unique") || name == QLatin1String("constraint"))
            continue;
        const QString type = m.captured(2).toUpper();
        FieldLimit f;
        if (type == QLatin1String("VARCHAR") || type == QLatin1String("CHAR")) {
            f.kind = FieldLimit::Text;
            // A VARCHAR with no size leaves the capture empty, which reads as 0: no limit.
            f.length = m.captured(3).toInt();
        } else if (type == QLatin1String("NUMERIC") || type == QLatin1String("DECIMAL")) {
            f.kind = FieldLimit::Number;
            // NUMERIC with no size counts as 18 digits; the missing scale reads as 0.
            f.precision = m.captured(3).isEmpty() ? 18 : m.captured(3).toInt();
            f.scale = m.captured(4).toInt();
        } else {
            f.kind = FieldLimit::Integer;
            f.precision = 10;
        }
        // A column declared twice in one table keeps its later declaration.
        c.byTable_.insert(current + QLatin1Char('.') + name, f);
        const auto known = c.byName_.constFind(name);
        c.byName_.insert(name, known == c.byName_.constEnd() ? f : wider(*known, f));
    }
    return c;
}

std::optional<FieldLimit> FieldCatalogue::find(const QString& table, const QString& column) const
{
    const auto it = byTable_.constFind(table.toLower() + QLatin1Char('.') + column.toLower());
    if (it == byTable_.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<FieldLimit> FieldCatalogue::find(const QString& column) const
{
    const auto it = byName_.constFind(column.toLower());
    if (it == byName_.constEnd())
        return std::nullopt;
    return *it;
}

void InstallFieldCatalogue(const FieldCatalogue& catalogue)
{
    // Only installing takes the lock; readers go without it, so installing must finish before any
    // reader starts.
    std::lock_guard<std::mutex> g(installed().lock);
    installed().catalogue = catalogue;
}

const FieldCatalogue& InstalledFieldCatalogue()
{
    // Installed once at start and only read afterwards.
    return installed().catalogue;
}

QString NumberRefusal(double value, const QString& label, const std::optional<FieldLimit>& limit)
{
    // Refused even when the column is unknown.
    if (!std::isfinite(value))
        return QStringLiteral("%1不是有效的数字").arg(label);
    if (!limit || limit->kind == FieldLimit::Text)
        return {};
    if (limit->kind == FieldLimit::Integer) {
        // The rounded value is checked, so 2147483647.4 passes and 2147483647.6 is refused.
        if (std::round(value) < double(std::numeric_limits<int>::min()) || std::round(value) > double(std::numeric_limits<int>::max()))
            return QStringLiteral("%1的值%2超出范围（%3至%4）")
                .arg(label, shown(value))
                .arg(std::numeric_limits<int>::min())
                .arg(std::numeric_limits<int>::max());
        return {};
    }
    const int digits = limit->precision - limit->scale;
    // Rounded to the column's scale first: 99.99995 in a column of two decimals is 100.00.
    const double rounded = std::round(value * std::pow(10.0, limit->scale)) / std::pow(10.0, limit->scale);
    // When scaling overflows to infinity, the unrounded value is compared instead.
    if (std::fabs(std::isfinite(rounded) ? rounded : value) >= std::pow(10.0, digits))
        return QStringLiteral("%1的值%2超出范围（整数部分最多%3位）").arg(label, shown(value)).arg(digits);
    return {};
}

QString TextRefusal(const QString& text, const QString& label, const std::optional<FieldLimit>& limit)
{
    // PostgreSQL cannot keep a NUL in a text and SQLite would: refuse it on both alike.
    if (text.contains(QChar(0)))
        return QStringLiteral("%1不能含有空字符").arg(label);
    if (!limit || limit->kind != FieldLimit::Text || limit->length <= 0)
        return {};
    // Blanks beyond the length are no excess: PostgreSQL drops them, and so does Tbase.
    QString kept = text;
    // Blanks are dropped only down to the length: with length 3, "abc  " fits, while "abcd "
    // becomes "abcd" and is refused as 4.
    while (kept.size() > limit->length && kept.endsWith(QLatin1Char(' ')))
        kept.chop(1);
    // Counts code points, so a character outside the BMP, two UTF-16 units, counts as one.
    const int n = int(kept.toUcs4().size());
    if (n <= limit->length)
        return {};
    return QStringLiteral("%1最多%2个字符，现有%3个").arg(label).arg(limit->length).arg(n);
}

ParsedNumber ParseNumber(const QString& text, const QString& label, const std::optional<FieldLimit>& limit)
{
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    // Commas are removed only when every group after the first has exactly three digits, so "1,5"
    // keeps its comma and fails the plain pattern.
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    ParsedNumber r;
    // Full-width digits, signs and "。" are made plain first so both patterns can match them.
    QString t = halfWidth(text).trimmed();
    if (t.isEmpty()) {
        r.ok = true;
        return r;
    }
    if (grouped.match(t).hasMatch())
        t.remove(QLatin1Char(','));
    bool ok = plain.match(t).hasMatch();
    const double v = ok ? t.toDouble(&ok) : 0.0;
    if (!ok) {
        // Quotes the text as typed, not its half-width form.
        r.error = QStringLiteral("%1不是数字：%2").arg(label, text.trimmed());
        return r;
    }
    r.error = NumberRefusal(v, label, limit);
    if (!r.error.isEmpty())
        return r;
    // A whole-number column takes whole numbers: 2.5 is refused, never quietly made 3.
    if (limit && limit->kind == FieldLimit::Integer && v != std::round(v)) {
        r.error = QStringLiteral("%1必须是整数").arg(label);
        return r;
    }
    r.ok = true;
    // lround cannot overflow here: the range was already checked above.
    r.value = limit && limit->kind == FieldLimit::Integer ? QVariant(int(std::lround(v))) : QVariant(v);
    return r;
}

} // namespace pm
