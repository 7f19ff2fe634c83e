#pragma once
#include "data/objects/dblink.h"
#include "data/objects/operators.h"
#include "platform/core/db.h"
#include "app/tool/toolui.h"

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

QString settingsFilePath(); // sysfile.ini beside the executable or in the user's settings folder

extern TDM* DM;
extern TKVNTOOLUI* Tool;
extern tdblink* DbLink;
// The logged-in operator: name, settings and permission flags (set by the login).
extern Tkh_yhyinfo* CurrentOperator;

// Frees DbLink (and any object a failed command left in it), then Tool; clears both. The main
// window's close does this; calling it again does nothing.
void FreeSharedObjects();

} // namespace pm
