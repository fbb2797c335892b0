#!/usr/bin/env bash
# Builds the operator program and runs it beside a virtual controller that it
# starts here and stops when the window closes. Link with "IP鏈接" (the
# address field already holds 127.0.0.1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target tolmek tolmek-sim

sim_log=$(mktemp -t tolmek-sim.XXXXXX.log)
"$root/build/sim/tolmek-sim" --listen 127.0.0.1:7421 "$@" >"$sim_log" 2>&1 </dev/null &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q '^listening' "$sim_log" && break
  kill -0 "$sim_pid" 2>/dev/null || { cat "$sim_log"; exit 1; }
  sleep 0.1
done
echo "virtual controller: $(head -n 1 "$sim_log") (log: $sim_log)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "no display: running under xvfb-run" >&2
  xvfb-run -a "$root/build/app/tolmek"
else
  "$root/build/app/tolmek"
fi
