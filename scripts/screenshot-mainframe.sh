#!/usr/bin/env bash
# Takes a screenshot of the main window with its default panels docked and the Outline panel group
# floating beside it, under a virtual X server.
#   scripts/screenshot-mainframe.sh [OUT.png]
# Needs an already built test_app_ui in BZ_BUILD_DIR (default build-asan).
source "$(dirname "$0")/common.sh"
BUILD="${BZ_BUILD_DIR:-build-asan}"
OUT="$(realpath -m "${1:-$BZ_ROOT/screenshot-mainframe.png}")"
WORK="$(mktemp -d)"
trap 'kill "${APP_PID:-}" "${X_PID:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT

bz_start_xvfb "$WORK"
bz_gallery_screenshot "$WORK" "$OUT" "$BZ_ROOT/$BUILD/test_app_ui" 'FramePanelsTest.DISABLED_MainWindowGallery'
