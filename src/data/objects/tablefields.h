#pragma once
#include "base.h"
#include "fields.h"

#include <memory>
#include <vector>

namespace pm {

// One searchable column of the find dialog's catalogue. Read only: the catalogue is
// kept in the database.
class Txt_tablefields : public Tbase {
public:
    static const TableDef Def;
    explicit Txt_tablefields(Db& db) : Tbase(db, Def) {}

    using List = std::vector<std::unique_ptr<Txt_tablefields>>;
    // One entry per row of the statement, in the order read.
    List ListByQuery(const QString& sql, const QVariantList& binds = {});
    // The entries of one table, in catalogue order.
    List ListForTable(const QString& table);

    PM_GET_INT(autoid)
    PM_GET_TEXT(tbname)
    PM_GET_TEXT(tbfields)
    PM_GET_TEXT(fieldstype)
    PM_GET_TEXT(zyfields)

protected:
    void WriteRow() override;
    void RemoveRow() override;
};

} // namespace pm
