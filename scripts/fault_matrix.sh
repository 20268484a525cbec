#!/usr/bin/env bash
# Runs the whole fault matrix (every bus sequence of every device type against every simulator
# fault, vuzura-cli against vuzura-devsim) and writes its table into README.md between the
# fault-matrix markers, so the table always shows what the programs do.
#
#   scripts/fault_matrix.sh [BUILD_DIR=build] [JOBS=2]
#
# Needs vuzura-cli, vuzura-devsim and tst_fault_matrix built. Exit 1 when a cell shows a problem
# (the table is written all the same, with the problem in the cell).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
jobs=${2:-2}
table=$(mktemp)
trap 'rm -f "$table"' EXIT

rc=0
VUZURA_BIN_DIR="$build/bin" VUZURA_MATRIX_JOBS="$jobs" "$build/tests/tst_fault_matrix" --table >"$table" || rc=$?
[ -s "$table" ] || { echo "fault_matrix: no table produced" >&2; exit 2; }

readme="$root/README.md"
begin='<!-- fault-matrix:begin -->'
end='<!-- fault-matrix:end -->'
grep -qF "$begin" "$readme" && grep -qF "$end" "$readme" || { echo "fault_matrix: markers missing in README.md" >&2; exit 2; }
awk -v begin="$begin" -v end="$end" -v table="$table" '
    $0 == begin { print; while ((getline line < table) > 0) print line; skipping = 1; next }
    $0 == end { skipping = 0 }
    !skipping { print }' "$readme" >"$readme.new"
mv "$readme.new" "$readme"
echo "fault_matrix: README.md updated ($(grep -c '^| ' "$table") table lines)"
exit $rc
