#!/bin/bash
# Builds what is missing for the Windows tests (Qt for Windows in its cache, the Linux programs the
# tests compare with, the Windows build) and runs the CTest label windows.
#
#   scripts/windows/test.sh [ctest arguments]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VUZURA_LINUX_BUILD:-$ROOT/build}
start=$(date +%s)
"$ROOT/scripts/windows/build_qt.sh" >/dev/null
echo "test.sh: Qt for Windows ready after $(( $(date +%s) - start )) s" >&2
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUZURA_WINDOWS_TESTS=ON >/dev/null
cmake --build "$BUILD" -j2 --target vuzura-cli vuzura-devsim vuzura-manual-pdf
"$ROOT/scripts/windows/build.sh" >/dev/null
echo "test.sh: builds ready after $(( $(date +%s) - start )) s" >&2
cd "$BUILD"
ctest -L windows --output-on-failure "$@"
echo "test.sh: done after $(( $(date +%s) - start )) s" >&2
