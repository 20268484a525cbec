#!/bin/bash
# The Windows installer under Wine: a silent install (/S) into a private prefix puts the programs,
# the Qt DLLs and plugins, the manual, the Start-menu shortcuts, the file associations and the
# uninstaller in place; the installed vuzura-cli.exe answers --version and the installed window
# starts; the uninstaller (/S) removes all of it again.
#
#   installer_under_wine.sh SETUP.exe
set -euo pipefail
. "$(dirname "$0")/wine_common.sh"
SETUP=${1:?the installer to test}
[ -f "$SETUP" ] || fail "no $SETUP"
new_prefix

reg_query() { "$WINE" reg query "$@" 2>/dev/null | tr -d '\r'; }

wine_run "$SETUP" /S >"$WORK/setup.out" 2>&1 || fail "the installer failed: $(cat "$WORK/setup.out")"
dir="$WINEPREFIX/drive_c/Program Files/VE-Vuzura"
for f in vuzura.exe vuzura-cli.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll VEVuzura.pdf Uninstall.exe \
    platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll; do
    [ -f "$dir/$f" ] || fail "not installed: $f"
done
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VE-Vuzura"
[ -f "$menu/VE-Vuzura.lnk" ] || fail "no Start-menu shortcut in $menu"
for ext in .vexa .tolu .pirn .garv .dal .da2 .kla; do
    reg_query "HKLM\\Software\\Classes\\$ext" /ve | grep -q "VEVuzura.Project$ext" ||
        fail "$ext is not associated"
done
reg_query 'HKLM\Software\Classes\VEVuzura.Project.pirn\shell\open\command' /ve | grep -q 'vuzura.exe' ||
    fail "no open command for .pirn"
reg_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VE-Vuzura' /v DisplayVersion |
    grep -q "$(sed -n 's/^project(VEVuzura VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")" ||
    fail "no uninstall entry with the version"
echo "installed: programs, DLLs, plugins, manual, shortcuts, associations, uninstall entry"

version=$(wine_run "$dir/vuzura-cli.exe" --version 2>&1 | tr -d "\r" || true)
grep -q '^vuzura-cli [0-9]' <<<"$version" || fail "the installed vuzura-cli.exe --version said: $version"
echo "installed vuzura-cli.exe --version: $version"

# The window starts (on a virtual X server) and shows itself, from the installed folder alone.
display_ready
shown=$(cd "$WORK" && VUZURA_REPORT_SHOWN=1 timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" "$WINE" "$dir/vuzura.exe" 2>&1 |
    tr -d '\r' || true)
grep -q 'main window shown' <<<"$shown" || fail "the installed window did not start: $shown"
echo "installed window: shown"

# A project file opens in the window through its association: the registered open command, run
# as the shell runs it with the file in place of %1.
cp "$ROOT/tests/fuzz/corpus/fuzz_project_files/Pirn.pirn" "$WORK/Tower.pirn"
command=$(reg_query 'HKLM\Software\Classes\VEVuzura.Project.pirn\shell\open\command' /ve |
    sed -n 's/^ *(Default) *REG_SZ *//p')
exe=$(echo "$command" | sed -n 's/^"\([^"]*\)" "%1"$/\1/p')
[ -n "$exe" ] || fail "the open command is not \"program\" \"%1\": $command"
display_ready
opened=$(cd "$WORK" && VUZURA_REPORT_SHOWN=1 timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" "$WINE" "$exe" 'Z:'"${WORK//\//\\}"'\Tower.pirn' 2>&1 |
    tr -d '\r' || true)
grep -q 'main window shown: VE-Vuzura - .*Tower.pirn' <<<"$opened" ||
    fail "a double-clicked project did not open: $opened"
echo "installed window: opens a project through its association"

# The uninstaller copies itself away and runs from there: wait for every Wine process to end.
wine_run "$dir/Uninstall.exe" /S >"$WORK/uninstall.out" 2>&1 || fail "the uninstaller failed"
for _ in $(seq 1 300); do
    { [ -e "$dir" ] || [ -e "$menu" ]; } || break
    sleep 0.2
done
[ ! -e "$dir" ] || fail "left after uninstalling: $(find "$dir")"
[ ! -e "$menu" ] || fail "the Start-menu folder is left"
reg_query 'HKLM\Software\Classes\.pirn' /ve | grep -q VEVuzura && fail ".pirn is still associated"
reg_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VE-Vuzura' >/dev/null &&
    fail "the uninstall entry is left"
echo "PASS: installed and uninstalled silently"
