#pragma once

namespace pm {

// Without TZ, the C library looks at /etc/localtime again on every local-time conversion, and a
// data set of dates makes millions of them. Naming that same file in TZ lets it be read once;
// the conversions give what they gave before. Call at the start of main, before any thread.
void KeepLocalTimeZoneLoaded();

} // namespace pm
