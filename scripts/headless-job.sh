#!/usr/bin/env bash
# The program's main job when there is no display: the unattended export of a sample movie to SWF.
set -euo pipefail
BZ_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT_DIR="${BZ_HEADLESS_OUT:-$BZ_ROOT/build/headless}"
mkdir -p "$OUT_DIR"
OUT="$OUT_DIR/hello.swf"
rm -f "$OUT"
"$BZ_ROOT/build/brivozanth" -exportSWF "$BZ_ROOT/examples/hello.bzm" "$OUT"
if [ ! -s "$OUT" ]; then
    echo "headless job: $OUT was not written" >&2
    exit 1
fi
echo "headless job: wrote $OUT ($(stat -c %s "$OUT") bytes)"
