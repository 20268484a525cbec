#!/usr/bin/env bash
# The soak run: TOTAL exchanges with randomly injected faults, split over PROCS bench_soak
# processes, each its own simulated device and communication thread on its own pty (one bus per
# process: the command cache is one per program). Prints each process's summary and the sums.
#
#   scripts/soak.sh BUILD_DIR [TOTAL=100000] [PROCS=4] [FAULT_RATE=0.01]
#
# Exit 0 when every process accounted for every failure, held its memory and was not stopped by
# its watchdog.
set -u
build=${1:?usage: scripts/soak.sh BUILD_DIR [TOTAL] [PROCS] [FAULT_RATE]}
total=${2:-100000}
procs=${3:-4}
rate=${4:-0.01}
bin="$build/bench/bench_soak"
[ -x "$bin" ] || { echo "soak: $bin not built" >&2; exit 2; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
start=$(date +%s)
pids=()
for i in $(seq 1 "$procs"); do
    "$bin" --exchanges $((total / procs)) --fault-rate "$rate" --seed "$i" >"$out/$i.out" 2>"$out/$i.err" &
    pids+=($!)
done
rc=0
for i in $(seq 1 "$procs"); do
    wait "${pids[$((i - 1))]}" || rc=1
done
for i in $(seq 1 "$procs"); do
    echo "== process $i"
    cat "$out/$i.out"
    # Sanitizer reports and unaccounted failures land on stderr.
    if [ -s "$out/$i.err" ]; then
        head -40 "$out/$i.err"
        rc=1
    fi
done
echo "== all: $total exchanges in $(($(date +%s) - start)) s over $procs processes"
awk '/^(none|ack dropped|bad checksum|stray byte|short reply|refused|busy|silent|late reply|hang-up) / {
        n = NF; key = ""; for (i = 1; i <= n - 4; ++i) key = key (i > 1 ? " " : "") $i
        ok[key] += $(n - 3); failed[key] += $(n - 2); bad[key] += $(n - 1); refused[key] += $n
        if (!(key in seen)) { seen[key] = 1; order[++count] = key }
     }
     END { printf "%-14s %8s %8s %10s %8s\n", "fault", "ok", "failed", "bad reply", "refused"
           for (i = 1; i <= count; ++i) { k = order[i]; printf "%-14s %8d %8d %10d %8d\n", k, ok[k], failed[k], bad[k], refused[k] } }' \
    "$out"/*.out
grep -h "^resident memory" "$out"/*.out
exit $rc
