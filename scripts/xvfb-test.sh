#!/usr/bin/env bash
# Runs a test program under a virtual X server of its own, with a window manager when one is installed, as
# the web view tests of the Flash player stand-in need a real window system: xvfb-test.sh PROGRAM [ARGS...].
# Without Xvfb the tests are reported skipped. The server, its window manager and its scratch folder go when
# the program ends.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "[  SKIPPED ] Xvfb is not installed: the tests that need a virtual X server did not run"
    exit 0
fi
work=$(mktemp -d)
mkdir -m 700 "$work/run"
# Xvfb picks a free display itself and writes its number: several of these may start at once.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
x_pid=$!
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    kill "$x_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$x_pid" 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$work/display" ]; then
    echo "[  SKIPPED ] Xvfb did not start: $(tail -1 "$work/xvfb.log")"
    exit 0
fi
export DISPLAY=":$(head -1 "$work/display")"
# OpenGL through the X server, and the web view's scene drawn in software: Mesa's direct rendering compiles
# code at run time that LeakSanitizer cannot walk back through, so its buffers would read as leaks of an
# unknown module. The movies draw into a canvas of their own either way.
export LIBGL_ALWAYS_INDIRECT=1 QT_QUICK_BACKEND=software
export XDG_RUNTIME_DIR="$work/run"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# The X keyboard library (libxkbcommon-x11, which Qt's X platform starts with) copies its names with strndup
# from buffers that do not end in a zero; the strict string check takes that for an overflow and stops the
# program before any test. That one check is left out under the X server; every other stays.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
if command -v openbox >/dev/null 2>&1; then
    XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
fi
"$@"
