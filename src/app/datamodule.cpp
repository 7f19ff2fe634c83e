#include "datamodule.h"

#include "data/schema/columns.h"
#include "platform/core/apppaths.h"

namespace pm {

TDM* DM = nullptr;
TKVNTOOLUI* Tool = nullptr;
tdblink* DbLink = nullptr;
Tkh_yhyinfo* CurrentOperator = nullptr;

QString settingsFilePath() { return AppPaths::current().settingsFile; }

void FreeSharedObjects()
{
    delete DbLink;
    DbLink = nullptr;
    delete Tool;
    Tool = nullptr;
}

TDM::TDM(const ConnectionSettings& settings) : adoc(settings, QStringLiteral("adoc"))
{
    SchemaColumns();   // grids and editors limit input to what the columns hold
}

TDM::~TDM() = default;

} // namespace pm
