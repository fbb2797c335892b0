#!/usr/bin/env bash
# The picture of the instruction dialog on the wind page: the editor's end-
# to-end test run under Xvfb with a window manager (openbox), which takes the
# screen with imagemagick's import while the dialog shows the wind page.
# Needs a built tree (build/), xvfb, openbox and imagemagick.
#   scripts/instruction-screenshot.sh [OUTPUT-FILE]  (default docs/screenshot-instruction-wind.png)
set -euo pipefail
. "$(dirname "$0")/lib/xvfb-shots.sh"
shots_need import
out=${1:-$shots_root/docs/screenshot-instruction-wind.png}
export TOLMEK_DIALOG_SHOT=$(realpath -m "$out")

shots_xvfb <<'SCENE'
QT_QPA_PLATFORM=xcb "$build/tests/editor/editor_e2e_test" >/dev/null
SCENE
echo "written: $out"
