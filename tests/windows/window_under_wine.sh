#!/bin/bash
# The Windows window under Wine on a virtual X server: it opens COM5 (a Linux simulator's
# pseudo-terminal), links to the Pirn door station, opens its project and reads it (Upload), all
# through the window, driven by a screenshot script; the last step takes the picture for the
# README (docs/screenshots/windows-upload.png, or SHOT).
#
#   window_under_wine.sh [SHOT]
set -euo pipefail
. "$(dirname "$0")/wine_common.sh"
SHOT=${1:-$ROOT/docs/screenshots/windows-upload.png}
[ -f "$WIN_BIN/vuzura.exe" ] || fail "no $WIN_BIN/vuzura.exe"
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (apt-get install xvfb)"

new_prefix
start_sim Pirn
map_com 5 "$SIM_PTY"
cat >"$WORK/steps.txt" <<STEPS
hold on
wait-linked 60
hold off
# The linked device opens a Pirn project, which offers to read the device: yes.
answer yes
wait-project 60
wait-idle 120
wait 500
grab $WORK/window.png
answer no
quit
STEPS
rc=0
display_ready
(cd "$WORK" && timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$WINE" "$WIN_BIN/vuzura.exe" --port COM5 \
    --screenshot-script "$WORK/steps.txt") >"$WORK/window.out" 2>&1 || rc=$?
stop_sim
out=$(tr -d '\r' <"$WORK/window.out")
[ "$rc" -eq 0 ] || fail "the window ended with exit code $rc: $out"
[ -s "$WORK/window.png" ] || fail "no picture of the window: $out"
# The program's boxes (a here-string: grep -q ending early must not fail the pipe).
boxes=$(grep '^\[box\]' <<<"$out" || true)
grep -q '^\[box\] Upload success!$' <<<"$boxes" || fail "the window did not report the upload's success: $out"
grep -qi 'fail' <<<"$boxes" && fail "the window reported a failure: $boxes"
mkdir -p "$(dirname "$SHOT")"
cp "$WORK/window.png" "$SHOT"
echo "PASS: linked, read the device, picture in $SHOT"
