#!/bin/bash
# The core unit tests of the Windows build, each run under Wine. QTest under Wine writes nothing
# to a pipe, so each writes a JUnit file, which is read here: every test function must pass.
set -euo pipefail
. "$(dirname "$0")/wine_common.sh"

new_prefix
# Qt puts a Windows build's programs in the build folder itself.
tests=$(find "$WIN_BUILD" -maxdepth 2 -name 'tst_*.exe' -not -path '*/bin/*' | sort)
[ -n "$tests" ] || fail "no tests in $WIN_BUILD"
# The tests find the Qt and MinGW DLLs in the program folder, and the platform plugin there.
export WINEPATH="$(winepath_of "$WIN_BIN")"
export QT_PLUGIN_PATH="$(winepath_of "$WIN_BIN")"
export QT_QPA_PLATFORM=offscreen
failed=0
count=0
for exe in $tests; do
    name=$(basename "$exe" .exe)
    xml=$WORK/$name.xml
    rc=0
    wine_run "$exe" -o "$(winepath_of "$xml"),junitxml" >/dev/null 2>&1 || rc=$?
    if [ ! -s "$xml" ]; then
        echo "$name: no result (exit code $rc)"
        failed=$((failed + 1))
        continue
    fi
    cases=$(grep -c '<testcase ' "$xml" || true)
    bad=$(grep -c '<failure\|<error' "$xml" || true)
    count=$((count + cases))
    if [ "$rc" -ne 0 ] || [ "$bad" -ne 0 ]; then
        echo "$name: exit code $rc, $bad failures"
        grep -A3 '<failure\|<error' "$xml" | head -40
        failed=$((failed + 1))
    else
        echo "$name: $cases passed"
    fi
done
echo "$(echo "$tests" | wc -l) test programs, $count test functions, $failed programs failed"
[ "$failed" -eq 0 ]
