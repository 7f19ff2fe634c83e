#pragma once
#include "base.h"
#include "fields.h"

namespace pm {

// The account movement a stock document with a paid amount causes.
class TZW_ZKJL : public Tbase {
public:
    static const TableDef Def;
    explicit TZW_ZKJL(Db& db) : Tbase(db, Def) {}

    PM_GET_INT(autoid)
    PM_INT(zkid)
    PM_DATE(djrq)
    PM_NUM(zjje)
    PM_NUM(jsje)
    PM_GET_TEXT(zy) // written as held: nothing sets it
    PM_INT(djlx)
    PM_INT(djid)
    PM_TEXT(djbh)

};

} // namespace pm
