#!/usr/bin/env bash
# Installs, builds and runs every test: once on SQLite and once on a throwaway PostgreSQL
# cluster on a loopback port, stopped again on exit.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh
PM_BUILD_DIR=${PM_BUILD_DIR:-build-test} PM_BUILD_TYPE=${PM_BUILD_TYPE:-Debug} scripts/build.sh
build=$root/${PM_BUILD_DIR:-build-test}

pgbin=/usr/lib/postgresql/15/bin
port=${PM_TEST_PG_PORT:-55432}
pgdir=$(mktemp -d /tmp/pm-pg.XXXXXX)
chown postgres "$pgdir"
stop_pg() { su postgres -c "$pgbin/pg_ctl -D $pgdir/data -m immediate stop" >/dev/null 2>&1 || true; rm -rf "$pgdir"; }
trap stop_pg EXIT
su postgres -c "$pgbin/initdb -D $pgdir/data -A trust -U postgres -E UTF8 --locale=C.UTF-8" >/dev/null
su postgres -c "$pgbin/pg_ctl -D $pgdir/data -l $pgdir/log -w -o \"-p $port -k $pgdir -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off\" start" >/dev/null
export PM_TEST_PG="host=127.0.0.1 port=$port user=postgres"

# The whole suite (no ctest arguments) also checks the Debian package: built from this build,
# installed, started as a new user, removed.
if [ $# -eq 0 ] || [ -n "${PM_PACKAGE_CHECK:-}" ]; then
  PM_BUILD_DIR=${PM_BUILD_DIR:-build-test} scripts/package-check.sh
fi

cd "$build"
ctest --output-on-failure -j2 "$@"
