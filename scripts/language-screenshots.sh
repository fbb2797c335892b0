#!/usr/bin/env bash
# Pictures of the run page in Simplified Chinese and in English
# (docs/screenshot-run-zh_CN.png, docs/screenshot-run-en.png): the language
# test's run page, linked to the in-process virtual controller with a program
# of several kinds of step, run under Xvfb with a window manager (openbox).
# Needs a built tree (build/), xvfb and openbox.
#   scripts/language-screenshots.sh [OUTPUT-FOLDER]    (default docs/)
set -euo pipefail
. "$(dirname "$0")/lib/xvfb-shots.sh"
shots_need
export TOLMEK_LANGUAGE_SHOTS=$(cd "${1:-$shots_root/docs}" && pwd)

shots_xvfb <<'SCENE'
QT_QPA_PLATFORM=xcb "$build/tests/app/language_test" runPageReadsInTheLanguage >/dev/null
SCENE
echo "written: $TOLMEK_LANGUAGE_SHOTS/screenshot-run-zh_CN.png $TOLMEK_LANGUAGE_SHOTS/screenshot-run-en.png"
