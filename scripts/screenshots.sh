#!/bin/sh
# Screenshots of the program in demo mode (a simulated Pirn door station inside the program),
# taken under a virtual X server. The program grabs its own windows (QWidget::grab) at the steps
# of a screenshot script, so no window manager or input tool is needed.
#
#   scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]      (defaults: build, docs/screenshots)
#
# Writes main-empty.png, main-pirn-info.png and view-log.png, and the parameter pages of the
# Vexa, Tolu and Pirn editors (vexa-parameter-general.png and so on), which the test program
# tst_door_screenshots draws from a project file, and the Garv editor's two list pages
# (garv-input-table.png, garv-name-list.png), which tst_garv_editor draws, and page 1 of a
# commissioning report (report-page.png, made with vuzura-cli and pdftoppm). With
# VUZURA_ROOT_SHOT=1 it also takes a shot of the whole virtual screen with ImageMagick's import
# (desktop.png).
# Needs: xvfb (xvfb-run), imagemagick for the root shot.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/docs/screenshots}
program=$build/bin/vuzura
[ -x "$program" ] || { echo "screenshots: no program at $program; build it first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
marker=$work/root-shot-wanted
root_shot=
if [ "${VUZURA_ROOT_SHOT:-0}" = 1 ]; then
    root_shot="handshake $marker 30"
fi

cat > "$work/steps.txt" <<STEPS
# The empty window, port open and device linked, before the project opens by itself.
hold on
wait-linked 30
wait 600
grab $out/main-empty.png
hold off
# The device opens a Pirn project, which offers to read the device: yes.
answer yes
wait-project 30
wait-idle 60
wait 300
page Information
wait 300
grab $out/main-pirn-info.png
$root_shot
log
wait 500
grab-dialog $out/view-log.png
close-dialog
answer no
quit
STEPS

cat > "$work/run.sh" <<RUN
#!/bin/sh
set -eu
unset QT_QPA_PLATFORM
"$program" --demo Pirn --screenshot-script "$work/steps.txt" &
pid=\$!
if [ -n "$root_shot" ]; then
    tries=0
    while [ ! -e "$marker" ] && kill -0 \$pid 2>/dev/null && [ \$tries -lt 600 ]; do
        sleep 0.1; tries=\$((tries + 1))
    done
    if [ -e "$marker" ]; then
        /usr/bin/import -window root "$out/desktop.png"
        rm -f "$marker"
    fi
fi
wait \$pid
RUN
chmod +x "$work/run.sh"

xvfb-run -a -s "-screen 0 1280x1024x24" "$work/run.sh"

# The door-station editors' parameter pages, one picture per page, and the access frame's pages
# and dialogs.
for shots in tst_door_screenshots tst_access_screenshots tst_compare_cancel_gui_bus; do
    if [ -x "$build/tests/$shots" ]; then
        xvfb-run -a -s "-screen 0 1280x1024x24" \
            env -u QT_QPA_PLATFORM VUZURA_SCREENSHOT_DIR="$out" "$build/tests/$shots" >/dev/null
    else
        echo "screenshots: no $build/tests/$shots; its pictures were not taken" >&2
    fi
done
# The Garv editor's two list pages.
garv_shots=$build/tests/tst_garv_editor
if [ -x "$garv_shots" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        env -u QT_QPA_PLATFORM VUZURA_SCREENSHOT_DIR="$out" "$garv_shots" everyPageIsPictured >/dev/null
else
    echo "screenshots: no $garv_shots; the Garv editor's pages were not taken" >&2
fi
# The switch editor's parameter pages and IP table.
switch_shots=$build/tests/tst_switch_screenshots
if [ -x "$switch_shots" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        env -u QT_QPA_PLATFORM VUZURA_SCREENSHOT_DIR="$out" "$switch_shots" >/dev/null
else
    echo "screenshots: no $switch_shots; the switch editor's pages were not taken" >&2
fi
# The Vexa's "NameList" page with a mixed panel choice and a button selected.
name_list_shot=$build/tests/tst_vexa_name_list_frame
if [ -x "$name_list_shot" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        env -u QT_QPA_PLATFORM VUZURA_SCREENSHOT_DIR="$out" "$name_list_shot" thePageIsPictured >/dev/null
else
    echo "screenshots: no $name_list_shot; the Vexa name-list page was not taken" >&2
fi
# The lift editors' parameter pages and a running trace of a simulated interface.
lift_shots=$build/tests/tst_lift_screenshots_bus
if [ -x "$lift_shots" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        env -u QT_QPA_PLATFORM VUZURA_SCREENSHOT_DIR="$out" "$lift_shots" >/dev/null
else
    echo "screenshots: no $lift_shots; the lift editors' pages were not taken" >&2
fi
# Page 1 of the commissioning report of a simulated Pirn read by the command-line tool.
cli=$build/bin/vuzura-cli
devsim=$build/bin/vuzura-devsim
if [ -x "$cli" ] && [ -x "$devsim" ] && command -v pdftoppm >/dev/null; then
    cat >"$work/station.json" <<'JSON'
{"Common": {"Serial": "2301150042", "ProjectName": "Riverside Court", "DeviceName": "Gate A"},
 "Pirn": {"SystemPass": "12345678", "ManagePass": "87654321", "UnLockPass1": "6071", "UnLockPass2": "6072"}}
JSON
    "$devsim" Pirn --link "$work/bus" --state "$work/station.json" >"$work/devsim.out" 2>&1 &
    sim=$!
    tries=0
    while [ ! -s "$work/devsim.out" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
    "$cli" --port "$work/bus" --quiet read "$work/station.pirn" &&
        "$cli" --port "$work/bus" --quiet report "$work/station.pirn" "$work/report.pdf" --read 2>/dev/null &&
        pdftoppm -f 1 -l 1 -r 80 -png -singlefile "$work/report.pdf" "$out/report-page"
    kill $sim
else
    echo "screenshots: no vuzura-cli, vuzura-devsim or pdftoppm; the report page was not taken" >&2
fi
echo "screenshots written to $out"
