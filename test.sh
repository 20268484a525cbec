#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
# Extra arguments go to ctest (for example: ./test.sh -L unit).
set -euo pipefail
cd "$(dirname "$0")"
VUZURA_WITH_TEST_TOOLS=1 scripts/setup.sh
cd build
if [ $# -gt 0 ]; then
    exec ctest --output-on-failure -j2 "$@"
fi
# The fuzz targets build and run with sanitizers; they go last so they do not load the machine
# while the bus tests run. Then the Windows build under Wine (label windows): its script builds Qt
# for Windows into ~/.cache/vuzura the first time (about 25 minutes on two idle cores), the
# Windows programs and the installer, and runs the label.
status=0
ctest --output-on-failure -j2 -LE 'fuzz|windows' || status=1
ctest --output-on-failure -L fuzz || status=1
cd ..
scripts/windows/test.sh || status=1
exit $status
