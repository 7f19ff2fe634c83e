#pragma once
#include "data/objects/dblink.h"
#include "data/objects/operators.h"
#include "platform/core/db.h"
#include "platform/core/kvntool.h"

#include <memory>

namespace pm {

// The data module: the one connection every screen and object shares.
class TDM {
public:
    // Connection settings come from sysfile.ini beside the executable (embedded default).
    explicit TDM(const ConnectionSettings& settings);
    ~TDM();

    Db adoc;
    bool connected = false;
    QString connectError; // kept for diagnostics, never shown with a password
};

QString settingsFilePath(); // sysfile.ini beside the executable

extern TDM* DM;
extern TKVNTOOL* Tool;
extern tdblink* DbLink;
// The logged-in operator: name, settings and permission flags (set by the login).
extern Tkh_yhyinfo* CurrentOperator;

} // namespace pm
