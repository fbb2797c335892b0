#!/usr/bin/env bash
# Pictures of a warning prompt and of a message box with their title bars:
# the operator program under Xvfb with a window manager (openbox), linked
# to a virtual controller whose console raises the prompts. Needs a built
# tree (build/), xvfb, openbox, xdotool and imagemagick.
#   scripts/prompt-screenshots.sh [OUTPUT-FOLDER]    (default docs/)
set -euo pipefail
. "$(dirname "$0")/lib/xvfb-shots.sh"
shots_begin "${1:-}"

shots_xvfb <<'SCENE'
shots_link

console "request 54 1" >/dev/null  # warning 1: "請先復位!"
warning=$(wait_window "警告")
sleep 0.7
import -window root "$out/screenshot-warning.png"
xdotool windowactivate --sync "$warning" key Return
sleep 1

console "request 125 1" >/dev/null  # the parameter password
password=$(wait_window "密碼輸入")
sleep 0.5
xdotool windowactivate --sync "$password" type --delay 50 "abc"
xdotool key Return  # not a number: the entry error box
wait_window "提示" >/dev/null
sleep 0.7
import -window root "$out/screenshot-message-box.png"
SCENE
echo "written: $out/screenshot-warning.png $out/screenshot-message-box.png"
