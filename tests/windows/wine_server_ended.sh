#!/usr/bin/env bash
# Ends the wine server of the tree's prefix once the wine tests are done, with whatever
# they left running in it; there may be none.
# Usage: wine_server_ended.sh   (with ctest's wine environment)
"$WINESERVER" -k 2>/dev/null || true
echo "ok: wine server of $WINEPREFIX ended"
