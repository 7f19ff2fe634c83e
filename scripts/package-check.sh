#!/usr/bin/env bash
# Builds the package from an existing build folder, installs it, starts the installed client as
# a new user under Xvfb up to its login window, checks that what it wrote went to that user's
# folders (nothing beside the executable), then removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export DEBIAN_FRONTEND=noninteractive
if ! command -v xprop >/dev/null || ! command -v xwininfo >/dev/null; then
  apt-get install -y -qq --no-install-recommends x11-utils >/dev/null
fi
# The build type of the folder being reused, so nothing is rebuilt.
PM_BUILD_DIR=${PM_BUILD_DIR:-build-test} PM_BUILD_TYPE=${PM_BUILD_TYPE:-Debug} scripts/package.sh >/dev/null
deb=$(ls -t "$root"/dist/pmain_*.deb | head -1)
apt-get install -y -qq "$deb" >/dev/null

home=$(mktemp -d /tmp/pm-home.XXXXXX)
display=:$((90 + RANDOM % 100))
xvfb=
client=
finish() {
  [ -n "$client" ] && kill "$client" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$home"
  apt-get remove -y -qq pmain >/dev/null 2>&1 || true
}
trap finish EXIT
fail() { echo "package check: $*" >&2; exit 1; }

[ -x /usr/bin/pmain ] && [ -x /usr/bin/pmadmin ] || fail "executables not installed"
[ -f /usr/share/applications/pmain.desktop ] || fail "no menu entry"
[ -f /usr/share/icons/hicolor/scalable/apps/pmain.svg ] && [ -f /usr/share/icons/hicolor/48x48/apps/pmain.png ] || fail "no icon"
ls /usr/share/pmain/pri/*.html >/dev/null || fail "no templates"

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$display" LANG=C.UTF-8 /usr/bin/pmain >"$home/client.log" 2>&1 &
client=$!
shown=
for _ in $(seq 1 60); do
  sleep 0.5
  kill -0 "$client" 2>/dev/null || fail "the client ended: $(cat "$home/client.log")"
  for id in $(DISPLAY=$display xwininfo -root -children 2>/dev/null | awk '/^ +0x/{print $1}'); do
    if DISPLAY=$display xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q '用户登陆窗口'; then shown=1; fi
  done
  [ -n "$shown" ] && break
done
[ -n "$shown" ] || fail "no login window within 30 s"

[ -f "$home/.local/share/pmain/jqgz.db" ] || fail "no database in the user's data folder"
for f in /usr/bin/jqgz.db /usr/bin/sysfile.ini /usr/bin/backup; do
  [ ! -e "$f" ] || fail "wrote $f beside the executable"
done
paths=$(env -i HOME="$home" PATH=/usr/bin:/bin /usr/bin/pmadmin paths)
echo "$paths" | grep -q "mode: *per user" || fail "pmadmin paths: $paths"
kill "$client"; wait "$client" 2>/dev/null || true
client=
apt-get remove -y -qq pmain >/dev/null
[ ! -e /usr/bin/pmain ] || fail "not removed"
[ -f "$home/.local/share/pmain/jqgz.db" ] || fail "removing the package took the user's data"
echo "package check: installed, started to the login window as a new user, removed: ok"
