#!/bin/sh
# Installs the Debian packages the build, the programs and the tests need.
set -e
PACKAGES="build-essential cmake qt6-base-dev libsqlite3-dev sqlite3 libssl-dev libbenchmark-dev \
  libchm-dev fp-utils libsane-dev sane-utils libjpeg-dev \
  libxcb1-dev xdg-utils xvfb xauth poppler-utils cups cups-client printer-driver-cups-pdf \
  qt6-translations-l10n \
  python3-vobject python3-icalendar tzdata"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
