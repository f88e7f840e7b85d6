#!/usr/bin/env bash
# Installs the Debian packages that only the benchmarks need: the players Quenvox is compared
# with and the sound server they all play through. `make test` and CI never call this; the
# benchmarks do (bench/compare_players.py before its first run). apt runs under /tmp/apt.lock so
# that several runs on one machine do not collide. Safe to run again: apt is only called when a
# package is missing.
set -euo pipefail

packages=(
  vlc audacious qmmp mpv goodvibes
  pulseaudio pulseaudio-utils
  dbus-daemon xvfb x11-utils xdotool ffmpeg procps util-linux python3-xlib
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing for the benchmarks: ${missing[*]}"
exec 9>/tmp/apt.lock
flock 9
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
