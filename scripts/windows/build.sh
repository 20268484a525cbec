#!/bin/bash
# Builds the Windows programs from this checkout: vuzura.exe, vuzura-cli.exe and the core unit
# tests, cross-compiled with MinGW-w64 against the cached Qt for Windows (built first when
# missing, see build_qt.sh), into build-win/. build-win/bin is then a program folder that runs as
# it stands (under Wine too): the programs, the Qt DLLs and plugins they load, the MinGW runtime.
#
#   scripts/windows/build.sh [cmake --build arguments, e.g. --target vuzura-cli]
#   VUZURA_WIN_BUILD=DIR     another build folder
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VUZURA_WIN_BUILD:-$ROOT/build-win}
QT=$("$ROOT/scripts/windows/build_qt.sh")
PUGI=$(dirname "$QT")/pugixml-mingw64

if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
        -DVUZURA_WIN_QT="$QT" -DVUZURA_WIN_PUGIXML="$PUGI" >&2
fi
cmake --build "$BUILD" -j"${VUZURA_WIN_JOBS:-2}" "$@" >&2

# The program folder: what the two programs load at run time.
BIN=$BUILD/bin
mkdir -p "$BIN/platforms" "$BIN/styles"
copy() { cmp -s "$1" "$2/$(basename "$1")" 2>/dev/null || cp -f "$1" "$2/"; }
# Qt6Test is for the unit tests, which run with this folder on their path.
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport Qt6Test; do
    copy "$QT/bin/$dll.dll" "$BIN"
done
copy "$QT/plugins/platforms/qwindows.dll" "$BIN/platforms"
# The command-line tool lays its reports out without a display.
copy "$QT/plugins/platforms/qoffscreen.dll" "$BIN/platforms"
copy "$QT/plugins/styles/qwindowsvistastyle.dll" "$BIN/styles"
GCC_DIR=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do
    copy "$GCC_DIR/$dll" "$BIN"
done
copy /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$BIN"
echo "$BUILD"
