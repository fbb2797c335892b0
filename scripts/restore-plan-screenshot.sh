#!/usr/bin/env bash
# The picture of the restore plan dialog: the backup page test, run on Qt's
# offscreen platform, backs up a controller, changes it (a file written over
# under another name, one erased, one made) and saves the plan dialog as the
# restore shows it. Needs a built tree (build/) and a CJK font
# (fonts-noto-cjk).
#   scripts/restore-plan-screenshot.sh [OUTPUT-FILE]  (default docs/screenshot-restore-plan.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshot-restore-plan.png}")
QT_QPA_PLATFORM=offscreen TOLMEK_RESTORE_PLAN_SHOT=$out \
  "${TOLMEK_BUILD:-$root/build}/tests/files/backup_page_test" ABackupRestoredThroughThePlanDialogPutsTheFilesBackAndReloads >/dev/null
echo "written: $out"
