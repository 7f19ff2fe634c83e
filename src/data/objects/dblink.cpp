/*
 * Frees the command registry and runs a command body inside one transaction. Any thrown error is
 * reported through a callback and a false result.
 */
#include "dblink.h"

namespace pm {

// The list names all 23 slots; a slot left out of it would keep its object after clear.
void tdblink::clear()
{
    for (auto* slot : {&JC_WPINFO, &JC_GXINFO, &JC_GYINFO, &JC_GXGY, &JC_GXDEINFO, &JC_WHDEINFO,
                       &JC_DWINFO, &JC_RYINFO, &JC_CKINFO, &kh_yhyinfo, &SC_RWD, &SC_RWDSUB,
                       &SC_JHJGD, &GX_GXJG, &dbjl, &dbjlsub, &SC_LLD, &SC_RKD, &SC_DZ, &WH_LL,
                       &ZW_ZKJL, &sys_yj, &xt_tablefields})
        slot->reset();
}

bool RunCommand(Db& db, const std::function<void()>& body,
                const std::function<void(const QString&)>& showError)
{
    try {
        Transaction tx(db);
        body();
        tx.commit();
        return true;
    } catch (const Error& e) {
        // A null showError is accepted; the failure then shows only in the false result.
        if (showError)
            showError(e.text());
    } catch (const std::exception& e) {
        if (showError)
            showError(QStringLiteral("错误:") + QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace pm
