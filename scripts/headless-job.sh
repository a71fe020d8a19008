#!/usr/bin/env bash
# The program's main job when there is no display.
set -euo pipefail
BZ_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exec "$BZ_ROOT/build/brivozanth" --version
