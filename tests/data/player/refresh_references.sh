#!/bin/sh
# Remakes the movies and redraws their reference images with the independent player (swf-oracle):
#   tests/data/player/refresh_references.sh [ORACLE]
# NAME.png is frame 1 of NAME.swf; NAME-N.png is frame N where the rendering test asks for it.
set -e
here=$(cd "$(dirname "$0")" && pwd)
oracle=${1:-"$here/../../../../shared/tools/swf-oracle/swf-oracle"}
python3 "$here/make_fixtures.py" "$here"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for swf in "$here"/*.swf; do
    name=$(basename "$swf" .swf)
    frames=1
    [ "$name" = sprites ] && frames=1,3
    "$oracle" render "$swf" --out "$tmp/$name" --frames "$frames" --timeout 600 2>/dev/null
    cp "$tmp/$name/frame-1.png" "$here/$name.png"
    [ "$name" = sprites ] && cp "$tmp/$name/frame-3.png" "$here/$name-3.png"
done
echo "references written to $here"
