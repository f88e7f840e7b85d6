#!/usr/bin/env bash
# Installs those of the Debian packages named on the command line that are missing, and nothing
# when all are there. APT_OPTIONS adds options to apt-get install. apt runs under /tmp/apt.lock,
# so that several installs on one machine do not collide.
set -euo pipefail

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
exec 9>/tmp/apt.lock
flock 9
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086 # the options are a list
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ${APT_OPTIONS:-} \
  "${missing[@]}"
