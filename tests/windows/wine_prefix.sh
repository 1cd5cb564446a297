#!/usr/bin/env bash
# Creates (or updates) the wine prefix named by WINEPREFIX and waits until wine is
# idle. Usage: wine_prefix.sh WINE_LOADER
set -euo pipefail
wine=$1
unset DISPLAY
"$wine" wineboot --init
"$(dirname "$wine")/wineserver" -w
echo "ok: wine prefix $WINEPREFIX ($WINEARCH)"
