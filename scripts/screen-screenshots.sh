#!/usr/bin/env bash
# Pictures of the IO test, manual and alarm screens: the operator program
# under Xvfb with a window manager (openbox), linked to a virtual controller
# whose console sets the screens, inputs, outputs and alarms. Needs a built
# tree (build/), xvfb, openbox, xdotool and imagemagick.
#   scripts/screen-screenshots.sh [OUTPUT-FOLDER]    (default docs/)
set -euo pipefail
. "$(dirname "$0")/lib/xvfb-shots.sh"
shots_begin "${1:-}"

shots_xvfb <<'SCENE'
shots_link

console "screen 22" >/dev/null  # the IO test screen
for n in 33 36 41 51 60; do console "input $n 1" >/dev/null; done
for n in 32 38 53; do console "output $n 1" >/dev/null; done
sleep 1.5
import -window root "$out/screenshot-io-test.png"

console "screen 30" >/dev/null  # the manual page
console "float 60 120.5" >/dev/null
console "float 62 35" >/dev/null
console "float 72 50" >/dev/null
console "screen 11" >/dev/null
sleep 1.5
console "screen 30" >/dev/null
sleep 1.5
import -window root "$out/screenshot-manual.png"

console "screen 11" >/dev/null
sleep 1
for coil in 340 345 363; do console "alarm $coil 1" >/dev/null; done  # the alarm screen
sleep 2
import -window root "$out/screenshot-alarm.png"
SCENE
echo "written: $out/screenshot-io-test.png $out/screenshot-manual.png $out/screenshot-alarm.png"
