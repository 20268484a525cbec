# Sourced by the Windows tests: the Windows build, a private Wine prefix, and COM ports that are
# pseudo-terminals of the Linux simulator.
#
#   ROOT         the checkout
#   WIN_BUILD    the Windows build (build-win), WIN_BIN its program folder
#   LINUX_BIN    the Linux build's programs (vuzura-cli, vuzura-devsim)
#   WORK         a temporary folder, removed at exit with the prefix's wineserver stopped

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
WIN_BUILD=${VUZURA_WIN_BUILD:-$ROOT/build-win}
WIN_BIN=$WIN_BUILD/bin
LINUX_BIN=${VUZURA_BIN_DIR:-$ROOT/build/bin}
WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEDEBUG=-all
# No Mono or Gecko downloads in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY QT_QPA_PLATFORM

WORK=$(mktemp -d)
SIM_PIDS=()
cleanup() {
    for pid in "${SIM_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "${WINEPREFIX:-}" ] && "$WINESERVER" -k >/dev/null 2>&1 || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A fresh Wine prefix in the work folder; its wineserver stays up until the script ends.
new_prefix() {
    export WINEPREFIX=$WORK/prefix
    "$WINE" wineboot -i >"$WORK/wineboot.log" 2>&1 || fail "wineboot: $(tail -3 "$WORK/wineboot.log")"
    "$WINESERVER" -p >/dev/null 2>&1 || true
}

# COMn is the pseudo-terminal pty: the prefix's device link, and the registry entry that puts it
# in Windows' port list.
map_com() {
    local n=$1 pty=$2
    ln -sfn "$pty" "$WINEPREFIX/dosdevices/com$n"
    "$WINE" reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /d "$pty" /f >/dev/null 2>&1 || true
}

# Starts the Linux simulator (arguments as vuzura-devsim takes them) and sets SIM_PTY to its
# pseudo-terminal, SIM_PID to its process.
start_sim() {
    local out=$WORK/sim-$RANDOM.out
    "$LINUX_BIN/vuzura-devsim" "$@" >"$out" 2>&1 &
    SIM_PID=$!
    SIM_PIDS+=("$SIM_PID")
    for _ in $(seq 1 200); do
        SIM_PTY=$(grep -m1 '^/dev/' "$out" 2>/dev/null || true)
        [ -n "$SIM_PTY" ] && return 0
        kill -0 "$SIM_PID" 2>/dev/null || break
        sleep 0.05
    done
    fail "vuzura-devsim $* did not start: $(cat "$out")"
}

stop_sim() {
    kill -TERM "$SIM_PID" 2>/dev/null || true
    wait "$SIM_PID" 2>/dev/null || true
}

# Before a window opens under xvfb-run: the prefix's server (with the desktop process the commands
# before started without a display) is let go and ends once its programs are gone, so that the
# window's program starts a desktop on the virtual X server. A desktop without a display leaves
# every window without its native window, and Qt's close of all windows at the end never finishes.
display_ready() {
    "$WINESERVER" -p0 >/dev/null 2>&1 || true
    "$WINESERVER" -w >/dev/null 2>&1 || true
}

# Runs a Windows program of the build under Wine, in the work folder.
wine_run() {
    (cd "$WORK" && "$WINE" "$@")
}

# The Windows name of a Linux path (Wine's Z: drive).
winepath_of() {
    echo "Z:$(echo "$1" | tr / '\\')"
}
