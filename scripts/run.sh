#!/usr/bin/env bash
# Builds the operator program and runs it beside a virtual controller that it
# starts here and stops when the window closes. Link with "IP鏈接" (the
# address field already holds 127.0.0.1).
#   scripts/run.sh [--serial] [tolmek-sim arguments, e.g. --axes 4 or --baud 38400]
# --serial also offers the controller on a pseudo-terminal that the operator
# program sees as serial port COM 1: link with "鏈接".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
serial=0
if [ "${1:-}" = --serial ]; then
  serial=1
  shift
fi
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target tolmek tolmek-sim

sim_log=$(mktemp -t tolmek-sim.XXXXXX.log)
sim_args=(--listen 127.0.0.1:7421)
if [ "$serial" = 1 ]; then
  line_dir=$(mktemp -d -t tolmek-line.XXXXXX)
  sim_args+=(--pty "$line_dir/com1")
  export TOLMEK_COM_PATTERN="$line_dir/com%d"
fi
"$root/build/sim/tolmek-sim" "${sim_args[@]}" "$@" >"$sim_log" 2>&1 </dev/null &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true; [ -n "${line_dir:-}" ] && rm -rf "$line_dir"' EXIT
for _ in $(seq 50); do
  grep -q '^listening' "$sim_log" && break
  kill -0 "$sim_pid" 2>/dev/null || { cat "$sim_log"; exit 1; }
  sleep 0.1
done
echo "virtual controller: $(head -n 1 "$sim_log") (log: $sim_log)"
if [ "$serial" = 1 ]; then
  for _ in $(seq 50); do [ -e "$line_dir/com1" ] && break; sleep 0.1; done
  echo "serial line: COM 1 is $line_dir/com1"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "no display: running under xvfb-run" >&2
  xvfb-run -a "$root/build/app/tolmek"
else
  "$root/build/app/tolmek"
fi
