#!/usr/bin/env bash
# Makes the icon's derived images from knitbox.svg, the one drawn by hand:
#   knitbox-48.png   48 x 48, for the Linux desktop (hicolor/48x48)
#   knitbox.ico      16, 32 and 48 pixels, for knitbox.exe's resource
# Needs rsvg-convert (librsvg2-bin) and convert (imagemagick). The results are kept in
# the repository, so that builds need neither.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in 16 32 48; do rsvg-convert -w "$size" -h "$size" knitbox.svg -o "$tmp/$size.png"; done
cp "$tmp/48.png" knitbox-48.png
convert "$tmp/16.png" "$tmp/32.png" "$tmp/48.png" knitbox.ico
echo "made knitbox-48.png and knitbox.ico"
