#!/usr/bin/env bash
# Takes a screenshot of the docking gallery (docked panels, a tab group, a floating panel group, the
# status bar with its document tabs) under a virtual X server.
#   scripts/screenshot-docking.sh [OUT.png]
# Needs an already built test_ui_framework in BZ_BUILD_DIR (default build-asan).
source "$(dirname "$0")/common.sh"
BUILD="${BZ_BUILD_DIR:-build-asan}"
OUT="$(realpath -m "${1:-$BZ_ROOT/screenshot-docking.png}")"
WORK="$(mktemp -d)"
trap 'kill "${APP_PID:-}" "${X_PID:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT

bz_start_xvfb "$WORK"
bz_gallery_screenshot "$WORK" "$OUT" "$BZ_ROOT/$BUILD/test_ui_framework" 'Gallery.DISABLED_DockingPanels'
