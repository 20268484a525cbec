#!/usr/bin/env bash
# Runs the benchmarks against the simulated devices and prints one table:
#   - every device type's full Upload, each download area, one read exchange and a 1000-card
#     backup and restore, at each speed (time, wire time of the bytes exchanged, ratio);
#   - the full Uploads through a USB converter whose latency timer is 16 ms (the common default)
#     and 1 ms (what the driver's low latency leaves), at 38400 bit/s;
#   - the window's process with a linked demo device: idle CPU over 10 s, start-up to the main
#     window shown, resident memory after a full Upload.
#
#   bench/run_all.sh [BUILD_DIR]        (default: build)
#   BENCH_BAUDS="38400" BENCH_TYPES="Pirn,Garv" BENCH_RSS_TYPE=Vexa bench/run_all.sh
set -euo pipefail

build=${1:-build}
bauds=${BENCH_BAUDS:-38400 9600}
rssType=${BENCH_RSS_TYPE:-Vexa}
idleType=${BENCH_IDLE_TYPE:-Pirn}
idleSeconds=10
vuzura="$build/bin/vuzura"
sequences="$build/bench/bench_sequences"
[[ -x $sequences && -x $vuzura ]] || { echo "build $build first (targets vuzura, bench_sequences)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
# The program keeps its settings beside the executable or in the user's folder; keep them apart.
export XDG_CONFIG_HOME=$work/config

typesArg=()
[[ -n ${BENCH_TYPES:-} ]] && typesArg=(--types "$BENCH_TYPES")

printf '%-40s\t%6s\t%9s\t%9s\t%5s\n' "case" "bit/s" "ms" "wire ms" "ratio"
# shellcheck disable=SC2086
"$sequences" "${typesArg[@]}" $bauds || echo "(some cases failed, see above)"
"$sequences" "${typesArg[@]}" --usb-latency "${BENCH_USB_LATENCY:-16,1}" 38400 || echo "(some cases failed, see above)"

clk=$(getconf CLK_TCK)
cpuTicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Idle CPU: the window with a linked demo device, left alone once the device is detected.
"$vuzura" --demo "$idleType" >"$work/idle.log" 2>&1 &
pid=$!
sleep 5
before=$(cpuTicks $pid)
sleep $idleSeconds
after=$(cpuTicks $pid)
kill $pid
wait $pid 2>/dev/null || true
awk -v t=$((after - before)) -v hz="$clk" -v s=$idleSeconds -v type="$idleType" \
    'BEGIN { printf "%-40s\t%.2f %% of one core\n", "idle CPU, linked " type " (" s " s)", 100 * t / hz / s }'

# Start-up: from starting the program to its event loop running with the main window shown.
best=""
for _ in 1 2 3 4 5; do
    ms=$(python3 - "$vuzura" <<'EOF'
import os, subprocess, sys, time
env = dict(os.environ, VUZURA_REPORT_SHOWN="1")
t0 = time.monotonic()
p = subprocess.Popen([sys.argv[1]], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
line = p.stdout.readline()
t = (time.monotonic() - t0) * 1000
p.wait()
print(f"{t:.0f}" if b"shown" in line else "-1")
EOF
)
    if [[ -z $best || $ms -lt $best ]]; then best=$ms; fi
done
printf '%-40s\t%s ms (best of 5)\n' "start-up to main window shown" "$best"

# Resident memory after a full Upload in the window.
cat >"$work/upload.script" <<EOF
answer yes
wait-project 30
wait-idle 30
upload
wait-idle 300
handshake $work/uploaded 60
answer no
quit
EOF
VUZURA_SCREENSHOT_SCRIPT="$work/upload.script" "$vuzura" --demo "$rssType" >"$work/rss.log" 2>&1 &
pid=$!
for _ in $(seq 1 3000); do
    [[ -e $work/uploaded ]] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if [[ -e $work/uploaded ]]; then
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    rm -f "$work/uploaded"
    awk -v kb="$rss" -v type="$rssType" \
        'BEGIN { printf "%-40s\t%d kB (%.1f MB)\n", "RSS after full upload (" type ", window)", kb, kb / 1024 }'
else
    echo "RSS after full upload: the script did not reach the upload's end" >&2
    cat "$work/rss.log" >&2
fi
wait $pid 2>/dev/null || true
