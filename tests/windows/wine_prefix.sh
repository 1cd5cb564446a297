#!/usr/bin/env bash
# Creates (or updates) the wine prefix of a build tree and waits until wine is idle.
# Usage: wine_prefix.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_env.sh" "$1"
unset DISPLAY
"$wine" wineboot --init
"${wine%64}server" -w
echo "ok: wine prefix $WINEPREFIX"
