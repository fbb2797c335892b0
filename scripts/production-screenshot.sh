#!/usr/bin/env bash
# The picture of the "生產記錄" window: the production record's end-to-end
# test run under Xvfb with a window manager (openbox); it runs the demo on a
# virtual controller, raises and clears an alarm, opens the window from the
# run page and saves what the window shows. Needs a built tree (build/),
# xvfb and openbox.
#   scripts/production-screenshot.sh [OUTPUT-FILE]  (default docs/screenshot-production-record.png)
set -euo pipefail
. "$(dirname "$0")/lib/xvfb-shots.sh"
shots_need
out=${1:-$shots_root/docs/screenshot-production-record.png}
export TOLMEK_RECORD_SHOT=$(realpath -m "$out")

shots_xvfb <<'SCENE'
QT_QPA_PLATFORM=xcb "$build/tests/production/production_e2e_test" >/dev/null
SCENE
echo "written: $out"
