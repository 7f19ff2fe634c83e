#!/usr/bin/env bash
# Installs, builds, creates the embedded database with the demo workshop if there is none,
# and starts the client. Under no display it runs inside xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
bin=build/bin
if [ ! -f "$bin/sysfile.ini" ]; then
  printf '[connection]\ndriver=sqlite\nfile=jqgz.db\n\n[system]\ndatabase=jqgz\n' > "$bin/sysfile.ini"
fi
if grep -qi '^driver *= *sqlite' "$bin/sysfile.ini" && [ ! -f "$bin/jqgz.db" ]; then
  "$bin/pmadmin" create --demo --ini "$bin/sysfile.ini"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$bin/pmain"
fi
exec "$bin/pmain"
