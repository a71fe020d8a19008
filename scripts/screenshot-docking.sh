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

N=90
while [ -e "/tmp/.X11-unix/X$N" ] || [ -e "/tmp/.X$N-lock" ]; do N=$((N + 1)); done
Xvfb ":$N" -screen 0 1280x800x24 -nolisten tcp &
X_PID=$!
export DISPLAY=":$N"
unset QT_QPA_PLATFORM
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

export XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
ASAN_OPTIONS="detect_leaks=0" "$BZ_ROOT/$BUILD/test_ui_framework" --gtest_also_run_disabled_tests \
    --gtest_filter='Gallery.DISABLED_DockingPanels' > "$WORK/out.txt" 2>&1 &
APP_PID=$!
for _ in $(seq 300); do
    grep -q "gallery ready" "$WORK/out.txt" 2>/dev/null && break
    sleep 0.1
done
sleep 3 # the first paint of every window (the sanitizer build paints slowly)
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$OUT"
echo "screenshot: $OUT"
