# Shared by ./run and ./test: installs what is missing, configures and builds.
set -euo pipefail

BZ_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The compiler cache lives in the user's cache folder, so a fresh clone on the same machine builds warm.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
export CCACHE_BASEDIR="$BZ_ROOT"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_NOHASHDIR=1
# The sanitizer build precompiles common headers (cmake/PrecompiledHeaders.cmake); the cache can keep
# objects built with them only when it ignores the precompiled header's times and the time macros.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

bz_jobs() { nproc 2>/dev/null || echo 2; }

# Installs the packages of scripts/packages.txt (and any given) that are not installed yet.
bz_install_packages() {
    local wanted missing=()
    wanted=$(grep -v '^#' "$BZ_ROOT/scripts/packages.txt" | grep -v '^$')
    for p in $wanted "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Need root (or sudo) to install: ${missing[*]}" >&2; return 1; }
        sudo="sudo"
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Ruffle's web player (npm @ruffle-rs/ruffle, pinned by packaging/ruffle/package-lock.json), which the Flash
# player stand-in plays movies with, into the user's cache folder, where the program looks for it
# (flashfiles::RuffleFolder). Nothing is fetched when the installed copy matches the lock file; without npm
# or the network the program plays movies on its own player and says so.
bz_install_ruffle() {
    local dir="${XDG_CACHE_HOME:-$HOME/.cache}/brivozanth/ruffle" want
    want=$(cat "$BZ_ROOT/packaging/ruffle/package.json" "$BZ_ROOT/packaging/ruffle/package-lock.json" | sha256sum | cut -d' ' -f1)
    mkdir -p "$dir"
    (
        flock 9
        if [ -f "$dir/installed.stamp" ] && [ "$(cat "$dir/installed.stamp")" = "$want" ] \
            && [ -f "$dir/node_modules/@ruffle-rs/ruffle/ruffle.js" ]; then
            exit 0
        fi
        # Debian's npm comes with its nodejs; a Node.js that brings its own npm needs nothing more.
        command -v npm >/dev/null || bz_install_packages npm || exit 0
        rm -f "$dir/installed.stamp"
        cp "$BZ_ROOT/packaging/ruffle/package.json" "$BZ_ROOT/packaging/ruffle/package-lock.json" "$dir/"
        if (cd "$dir" && npm ci --omit=dev --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null); then
            echo "$want" > "$dir/installed.stamp"
        else
            echo "Ruffle's player files could not be installed into $dir; movies play on the program's own player" >&2
        fi
    ) 9>"$dir/.install.lock"
}

# bz_build DIR [cmake options...]: configures (once) and builds, with the compiler that CXX names (the
# system's default when CXX is unset). A folder configured for another compiler is configured afresh.
bz_build() {
    local dir="$1"; shift
    local cache="$BZ_ROOT/$dir/CMakeCache.txt" wanted wanted_c
    wanted=$(command -v "${CXX:-c++}")
    wanted_c=$(command -v "${CC:-cc}")
    if [ -f "$cache" ] && [ "$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")" != "$wanted" ]; then
        echo "$dir was configured for another compiler; configuring it again for $wanted"
        rm -rf "${BZ_ROOT:?}/$dir/CMakeCache.txt" "${BZ_ROOT:?}/$dir/CMakeFiles" "${BZ_ROOT:?}/$dir/build.ninja"
    fi
    # A full disk makes the compiler fail without a word in the build's output; say so beforehand.
    local free_kb
    free_kb=$(df -Pk "$BZ_ROOT" 2>/dev/null | awk 'NR == 2 { print $4 }')
    if [ -n "$free_kb" ] && [ "$free_kb" -lt 8388608 ]; then
        echo "warning: only $((free_kb / 1024)) MB free on the disk of $BZ_ROOT; a build takes up to 8 GB" >&2
    fi
    # Configured every time (a few seconds), so options added to ./test or ./run reach existing folders.
    cmake -S "$BZ_ROOT" -B "$BZ_ROOT/$dir" -G Ninja -DCMAKE_CXX_COMPILER="$wanted" -DCMAKE_C_COMPILER="$wanted_c" "$@" >/dev/null
    cmake --build "$BZ_ROOT/$dir" -j "$(bz_jobs)"
}

# Starts a virtual X server on a free display for the screenshot scripts, with settings and runtime folders
# under $1 so the user's own are untouched; sets DISPLAY and X_PID (the caller's exit trap ends it).
# Runs one gallery test of a test program under the virtual X server (bz_start_xvfb first) and takes a
# screenshot of the whole screen once the test says "gallery ready" and the windows had time to draw.
#   bz_gallery_screenshot WORK OUT PROGRAM FILTER
bz_gallery_screenshot() {
    local work="$1" out="$2" program="$3" filter="$4"
    unset QT_QPA_PLATFORM
    ASAN_OPTIONS="detect_leaks=0" "$program" --gtest_also_run_disabled_tests --gtest_filter="$filter" \
        > "$work/out.txt" 2>&1 &
    APP_PID=$!
    for _ in $(seq 600); do
        grep -q "gallery ready" "$work/out.txt" 2>/dev/null && break
        sleep 0.1
    done
    sleep 3 # the first paint of every window (the sanitizer build paints slowly)
    bz_screen_shot "$out"
    echo "screenshot: $out"
}

# A picture of the whole screen as the server holds it, as a PNG.
#   bz_screen_shot OUT.png
# Not xwd -root: it pieces the picture together window by window when windows use another colormap than
# the screen's (Qt makes one of its own for its windows), and under Xvfb that showed open lists, menus,
# tips and floating panels as black rectangles where the server's picture has them drawn.
bz_screen_shot() {
    ffmpeg -nostdin -loglevel error -y -f x11grab -i "$DISPLAY" -frames:v 1 "$1"
}

bz_start_xvfb() {
    local work="$1" n=90
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "${BZ_SCREEN_SIZE:-1280x800}x24" -nolisten tcp &
    X_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
    export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}
