#pragma once
#include "base.h"

#include <functional>
#include <memory>

namespace pm {

// Where a command keeps the business object it is saving or deleting, one slot per class.
// Freeing the registry frees whatever a failed command left behind.
class tdblink {
public:
    std::unique_ptr<Tbase> JC_WPINFO, JC_GXINFO, JC_GYINFO, JC_GXGY, JC_GXDEINFO, JC_WHDEINFO;
    std::unique_ptr<Tbase> JC_DWINFO, JC_RYINFO, JC_CKINFO, kh_yhyinfo;
    std::unique_ptr<Tbase> SC_RWD, SC_RWDSUB, SC_JHJGD, GX_GXJG;
    std::unique_ptr<Tbase> dbjl, dbjlsub, SC_LLD, SC_RKD, SC_DZ, WH_LL;
    std::unique_ptr<Tbase> ZW_ZKJL, sys_yj, xt_tablefields;

    void clear();
};

// The caller protocol: one transaction around a command's objects; any error rolls the
// whole command back and its text goes to showError. Returns true when committed.
bool RunCommand(Db& db, const std::function<void()>& body,
                const std::function<void(const QString&)>& showError);

} // namespace pm
