#!/usr/bin/env bash
# Creates (or updates) the wine prefix named by WINEPREFIX, without a display, and waits
# until wine is idle, so that no first-run window appears in the middle of a test.
# Usage: wine_prefix.sh WINE_LOADER   (with ctest's wine environment)
set -euo pipefail
unset DISPLAY
"$1" wineboot --init
"$WINESERVER" -w
echo "ok: wine prefix $WINEPREFIX ($WINEARCH)"
