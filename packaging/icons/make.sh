#!/usr/bin/env bash
# Makes the icon's derived images from knitbox.svg, the one drawn by hand:
#   knitbox-48.png   48 x 48, for the Linux desktop (hicolor/48x48)
#   knitbox-48.rgba  the same pixels raw (RGBA), built into the Linux window
#   knitbox.ico      16, 24, 32, 48 and 256 pixels, for knitbox.exe's resource (the
#                    256-pixel image PNG-compressed, as Windows reads it)
# Needs rsvg-convert (librsvg2-bin) and convert (imagemagick). The results are kept in
# the repository, so that builds need neither.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in 16 24 32 48 256; do
  rsvg-convert -w "$size" -h "$size" knitbox.svg -o "$tmp/$size.png"
done
cp "$tmp/48.png" knitbox-48.png
convert knitbox-48.png -depth 8 rgba:knitbox-48.rgba
convert "$tmp/16.png" "$tmp/24.png" "$tmp/32.png" "$tmp/48.png" "$tmp/256.png" knitbox.ico
echo "made knitbox-48.png, knitbox-48.rgba and knitbox.ico"
