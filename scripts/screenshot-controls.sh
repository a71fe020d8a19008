#!/usr/bin/env bash
# Takes a screenshot of the control gallery (tools/controlgallery) under a virtual X server: flat buttons,
# check boxes and radio buttons, statics, the handles control, colour buttons, line-style controls, the
# colour menu and the colour chooser, as the program draws them; with --sheets, the property sheets (tree and
# tab looks), the list control with a cell being edited and the small dialogs instead; with --pickers, the
# library item picker (grid, list, read-only, empty), the script edit boxes (checked, failed, read-only, the
# combo box and a pop-up box over a cell), the About box and the drop-down pickers with their open dialogs;
# with --pictures, every picture controls ask for by id, at three sizes and greyed.
#   scripts/screenshot-controls.sh [OUT.png] [--classic] [--sheets | --pickers | --pictures]
# The build folder is "build" (made or brought up to date here as ./run does) unless BZ_BUILD_DIR names
# another, already built one (for example build-asan, with `cmake --build build-asan --target controlgallery`).
source "$(dirname "$0")/common.sh"
bz_install_packages
BUILD="${BZ_BUILD_DIR:-build}"
if [ "$BUILD" = build ]; then
    bz_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBZ_BUILD_TESTS=OFF
fi
OUT="$(realpath -m "${1:-$BZ_ROOT/screenshot-controls.png}")"
shift || true
WORK="$(mktemp -d)"
trap 'kill "${APP_PID:-}" "${X_PID:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT

# The server, with settings of its own, so the user's recent colours and chooser view are untouched.
bz_start_xvfb "$WORK"
"$BZ_ROOT/$BUILD/controlgallery" "$@" &
APP_PID=$!
for _ in $(seq 300); do
    TREE="$(xwininfo -root -tree 2>/dev/null || true)"
    [[ "$TREE" == *'"Brivo Zanth controls"'* ]] && break
    sleep 0.1
done
sleep 1 # the first paint
bz_screen_shot "$OUT"
echo "screenshot: $OUT"
