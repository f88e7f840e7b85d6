#!/bin/sh
# Renders the icon PNGs the program loads from the SVG sources beside this script.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -eu
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "render.sh: rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }

render() {  # render SOURCE.svg SIZE OUTPUT.png
  rsvg-convert --width "$2" --height "$2" --keep-aspect-ratio --format png --output "$3" "$1"
}

# Transport buttons: 32 px and 64 px for HiDPI.
for name in play pause stop previous next random; do
  render "$name.svg" 32 "$name.png"
  render "$name.svg" 64 "$name@2x.png"
done

# Volume label and information-page buttons: 16 px and 32 px for HiDPI.
for name in speaker muted nowplaying info1 info2 info3 info4 info5; do
  render "$name.svg" 16 "$name.png"
  render "$name.svg" 32 "$name@2x.png"
done

# Pictures the skins use: the check mark drawn on the accent-filled check box (14 px) and the
# arrows of spin boxes and combo boxes (10 px), each with its HiDPI twin.
render check.svg 14 check.png
render check.svg 28 check@2x.png
for name in arrow-up arrow-down; do
  render "$name.svg" 10 "$name.png"
  render "$name.svg" 20 "$name@2x.png"
done

# Program icon; the simplified drawing reads better at the two smallest sizes.
render quenvox.svg 128 quenvox.png
for size in 16 32; do
  render quenvox-small.svg "$size" "quenvox-$size.png"
done
for size in 48 64 256; do
  render quenvox.svg "$size" "quenvox-$size.png"
done
