#!/usr/bin/env bash
# Builds the Debian package from a build folder (cpack) and checks it with lintian: an error or a
# warning fails the check; informational and pedantic tags are shown and pass. The package is made
# in OUT_DIR, or in a temporary folder that is deleted afterwards, so that checks running side by
# side share no files.
#
# Usage: scripts/lint-package.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
if [ -n "${2:-}" ]; then
  out=$(mkdir -p "$2" && cd "$2" && pwd)
else
  out=$(mktemp -d "${TMPDIR:-/tmp}/quenvox-package.XXXXXX")
  trap 'rm -rf "$out"' EXIT
fi

rm -f "$out"/quenvox_*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(ls "$out"/quenvox_*.deb)
echo "lintian $(basename "$deb")"
# Root is fine here: lintian only unpacks the package.
lintian --display-info --pedantic --fail-on error,warning "$deb" 2> >(grep -v 'running with root' >&2)
echo "no error or warning"
