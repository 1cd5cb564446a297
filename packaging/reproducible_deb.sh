#!/usr/bin/env bash
# Builds each given .deb again, in place, so that the same files give the same bytes:
# members and files stamped with SOURCE_DATE_EPOCH (CPack stamps them with the time of
# its run; dpkg-deb clamps every file's time to the epoch), owned by root, in name
# order. Usage: SOURCE_DATE_EPOCH=SECONDS reproducible_deb.sh DEB...
set -euo pipefail
: "${SOURCE_DATE_EPOCH:?set SOURCE_DATE_EPOCH, such as the time of the last commit}"
for deb in "$@"; do
  tree=$(mktemp -d)
  dpkg-deb --raw-extract "$deb" "$tree/package"
  dpkg-deb --root-owner-group -Zxz --build "$tree/package" "$deb" >/dev/null
  rm -rf "$tree"
done
