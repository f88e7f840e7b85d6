#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the fuzz targets and the benchmarks need.
# Safe to run again: it only calls apt when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config lld
  qt6-base-dev qt6-base-dev-tools libmpv-dev libpulse-dev libgl-dev libxcb1-dev libicu-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg fonts-wqy-microhei qt6-translations-l10n
  xvfb xauth x11-utils xdotool imagemagick trayer openbox python3 python3-xlib dbus-daemon dbus-bin
  clang-format
  clang-14 libclang-rt-14-dev llvm-14
  appstream desktop-file-utils dpkg-dev lintian
)

exec "$(dirname "$0")/install-missing.sh" "${packages[@]}"
