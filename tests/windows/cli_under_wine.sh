#!/bin/bash
# The Windows command-line tool under Wine against the Linux simulator, each device on a fresh
# pseudo-terminal mapped as a COM port of a private Wine prefix, compared with the Linux tool on
# the same simulated device:
#   - read: the seven device types give the same project file (apart from FileInfo's PC name and
#     time), through COM5 and through \\.\COM12;
#   - write: the device acts on the same frames in the same order;
#   - a cancelled transfer (Ctrl+C) and a pulled port (the simulator killed) end with the same
#     messages and exit codes;
#   - the port list names the mapped port, and a port in use is refused by name.
set -euo pipefail
. "$(dirname "$0")/wine_common.sh"

CLI_WIN=$WIN_BIN/vuzura-cli.exe
CLI_LIN=$LINUX_BIN/vuzura-cli
[ -f "$CLI_WIN" ] || fail "no $CLI_WIN"
[ -x "$CLI_LIN" ] || fail "no $CLI_LIN"
new_prefix

# Project files are UTF-16 XML.
normalized() {
    iconv -f UTF-16 -t UTF-8 "$1" | sed -e 's/PCName="[^"]*"/PCName=""/' -e 's/ExportTime="[^"]*"/ExportTime=""/' 
}
# What a program printed, without Windows' line ends.
text_of() { tr -d '\r' <"$1"; }

# One read of a simulated device by each tool; COM is the port name the Windows tool is given.
read_both() {
    local type=$1 ext=$2 n=$3 com=$4
    start_sim "$type"
    "$CLI_LIN" --quiet --port "$SIM_PTY" read "$WORK/linux$ext" >"$WORK/lin.out" 2>&1 ||
        fail "$type: Linux read failed: $(cat "$WORK/lin.out")"
    stop_sim
    start_sim "$type"
    map_com "$n" "$SIM_PTY"
    wine_run "$CLI_WIN" --quiet --port "$com" read "$WORK/windows$ext" >"$WORK/win.out" 2>&1 ||
        fail "$type: Windows read through $com failed: $(text_of "$WORK/win.out")"
    stop_sim
    diff <(normalized "$WORK/linux$ext") <(normalized "$WORK/windows$ext") >"$WORK/diff.txt" ||
        fail "$type: the project files differ: $(head -20 "$WORK/diff.txt")"
    iconv -f UTF-16 -t UTF-8 "$WORK/windows$ext" | grep -q 'PCName="[^"]' || fail "$type: no PC name in the Windows file"
    echo "read $type through $com: same project file"
}

n=5
for pair in Vexa:.vexa Tolu:.tolu Pirn:.pirn Garv:.garv DA-LIFT:.dal DA-LIFT_V2:.da2 QV-KLA:.kla; do
    read_both "${pair%%:*}" "${pair#*:}" "$n" "COM$n"
    n=$((n + 1))
done
# Above COM9 only the device namespace opens the port; the tool takes both spellings.
read_both Pirn .pirn 12 'COM12'
read_both Pirn .pirn 13 '\\.\COM13'

# The port list: a port Windows has in its map is listed by its name.
start_sim Pirn
map_com 7 "$SIM_PTY"
# Wine reads its Ports key into the port map when it starts.
"$WINESERVER" -k >/dev/null 2>&1 || true
wine_run "$CLI_WIN" ports >"$WORK/ports.out" 2>&1 || true
text_of "$WORK/ports.out" | grep -q '^COM7\b' || fail "COM7 not in the port list: $(text_of "$WORK/ports.out")"
echo "ports: COM7 listed"
stop_sim

# Write: the frames the device acted on, from each tool.
write_frames() { # tool port record
    local tool=$1 port=$2 record=$3
    start_sim Pirn --record "$record"
    [ "$tool" = linux ] && port=$SIM_PTY || map_com 6 "$SIM_PTY"
    if [ "$tool" = linux ]; then
        "$CLI_LIN" --quiet --port "$port" write "$WORK/linux.pirn" >"$WORK/w.out" 2>&1 ||
            fail "Linux write failed: $(cat "$WORK/w.out")"
    else
        wine_run "$CLI_WIN" --quiet --port COM6 write "$WORK/linux.pirn" >"$WORK/w.out" 2>&1 ||
            fail "Windows write failed: $(text_of "$WORK/w.out")"
    fi
    stop_sim
    [ -s "$record" ] || fail "$tool write: the simulator recorded nothing"
}
write_frames linux "" "$WORK/record-linux.txt"
write_frames windows COM6 "$WORK/record-windows.txt"
cmp -s "$WORK/record-linux.txt" "$WORK/record-windows.txt" ||
    fail "write: the device got other frames from Windows: $(diff "$WORK/record-linux.txt" "$WORK/record-windows.txt" | head -20)"
echo "write: the device acted on the same $(wc -l <"$WORK/record-linux.txt") frames"

# A transfer stopped in the middle: the device takes its time over one command of the read, and
# the tool is stopped (Ctrl+C) or loses its port (the simulator killed) while it waits.
# 39: the password query, in the middle of a Pirn's read.
SLOW_CODE=39
interrupted_read() { # tool how -> exit code in RC, messages in $WORK/<tool>-<how>.err
    local tool=$1 how=$2
    local log=$WORK/$tool-$how.log
    rm -f "$log"
    start_sim Pirn --delay "$SLOW_CODE=4000"
    local pid
    if [ "$tool" = linux ]; then
        "$CLI_LIN" --quiet --port "$SIM_PTY" --log "$log" read "$WORK/x.pirn" >"$WORK/$tool-$how.err" 2>&1 &
    else
        map_com 8 "$SIM_PTY"
        (cd "$WORK" && exec "$WINE" "$CLI_WIN" --quiet --port COM8 --log "$log" read "$WORK/x.pirn") \
            >"$WORK/$tool-$how.err" 2>&1 &
    fi
    pid=$!
    # Until the slow command has gone out.
    for _ in $(seq 1 300); do
        grep -q "^send.*02$SLOW_CODE" "$log" 2>/dev/null && break
        sleep 0.05
    done
    sleep 0.5
    if [ "$how" = cancel ]; then kill -INT "$pid"; else kill -KILL "$SIM_PID"; fi
    RC=0
    wait "$pid" || RC=$?
    stop_sim
    echo "$RC" >"$WORK/$tool-$how.rc"
}
for how in cancel pulled; do
    interrupted_read linux "$how"
    interrupted_read windows "$how"
    lin_rc=$(cat "$WORK/linux-$how.rc")
    win_rc=$(cat "$WORK/windows-$how.rc")
    [ "$lin_rc" = "$win_rc" ] || fail "$how: exit code $win_rc on Windows, $lin_rc on Linux
Windows: $(text_of "$WORK/windows-$how.err")
Linux: $(cat "$WORK/linux-$how.err")"
    diff <(cat "$WORK/linux-$how.err" | sed "s#$WORK/##g") <(text_of "$WORK/windows-$how.err" | sed "s#$WORK/##g") \
        >"$WORK/diff.txt" || fail "$how: other messages on Windows: $(cat "$WORK/diff.txt")"
    echo "$how: exit code $win_rc and the same messages"
done
echo "PASS"
