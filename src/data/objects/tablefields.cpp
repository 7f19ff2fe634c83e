/*
 * Reads the xt_tablefields catalogue into Txt_tablefields entries and refuses every write.
 * ListForTable hands a fixed statement to ListByQuery, which turns each result row into a new
 * entry marked Existing and Found. WriteRow and RemoveRow both raise, so saving or deleting an
 * entry fails.
 */
#include "tablefields.h"

#include <QSqlRecord>

namespace pm {

const TableDef Txt_tablefields::Def{
    QStringLiteral("xt_tablefields"), QStringLiteral("autoid"), KeyKind::Identity,
    {{QStringLiteral("autoid"), ColType::Int},
     {QStringLiteral("tbname"), ColType::Text},
     {QStringLiteral("tbfields"), ColType::Text},
     {QStringLiteral("fieldstype"), ColType::Text},
     {QStringLiteral("zyfields"), ColType::Text}}};

Txt_tablefields::List Txt_tablefields::ListByQuery(const QString& sql, const QVariantList& binds)
{
    Sql = sql;
    List out;
    QSqlQuery q = db_.exec(sql, binds);
    while (q.next()) {
        auto entry = std::make_unique<Txt_tablefields>(db_);
        const QSqlRecord rec = q.record();
        // Only columns of Def that the result contains are copied, so a statement selecting fewer
        // columns leaves the rest unset instead of failing.
        for (const Column& c : Def.columns) {
            const int at = rec.indexOf(c.name);
            if (at >= 0)
                entry->set(c.name, q.value(at));
        }
        entry->State = Existing;
        entry->Found = true;
        out.push_back(std::move(entry));
    }
    q.finish();
    return out;
}

Txt_tablefields::List Txt_tablefields::ListForTable(const QString& table)
{
    return ListByQuery(QStringLiteral("select * from xt_tablefields where tbname=? order by autoid"), {table});
}

void Txt_tablefields::WriteRow()
{
    RaiseError(QStringLiteral("查询字段目录只能在数据库中维护，不能保存"));
}

void Txt_tablefields::RemoveRow()
{
    RaiseError(QStringLiteral("查询字段目录只能在数据库中维护，不能删除"));
}

} // namespace pm
