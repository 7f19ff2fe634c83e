#pragma once
#include <QString>
#include <QVariantList>
#include <initializer_list>

namespace pm {

class Tbase;

// Refuses with the message when another row of the object's table matches the condition
// (bound values with their own '?'), before the database's unique index would refuse it with
// its own text. The object's own stored row is left out; the value is locked first, so a
// second client saving the same value waits and then finds it.
void RefuseTaken(Tbase& o, const QString& condition, const QVariantList& binds, const QString& lockName,
                 const QString& message);

// Refuses a value below zero, naming the field: "<caption>不能小于零!!!".
void RefuseNegative(Tbase& o, double value, const QString& caption);

struct FieldCaption {
    const char* column;
    const char* caption;   // UTF-8, as the screens name the field
};
// The same for each column of the object, in the order given.
void RefuseNegatives(Tbase& o, std::initializer_list<FieldCaption> fields);

} // namespace pm
