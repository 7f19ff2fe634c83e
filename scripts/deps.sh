#!/usr/bin/env bash
# Installs what building, running and testing need (Debian 12, as root). Quiet when all is there.
set -euo pipefail
PKGS="cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev
libsodium-dev libpq-dev libxlsxwriter-dev zlib1g-dev fonts-noto-cjk fonts-wqy-zenhei postgresql xvfb xauth poppler-utils ccache qt6-translations-l10n dpkg-dev x11-utils"
missing=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' $PKGS 2>/dev/null | awk '$1!="ii"{print $2}' || true)
# dpkg-query names nothing for a package it never heard of; count instead.
have=$(dpkg-query -W -f='${db:Status-Abbrev}\n' $PKGS 2>/dev/null | grep -c '^ii' || true)
want=$(echo $PKGS | wc -w)
if [ "$have" -ne "$want" ] || [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $PKGS >/dev/null
fi
