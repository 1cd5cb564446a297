# Sourced: a quiet wine with a prefix of its own in the build tree, that never offers
# to install Mono or Gecko.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${WINEPREFIX:-$1/wineprefix}
wine=/usr/lib/wine/wine64
