#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
# Extra arguments go to ctest (for example: ./test.sh -L unit).
set -euo pipefail
cd "$(dirname "$0")"
VUZURA_WITH_TEST_TOOLS=1 scripts/setup.sh
cd build
ctest --output-on-failure -j2 "$@"
