/*
 * Builds a statement's text and its bind list side by side: every method appends to the inherited
 * sql and binds together, so the "?" marks and their values stay in the same order. Conditions
 * pass through addCondition, which prefixes " and ". The optional filters return the builder
 * unchanged when their input is empty. The like operator is read from the Db once, at
 * construction, and used in every contains condition.
 */
#include "querybuilder.h"

#include "db.h"
#include "error.h"

namespace pm {

QueryBuilder::QueryBuilder(const Db& db, const QString& start) : like_(db.likeOp()) { sql = start; }

QueryBuilder& QueryBuilder::add(const QString& text, const QVariantList& values)
{
    sql += text;
    binds += values;
    return *this;
}

QueryBuilder& QueryBuilder::addCondition(const QString& condition, const QVariantList& values)
{
    return add(QStringLiteral(" and ") + condition, values);
}

QueryBuilder& QueryBuilder::addIn(const QString& column, const QVariantList& values)
{
    // "in ()" is not a valid condition, so an empty list adds one that is false for every row: no
    // chosen ids gives " and 1=0" and no result rows.
    if (values.isEmpty())
        return addCondition(QStringLiteral("1=0"));
    QStringList marks;
    // One mark per value, so three values give "col in (?,?,?)" and bind all three in list order.
    marks.fill(QStringLiteral("?"), values.size());
    return addCondition(column + QStringLiteral(" in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), values);
}

QueryBuilder& QueryBuilder::addDateRange(const QString& column, const QDate& from, const QDate& to)
{
    if (from.isValid())
        addCondition(column + QStringLiteral(" >= ?"), {from});
    if (to.isValid())
        addCondition(column + QStringLiteral(" < ?"), {to.addDays(1)});
    return *this;
}

QString QueryBuilder::containsCondition(const QString& column) const
{
    return column + QLatin1Char(' ') + like_ + QStringLiteral(" ? escape '!'");
}

QString QueryBuilder::containsValue(const QString& text)
{
    return QLatin1Char('%') + escapeLike(text) + QLatin1Char('%');
}

QueryBuilder& QueryBuilder::addContains(const QString& column, const QString& text)
{
    if (text.isEmpty())
        return *this;
    return addCondition(containsCondition(column), {containsValue(text)});
}

QueryBuilder& QueryBuilder::addContainsAny(const QStringList& columns, const QString& text)
{
    if (text.isEmpty() || columns.isEmpty())
        return *this;
    QStringList parts;
    QVariantList values;
    for (const QString& c : columns) {
        parts << containsCondition(c);
        // Each column gets its own mark, so the same pattern is bound once per column: two columns
        // give "(a like ? escape '!' or b like ? escape '!')" with two equal values.
        values << containsValue(text);
    }
    return addCondition(QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')'), values);
}

QueryBuilder& QueryBuilder::addEquals(const QString& column, const QVariant& value)
{
    if (!value.isValid())
        return *this;
    return addCondition(column + QStringLiteral(" = ?"), {value});
}

QueryBuilder& QueryBuilder::addMatch(const QString& column, const QString& text, bool similar)
{
    // A null text becomes an empty, non-null string, so equals binds "" and finds rows whose
    // column is empty instead of binding a null.
    return similar ? addContains(column, text) : addEquals(column, text.isNull() ? QString(QLatin1String("")) : text);
}

QueryBuilder& QueryBuilder::addOrderBy(const QString& choice, const QStringList& allowed)
{
    if (choice.trimmed().isEmpty())
        return *this;
    for (const QString& a : allowed)
        if (a.compare(choice.trimmed(), Qt::CaseInsensitive) == 0)
            return add(QStringLiteral(" order by ") + a);
    throw Error(QStringLiteral("错误:排序方式不正确: ") + choice);
}

} // namespace pm
