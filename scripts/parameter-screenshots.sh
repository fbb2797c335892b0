#!/usr/bin/env bash
# Pictures of the parameter screens (the axis page, the workpiece zero page
# and the other settings page): the operator program under Xvfb with a
# window manager (openbox), linked to a virtual controller whose console
# shows the parameter screen and jogs X and Y a little. Needs a built tree
# (build/), xvfb, openbox, xdotool and imagemagick.
#   scripts/parameter-screenshots.sh [OUTPUT-FOLDER]    (default docs/)
set -euo pipefail
. "$(dirname "$0")/lib/xvfb-shots.sh"
shots_begin "${1:-}"

shots_xvfb <<'SCENE'
shots_link

console "screen 13" >/dev/null  # the parameter screens, first tab
sleep 1.5
import -window root "$out/screenshot-parameters-axes.png"

for bit in 304 307; do console "bit $bit 1" >/dev/null; done  # X +, Y -
sleep 0.6
for bit in 304 307; do console "bit $bit 0" >/dev/null; done
xdotool mousemove --window "$main" 417 72 click 1  # tab "工件零點"
sleep 1.5
import -window root "$out/screenshot-parameters-workpiece-zero.png"

xdotool mousemove --window "$main" 735 72 click 1  # tab "其它設置"
sleep 1
import -window root "$out/screenshot-parameters-other.png"
SCENE
echo "written: $out/screenshot-parameters-axes.png $out/screenshot-parameters-workpiece-zero.png $out/screenshot-parameters-other.png"
