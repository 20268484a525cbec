#!/usr/bin/env bash
# The suite under load: a test that passes only on an idle machine fails here.
#
#   scripts/stress_suite.sh [BUILD_DIR] [TSAN_BUILD_DIR]
#
# 1. `ctest -LE 'fuzz|windows'` twice in BUILD_DIR (default build/) while a CPU hog keeps every core busy;
# 2. the unit and end-to-end tests in a ThreadSanitizer build (default build-tsan/, configured
#    and built when missing), then `soak_short` there three times, the hog still running.
# Every run must be green; the script ends with the list of runs and exits 1 when any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tsan=${2:-build-tsan}
cores=$(nproc)

if [ ! -d "$build" ]; then
    echo "No build in $build: run ./test.sh (or scripts/setup.sh) first." >&2
    exit 2
fi

hogs=()
start_hog() {
    for _ in $(seq "$cores"); do
        # A busy loop of the shell itself: no package needed, killed with the script.
        (while :; do :; done) &
        hogs+=($!)
    done
}
stop_hog() {
    for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null; done
    wait "${hogs[@]}" 2>/dev/null
    hogs=()
}
trap stop_hog EXIT

results=()
failed=0
record() { # name status
    if [ "$2" -eq 0 ]; then
        results+=("PASS  $1")
    else
        results+=("FAIL  $1")
        failed=1
    fi
}

echo "== Building $build and $tsan (without load)"
cmake --build "$build" -j"$cores" || exit 1
if [ ! -f "$tsan/CMakeCache.txt" ]; then
    cmake -S . -B "$tsan" -DVUZURA_SANITIZER=thread -DVUZURA_BUILD_GUI=OFF \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
fi
cmake --build "$tsan" -j"$cores" || exit 1

start_hog
echo "== CPU hog on $cores cores: ${hogs[*]}"

for run in 1 2; do
    echo "== ctest -LE fuzz, run $run of 2, under load"
    (cd "$build" && ctest --output-on-failure -j2 -LE 'fuzz|windows')
    record "ctest -LE fuzz (run $run)" $?
done

# The ThreadSanitizer build's tests carry their suppressions (tests/tsan.supp) themselves.
echo "== ThreadSanitizer: ctest -L 'unit|e2e', under load"
(cd "$tsan" && ctest --output-on-failure -j2 -L 'unit|e2e' -E '^soak_short$')
record "ThreadSanitizer unit|e2e" $?

for run in 1 2 3; do
    echo "== ThreadSanitizer: soak_short, run $run of 3, under load"
    (cd "$tsan" && ctest --output-on-failure -R '^soak_short$')
    record "ThreadSanitizer soak_short (run $run)" $?
done

stop_hog
echo
echo "== Stress suite"
printf '%s\n' "${results[@]}"
exit $failed
