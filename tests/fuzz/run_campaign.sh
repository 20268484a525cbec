#!/usr/bin/env bash
# A fuzzing campaign: every target (or the ones named) for a number of executions each, from its
# seed corpus and dictionary, in the fuzz build that run_fuzz.sh makes. What the fuzzer adds to a
# corpus stays in BUILD_DIR/corpus, so a second campaign goes on from there. Prints one line per
# target: executions, seconds, coverage, corpus size and the verdict; a crash or hang leaves its
# input in BUILD_DIR/artifacts and makes the exit code 1.
#
#   tests/fuzz/run_campaign.sh SOURCE_DIR BUILD_DIR [RUNS] [TARGET...]     (RUNS: 10000000)
set -uo pipefail
src=$1
build=$2
runs=${3:-10000000}
shift $(($# < 3 ? $# : 3))
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
# Without the allocation stack kept for every block, a campaign runs about a fifth faster; a
# crash found is run again from its artifact for the full report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for target in "$build"/tests/fuzz/fuzz_*; do
        [ -f "$target" ] && [ -x "$target" ] && targets+=("$(basename "$target")")
    done
fi
mkdir -p "$build/artifacts" "$build/campaign"
status=0
printf '%-22s %12s %8s %6s %7s  %s\n' target executions seconds cov corpus verdict
for name in "${targets[@]}"; do
    args=(-runs="$runs" -seed=1 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix="$build/artifacts/$name-")
    # A frame is at most a few hundred bytes; longer inputs add time, not paths.
    [ "$name" = fuzz_frames ] && args+=(-max_len=1024)
    mkdir -p "$build/corpus/$name"
    if [ -d "$src/tests/fuzz/corpus/$name" ]; then
        cp -n "$src/tests/fuzz/corpus/$name"/* "$build/corpus/$name"/
    fi
    [ -f "$src/tests/fuzz/dict/$name.dict" ] && args+=("-dict=$src/tests/fuzz/dict/$name.dict")
    log=$build/campaign/$name.log
    start=$(date +%s)
    "$build/tests/fuzz/$name" "${args[@]}" "$build/corpus/$name" >"$log" 2>&1
    rc=$?
    seconds=$(($(date +%s) - start))
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    corpus=$(find "$build/corpus/$name" -type f | wc -l)
    verdict=clean
    if [ $rc -ne 0 ]; then
        verdict="FAILED (exit $rc, see $log)"
        status=1
    fi
    printf '%-22s %12s %8s %6s %7s  %s\n' "$name" "${execs:-?}" "$seconds" "${cov:-?}" "$corpus" "$verdict"
done
exit $status
