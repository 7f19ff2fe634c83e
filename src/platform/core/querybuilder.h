#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace pm {

class Db;

// A statement and the values bound to its "?" marks, in order.
struct Query {
    QString sql;
    QVariantList binds;
};

// Composes a report's statement one condition at a time, every value bound. Each add...()
// appends " and <condition>" at the end of the text written so far, so the text must already
// stand in a where clause (start it with a fixed condition, or "where 1=1"). A statement
// that repeats its conditions (UNION ALL of rows and totals) simply adds them again.
//
//   QueryBuilder q(db, "select ... from SC_RKD a ... where 1=1");
//   q.addDateRange("a.sub_rkrq", from, to);
//   q.addContains("b.wp_mc", partName);
//   q.add(" order by a.sub_rkrq");
//   return q;
class QueryBuilder : public Query {
public:
    explicit QueryBuilder(const Db& db, const QString& start = {});

    // Plain text, with the values of any "?" it holds.
    QueryBuilder& add(const QString& text, const QVariantList& values = {});
    // " and " + condition, with the values of its "?" marks.
    QueryBuilder& addCondition(const QString& condition, const QVariantList& values = {});
    // col >= from and col < the day after to: a column holding a time of day still counts on
    // the last day. A null date leaves its side open.
    QueryBuilder& addDateRange(const QString& column, const QDate& from, const QDate& to);
    // col contains the text literally (% _ \ escaped), ignoring case; an empty text adds nothing.
    QueryBuilder& addContains(const QString& column, const QString& text);
    // Any of the columns contains the text; an empty text adds nothing.
    QueryBuilder& addContainsAny(const QStringList& columns, const QString& text);
    // col = value; an invalid QVariant (an "all" entry of a drop-down) adds nothing. An empty
    // text is a value: it finds the rows whose column is empty.
    QueryBuilder& addEquals(const QString& column, const QVariant& value);
    // col in (values), one bound mark each; an empty list matches no row.
    QueryBuilder& addIn(const QString& column, const QVariantList& values);
    // "相似" boxes: contains when similar, else equals (an empty text then finds empty ones).
    QueryBuilder& addMatch(const QString& column, const QString& text, bool similar);
    // " order by " + a column the user chose, taken only from the allowed list (the list's
    // own spelling); anything else is refused with an error. An empty choice adds nothing.
    QueryBuilder& addOrderBy(const QString& choice, const QStringList& allowed);

    // The condition text for "col contains ?" on this backend, and the value to bind with it.
    QString containsCondition(const QString& column) const;
    static QString containsValue(const QString& text);

private:
    QString like_;
};

} // namespace pm
