#!/bin/sh
# Installs what is needed, builds, makes sure the computer has a printer,
# and starts the main program on the default database of the program folder.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-packages.sh
sh scripts/build.sh
sh scripts/ensure-printer.sh
exec build/bin/Tolvanera
