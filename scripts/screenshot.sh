#!/usr/bin/env bash
# Takes a screenshot of the program under a virtual X server while it opens a movie.
#   scripts/screenshot.sh [OUT.png] [MOVIE.bzm]
# Without a movie, a 400 x 300 movie with a blue background is made with tools/bzmsample. The build
# folder is "build" (made or brought up to date here as ./run does; its tools include bzmsample) unless
# BZ_BUILD_DIR names another, already built one (for example build-asan).
source "$(dirname "$0")/common.sh"
bz_install_packages
BUILD="${BZ_BUILD_DIR:-build}"
if [ "$BUILD" = build ]; then
    bz_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBZ_BUILD_TESTS=OFF
fi
OUT="$(realpath -m "${1:-$BZ_ROOT/screenshot.png}")"
WORK="$(mktemp -d)"
trap 'kill "${APP_PID:-}" "${X_PID:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT
MOVIE="${2:-}"
if [ -z "$MOVIE" ]; then
    MOVIE="$WORK/Sample movie.bzm"
    "$BZ_ROOT/$BUILD/bzmsample" "$MOVIE" --size 400x300 --background 3366CC
fi

# A free display number, then the server.
N=90
while [ -e "/tmp/.X11-unix/X$N" ] || [ -e "/tmp/.X$N-lock" ]; do N=$((N + 1)); done
Xvfb ":$N" -screen 0 1280x800x24 -nolisten tcp &
X_PID=$!
export DISPLAY=":$N"
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

# The program's own settings and runtime folder, so the user's are untouched.
export XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$BZ_ROOT/$BUILD/brivozanth" "$MOVIE" &
APP_PID=$!
TITLE="$(basename "${MOVIE%.*}")"
# The window list is read whole first: with pipefail, "xwininfo | grep -q" fails whenever grep stops
# reading early, and the wait would never end at the window.
for _ in $(seq 300); do
    TREE="$(xwininfo -root -tree 2>/dev/null || true)"
    [[ "$TREE" == *"\"$TITLE - Brivo Zanth\""* ]] && break
    sleep 0.1
done
sleep 1 # the first paint of the stage
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$OUT"
echo "screenshot: $OUT"
