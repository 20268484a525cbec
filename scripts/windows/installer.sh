#!/bin/bash
# Builds the Windows installer VE-Vuzura-Setup-<version>.exe on Linux: the Windows programs
# (build.sh, which builds Qt for Windows first when it is not cached), the manual PDF from the
# Linux build, and makensis (nsis) around them.
#
#   scripts/windows/installer.sh [OUT_DIR]      (default: build-win)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WIN_BUILD=$("$ROOT/scripts/windows/build.sh" --target vuzura vuzura-cli)
OUT_DIR=$(mkdir -p "${1:-$WIN_BUILD}" && cd "${1:-$WIN_BUILD}" && pwd)
VERSION=$(sed -n 's/^project(VEVuzura VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")

# The manual is made by a program of the native build (a cross build cannot run its own).
LINUX_BUILD=${VUZURA_LINUX_BUILD:-$ROOT/build}
if [ ! -f "$LINUX_BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$LINUX_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
fi
cmake --build "$LINUX_BUILD" -j2 --target vuzura-manual-pdf >&2

# What goes in: the program folder, stripped, with the manual.
STAGE=$WIN_BUILD/installer-stage
rm -rf "$STAGE"
cp -r "$WIN_BUILD/bin" "$STAGE"
rm -f "$STAGE"/tst_*.exe "$STAGE"/Qt6Test.dll
cp "$LINUX_BUILD/bin/VEVuzura.pdf" "$STAGE/"
find "$STAGE" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

# The project extensions of the device type table (one row per type: type, file type,
# extension, file filter title).
TYPES=$WIN_BUILD/project-types.nsh
{
    echo '!macro ForEachProjectType MACRO'
    grep -o 'Row<[A-Za-z0-9_]*> *("[^"]*", *"[^"]*", *"\.[A-Za-z0-9]*", *"[^"]*"' \
        "$ROOT/src/core/devices/device_types.cpp" |
        sed 's/.*("[^"]*", *"[^"]*", *"\(\.[A-Za-z0-9]*\)", *"\([^"]*\)"/  !insertmacro ${MACRO} "\1" "\2"/'
    echo '!macroend'
} >"$TYPES"
grep -q 'insertmacro' "$TYPES" || { echo "installer: no project types found in the type table" >&2; exit 1; }

OUT=$OUT_DIR/VE-Vuzura-Setup-$VERSION.exe
makensis -V2 -NOCD -DVERSION="$VERSION" -DBIN="$STAGE" -DTYPES="$TYPES" -DOUT="$OUT" \
    "$ROOT/packaging/windows/vuzura.nsi" >&2
echo "$OUT"
