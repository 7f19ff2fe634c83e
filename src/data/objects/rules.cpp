/*
 * Shared refusals for the business objects: a value already taken, checked under a lock, and
 * values below zero. Each refusal is raised through the object's RaiseError.
 */
#include "rules.h"

#include "base.h"

namespace pm {

void RefuseTaken(Tbase& o, const QString& condition, const QVariantList& binds, const QString& lockName,
                 const QString& message)
{
    const TableDef& def = o.def();
    // The lock name is the table and lockName joined by a dot.
    o.db().lockKey(def.table + QLatin1Char('.') + lockName);
    QString sql = QStringLiteral("select count(*) from %1 where (%2)").arg(def.table, condition);
    QVariantList all = binds;
    if (o.State == Tbase::Existing) {
        // The object's own row is excluded by its stored key, so a renamed row does not count
        // against itself.
        sql += QStringLiteral(" and %1 <> ?").arg(def.key);
        all << o.loadedValue(def.key);
    }
    if (o.db().scalar(sql, all).toInt() > 0)
        o.RaiseError(message);
}

void RefuseNegative(Tbase& o, double value, const QString& caption)
{
    // Zero passes; only values strictly below zero are refused.
    if (value < 0)
        o.RaiseError(caption + QStringLiteral("不能小于零!!!"));
}

void RefuseNegatives(Tbase& o, std::initializer_list<FieldCaption> fields)
{
    for (const FieldCaption& f : fields)
        RefuseNegative(o, toNumber(o.value(QLatin1String(f.column))), QString::fromUtf8(f.caption));
}

} // namespace pm
