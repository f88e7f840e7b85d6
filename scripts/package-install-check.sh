#!/usr/bin/env bash
# Builds the Debian package (cpack) and checks it as a user gets it: installed with apt into a fresh
# Debian 12 system (a debootstrap chroot, from Debian's mirror), started by an ordinary user under
# Xvfb until both windows are shown, its settings then in that user's ~/.config/quenvox; a second
# start ends with exit code 0; then the package is removed. Run as root; takes several minutes.
# Everything started here is ended here by its PID; the chroot is unmounted and deleted at the end.
#
# Usage: scripts/package-install-check.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
mirror=http://deb.debian.org/debian
[ "$(id -u)" -eq 0 ] || { echo "package-install-check: run as root (debootstrap, chroot)" >&2; exit 1; }

root=$(mktemp -d /var/tmp/quenvox-chroot.XXXXXX)
chmod 755 "$root"  # apt downloads as its own user
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || umount -l "${mounted[i]}"; done
  # Only a chroot with nothing mounted in it is deleted.
  if ! grep -q " $root/" /proc/mounts; then rm -rf "$root"; fi
}
trap cleanup EXIT

echo "== the package"
cmake --build "$build"
rm -f "$build"/quenvox_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quenvox_*.deb)
dpkg-deb --field "$deb" Package Version Architecture Depends Installed-Size
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$'

echo "== a fresh Debian 12 in $root"
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || {
  tail -20 "$root.log" >&2; exit 1; }
rm -f "$root.log"
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $mirror-security bookworm-security main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
for fs in dev dev/pts; do mount --bind "/$fs" "$root/$fs" && mounted+=("$root/$fs"); done
cp "$deb" "$root/tmp/quenvox.deb"

echo "== apt-get install ./quenvox.deb (and Xvfb, xdotool to look at it)"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -qq
in_root apt-get install -y -qq /tmp/quenvox.deb xvfb xauth xdotool >/dev/null
in_root dpkg -s quenvox | grep -E '^(Status|Version)'

echo "== run as an ordinary user"
in_root useradd --create-home tester
# A display number free on this machine too: the X socket's abstract name is shared with it.
display=170
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "$root/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
cat >"$root/home/tester/check.sh" <<'CHECK'
set -u
display=$1
export XDG_RUNTIME_DIR=/tmp/runtime-tester DISPLAY=:$display LANG=C.UTF-8
export QUENVOX_AUDIO_OUTPUT=null QUENVOX_VIDEO_OUTPUT=null
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
quenvox 2>quenvox.log &
player=$!
status=1
for _ in $(seq 150); do
  if [ "$(xdotool search --onlyvisible --classname quenvox 2>/dev/null | wc -l)" -ge 2 ]; then status=0; break; fi
  sleep 0.2
done
echo "windows shown: $(xdotool search --onlyvisible --classname quenvox 2>/dev/null | wc -l) ($(xdotool search --onlyvisible --name '^Quenvox$' | wc -l) titled Quenvox)"
if [ -f "$HOME/.config/quenvox/config.ini" ] && [ -f "$HOME/.local/share/quenvox/data/radio.ini" ]; then
  echo "settings in $HOME/.config/quenvox/config.ini, lists in $HOME/.local/share/quenvox/data"
else
  echo "no settings in the user's XDG folders"; status=1
fi
timeout 20 quenvox; second=$?
echo "second start: exit code $second"; [ $second -eq 0 ] || status=1
kill -0 $player 2>/dev/null || { echo "the player is gone"; status=1; }
kill $player; wait $player; echo "player ended: exit code $?"
kill $xvfb; wait $xvfb 2>/dev/null
[ -s quenvox.log ] && { echo "the player said:"; cat quenvox.log; }
exit $status
CHECK
in_root chown -R tester:tester /home/tester
result=0
chroot "$root" su - tester -c "bash check.sh $display" || result=$?

echo "== apt-get remove quenvox"
in_root apt-get remove -y -qq quenvox >/dev/null
if [ -e "$root/usr/bin/quenvox" ]; then echo "/usr/bin/quenvox still there"; result=1; else echo "removed"; fi

[ $result -eq 0 ] && echo "package-install-check: passed" || echo "package-install-check: FAILED"
exit $result
