#!/usr/bin/env bash
# Pictures of the IO test, manual and alarm screens: the operator program
# under Xvfb with a window manager (openbox), linked to a virtual controller
# whose console sets the screens, inputs, outputs and alarms. Needs a built
# tree (build/), xvfb, openbox, xdotool and imagemagick.
#   scripts/screen-screenshots.sh [OUTPUT-FOLDER]    (default docs/)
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
INSIDE

xvfb-run -a -s "-screen 0 1064x800x24" bash "$work/inside.sh"
echo "written: $out/screenshot-io-test.png $out/screenshot-manual.png $out/screenshot-alarm.png"
