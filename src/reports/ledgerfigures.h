#pragma once
#include <QString>

namespace pm {

// What one SC_DZ row leaves at the worker: issued less good, re-usable, scrap and material
// returns, an empty figure counting as 0.
inline QString LedgerShortfall()
{
    return QStringLiteral("coalesce(dz_llsl,0)-coalesce(dz_zpsl,0)-coalesce(dz_hypsl,0)-coalesce(dz_pfsl,0)-coalesce(dz_cztksl,0)");
}

} // namespace pm
