# Shared by the screenshot scripts: a scene run under Xvfb with a window
# manager (openbox), and for most scenes the operator program linked to a
# virtual controller whose console the scene drives. Sourced; it only sets
# shots_root and defines functions.
#
# Outside Xvfb (in the script itself):
#   shots_need TOOL...  stops unless xvfb-run, openbox and every TOOL are there
#   shots_port_free     stops unless the controller's port 7421 is free
#   shots_begin [DIR]   for a scene with shots_link: both checks above, and
#                       $out, the output folder (DIR, by default docs/)
#   shots_xvfb          runs the scene (bash) read from standard input on a
#                       fresh 1064x800 screen with openbox running; the scene
#                       sees $build, $out (exported from the script) and
#                       $work (a folder removed afterwards)
# Inside the scene:
#   shots_link          starts the virtual controller and the operator
#                       program, links them over "IP鏈接" and sets $main
#                       to the main window's id
#   console LINE        one line to the virtual controller's console
#   wait_window NAME    the id of the visible window whose name has NAME
shots_lib=$(realpath "${BASH_SOURCE[0]}")
shots_root=$(cd "$(dirname "$shots_lib")/../.." && pwd)

shots_need() {
  local tool
  for tool in xvfb-run openbox "$@"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
  done
}

shots_port_free() {
  # The operator program links to 127.0.0.1, the controller's own port.
  if ss -ltn 2>/dev/null | grep -q ':7421 '; then
    echo "port 7421 is taken: stop the other virtual controller first" >&2
    exit 1
  fi
}

shots_begin() {
  shots_need xdotool import python3
  shots_port_free
  out=$(cd "${1:-$shots_root/docs}" && pwd)
}

shots_xvfb() {
  shots_work=$(mktemp -d)
  trap 'rm -rf "$shots_work"' EXIT
  {
    echo 'set -euo pipefail'
    echo '. "$TOLMEK_SHOT_LIB"'
    echo 'shots_inside'
    cat
  } >"$shots_work/inside.sh"
  TOLMEK_SHOT_LIB=$shots_lib TOLMEK_SHOT_WORK=$shots_work \
    TOLMEK_SHOT_BUILD=${TOLMEK_BUILD:-$shots_root/build} TOLMEK_SHOT_OUT=${out:-} \
    xvfb-run -a -s "-screen 0 1064x800x24" bash "$shots_work/inside.sh"
}

shots_inside() {  # the scene's start: its variables and the window manager
  build=$TOLMEK_SHOT_BUILD out=$TOLMEK_SHOT_OUT work=$TOLMEK_SHOT_WORK
  pids=()
  trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}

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
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1) && [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window named $1" >&2
  return 1
}

shots_link() {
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
}
