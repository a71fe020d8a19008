#!/usr/bin/env bash
# Photographs every page of the Preferences sheet open over the main window, under a virtual X server with
# a window manager: one PNG per page in OUT_FOLDER (prefs-01-appearance.png, ...), from the disabled gallery
# test of test_app_ui.
#   scripts/screenshot-prefs.sh [OUT_FOLDER]
# Needs test_app_ui already built in BZ_BUILD_DIR (default build-asan).
source "$(dirname "$0")/common.sh"
BUILD="${BZ_BUILD_DIR:-build-asan}"
OUT="$(realpath -m "${1:-$BZ_ROOT/screenshots-prefs}")"
WORK="$(mktemp -d)"
trap 'kill "${WM_PID:-}" "${X_PID:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
bz_start_xvfb "$WORK"
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    WM_PID=$!
    sleep 1
fi
unset QT_QPA_PLATFORM
BZ_PREFS_SHOTS="$OUT" ASAN_OPTIONS="detect_leaks=0" "$BZ_ROOT/$BUILD/test_app_ui" --gtest_also_run_disabled_tests \
    --gtest_filter='BrivoAppTest.DISABLED_PreferencesGallery' > "$WORK/out.txt" 2>&1 || {
    cat "$WORK/out.txt"
    exit 1
}
ls "$OUT"/prefs-*.png
