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

# The server, with the program's own settings and runtime folder, so the user's are untouched.
bz_start_xvfb "$WORK"
"$BZ_ROOT/$BUILD/brivozanth" "$MOVIE" &
APP_PID=$!
TITLE="$(basename "${MOVIE%.*}")"
# The window list is read whole first: with pipefail, "xwininfo | grep -q" fails whenever grep stops
# reading early, and the wait would never end at the window.
for _ in $(seq 300); do
    TREE="$(xwininfo -root -tree 2>/dev/null || true)"
    [[ "$TREE" == *"$TITLE - Brivo Zanth\""* ]] && break # the movie's path, then the program
    sleep 0.1
done
sleep 1 # the first paint of the stage
bz_screen_shot "$OUT"
echo "screenshot: $OUT"
