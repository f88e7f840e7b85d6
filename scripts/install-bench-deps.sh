#!/usr/bin/env bash
# Installs the Debian packages that only the benchmarks need: the players Quenvox is compared
# with and the sound server they all play through. `make test` and CI never call this; the
# benchmarks do (bench/compare_players.py before its first run). Safe to run again: apt is only
# called when a package is missing.
set -euo pipefail

packages=(
  vlc audacious qmmp mpv goodvibes
  pulseaudio pulseaudio-utils
  dbus-daemon xvfb x11-utils xdotool ffmpeg procps util-linux python3-xlib valgrind
)

APT_OPTIONS=--no-install-recommends exec "$(dirname "$0")/install-missing.sh" "${packages[@]}"
