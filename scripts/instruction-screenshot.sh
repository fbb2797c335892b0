#!/usr/bin/env bash
# The picture of the instruction dialog on the wind page: the editor's end-
# to-end test run under Xvfb with a window manager (openbox), which takes the
# screen with imagemagick's import while the dialog shows the wind page.
# Needs a built tree (build/), xvfb, openbox and imagemagick.
#   scripts/instruction-screenshot.sh [OUTPUT-FILE]  (default docs/screenshot-instruction-wind.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshot-instruction-wind.png}
build=${TOLMEK_BUILD:-$root/build}
for tool in xvfb-run openbox import; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
export TOLMEK_SHOT_BUILD=$build TOLMEK_DIALOG_SHOT=$(realpath -m "$out")
xvfb-run -a -s "-screen 0 1064x800x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  QT_QPA_PLATFORM=xcb "$TOLMEK_SHOT_BUILD/tests/editor/editor_e2e_test" >/dev/null
  status=$?
  kill $wm 2>/dev/null || true
  exit $status'
echo "written: $out"
