#!/usr/bin/env bash
# Pictures of the parameter screens (the axis page, the workpiece zero page
# and the other settings page): the operator program under Xvfb with a
# window manager (openbox), linked to a virtual controller whose console
# shows the parameter screen and jogs X and Y a little. Needs a built tree
# (build/), xvfb, openbox, xdotool and imagemagick.
#   scripts/parameter-screenshots.sh [OUTPUT-FOLDER]    (default docs/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$root/docs}" && pwd)
build=${TOLMEK_BUILD:-$root/build}
for tool in xvfb-run openbox xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
# The operator program links to 127.0.0.1, the controller's own port.
if ss -ltn 2>/dev/null | grep -q ':7421 '; then
  echo "port 7421 is taken: stop the other virtual controller first" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TOLMEK_SHOT_BUILD=$build TOLMEK_SHOT_OUT=$out TOLMEK_SHOT_WORK=$work

cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
build=$TOLMEK_SHOT_BUILD out=$TOLMEK_SHOT_OUT work=$TOLMEK_SHOT_WORK
console() {  # one line to the simulator's console
  python3 - "$work/control" "$1" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.settimeout(2)
s.connect(sys.argv[1])
s.sendall((sys.argv[2] + "\n").encode())
print(s.recv(256).decode().strip())
PY
}
wait_window() {  # the id of the visible window whose name has $1, within 10 s
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1) && [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window named $1" >&2
  return 1
}
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$build/sim/tolmek-sim" --listen 127.0.0.1:7421 --control "$work/control" --flash "$work/flash.bin" \
  >"$work/sim.log" 2>&1 </dev/null &
pids+=($!)
for _ in $(seq 50); do [ -S "$work/control" ] && break; sleep 0.1; done
mkdir -p "$work/config"
XDG_CONFIG_HOME="$work/config" "$build/app/tolmek" >"$work/tolmek.log" 2>&1 &
pids+=($!)
main=$(wait_window "未鏈接")
xdotool windowsize "$main" 1024 720 windowmove "$main" 20 20
sleep 0.5
xdotool mousemove --window "$main" 600 40 click 1  # "IP鏈接"
wait_window "鏈接成功" >/dev/null
sleep 1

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
INSIDE

xvfb-run -a -s "-screen 0 1064x800x24" bash "$work/inside.sh"
echo "written: $out/screenshot-parameters-axes.png $out/screenshot-parameters-workpiece-zero.png $out/screenshot-parameters-other.png"
