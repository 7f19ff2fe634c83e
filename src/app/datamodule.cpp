#include "datamodule.h"

namespace pm {

TDM* DM = nullptr;
TKVNTOOL* Tool = nullptr;
tdblink* DbLink = nullptr;
Tkh_yhyinfo* CurrentOperator = nullptr;

QString settingsFilePath() { return TKVNTOOL::AppDir() + QStringLiteral("sysfile.ini"); }

TDM::TDM(const ConnectionSettings& settings) : adoc(settings, QStringLiteral("adoc")) {}

TDM::~TDM() = default;

} // namespace pm
