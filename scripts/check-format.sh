#!/usr/bin/env bash
# Fails, naming each file, when a C++ source or header is not formatted as the root .clang-format says,
# or a control statement's body is not in braces.
# Runs with the tests (CTest "format"); mend with: clang-format -i FILE...
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
formatter="${CLANG_FORMAT:-clang-format}"
command -v "$formatter" >/dev/null || { echo "check-format: $formatter is not installed" >&2; exit 1; }

# The tracked files in a checkout; every source below the usual folders in an unpacked copy.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    list() { git ls-files -z -- '*.cpp' '*.h'; }
else
    list() { find src tests tools bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null; }
fi

# Batches of files in several clang-format processes at once (starting one costs more than a file):
# the whole tree takes a few seconds. Each unformatted file is reported on its own lines.
out=$(list | xargs -0 -r -n 40 -P "$(nproc 2>/dev/null || echo 2)" "$formatter" --dry-run -Werror 2>&1) && status=0 || status=$?
bad=$(echo "$out" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ "$status" -ne 0 ] && [ -z "$bad" ]; then
    echo "$out" | head -20 >&2 # clang-format itself failed (a damaged .clang-format, an unreadable file)
    exit 1
fi
if [ -n "$bad" ]; then
    echo "Not formatted with .clang-format (run clang-format -i on them):"
    echo "$bad" | sed 's/^/  /'
    exit 1
fi
# Braces on every control statement (clang-format 14 cannot insert them): each missing pair is named.
if ! braces=$(list | xargs -0 -r -n 200 python3 "$root/scripts/check-braces.py"); then
    echo "Control statements without braces (add them):"
    echo "$braces" | sed 's/^/  /'
    exit 1
fi
echo "All C++ files are formatted."
