#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the desktop integration there, in a scratch home:
# the desktop entry passes desktop-file-validate, a .bzm file is the program's movie type, and the
# program's entry, registered for the type, is the one that opens it.
#   scripts/check-desktop-integration.sh BUILD_DIR
set -euo pipefail
BUILD="${1:?build folder}"
for tool in desktop-file-validate update-mime-database update-desktop-database xdg-mime gio; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/packages.txt lists its package)" >&2; exit 1; }
done
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
PREFIX="$SCRATCH/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
DESKTOP="$PREFIX/share/applications/brivozanth.desktop"
for f in "$PREFIX/bin/brivozanth" "$DESKTOP" "$PREFIX/share/icons/hicolor/scalable/apps/brivozanth.svg" \
         "$PREFIX/share/mime/packages/brivozanth.xml"; do
    [ -e "$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
desktop-file-validate "$DESKTOP"

# A home of its own, so the user's settings and caches are never read or touched.
export HOME="$SCRATCH/home" XDG_DATA_HOME="$SCRATCH/home/.local/share" XDG_CONFIG_HOME="$SCRATCH/home/.config"
export XDG_DATA_DIRS="$PREFIX/share:/usr/share" XDG_CURRENT_DESKTOP=GNOME
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
update-mime-database "$PREFIX/share/mime"
update-desktop-database "$PREFIX/share/applications"
printf 'not really a movie' > "$SCRATCH/Story.bzm"
TYPE="$(xdg-mime query filetype "$SCRATCH/Story.bzm")"
[ "$TYPE" = application/x-brivo-movie ] || { echo "Story.bzm is $TYPE, not application/x-brivo-movie" >&2; exit 1; }
DEFAULT="$(xdg-mime query default application/x-brivo-movie)"
[ "$DEFAULT" = brivozanth.desktop ] || { echo "application/x-brivo-movie opens with '$DEFAULT'" >&2; exit 1; }
echo "desktop integration: entry valid, .bzm is application/x-brivo-movie, opened by $DEFAULT"
