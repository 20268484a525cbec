#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# each for the given number of seconds. Usage: run_fuzz.sh SOURCE_DIR BUILD_DIR SECONDS
# A target starts from its seed corpus (tests/fuzz/corpus/TARGET, real files of every kind, copied
# into BUILD_DIR/corpus so that what the fuzzer adds stays out of the repository) and uses its
# dictionary of element and attribute names (tests/fuzz/dict/TARGET.dict) where there is one.
# The file-reading targets write each input to a temporary file: on a memory file system
# (/dev/shm) when there is one, so a run is not bound by the disk.
set -euo pipefail
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
src=$1
build=$2
seconds=${3:-8}
cmake -S "$src" -B "$build" -DVUZURA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j2 >/dev/null
status=0
for target in "$build"/tests/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target")
    args=()
    if [ -d "$src/tests/fuzz/corpus/$name" ]; then
        mkdir -p "$build/corpus/$name"
        cp -n "$src/tests/fuzz/corpus/$name"/* "$build/corpus/$name"/
        args+=("$build/corpus/$name")
    fi
    [ -f "$src/tests/fuzz/dict/$name.dict" ] && args+=("-dict=$src/tests/fuzz/dict/$name.dict")
    echo "== $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -seed=1 -print_final_stats=0 "${args[@]}" 2>&1 | tail -n 3 || status=1
done
exit $status
