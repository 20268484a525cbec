#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Arguments go to the program
# (for example: ./run.sh --demo Pirn).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
exec build/bin/vuzura "$@"
