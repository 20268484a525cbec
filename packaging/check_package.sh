#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks that it holds the programs, the manual
# where Help finds it, the desktop entry, the icon and the AppStream metadata, and that its
# dependencies came from dpkg-shlibdeps.
set -euo pipefail
build=${1:?build directory}
cd "$build"
rm -f package/vuzura_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
shopt -s nullglob
debs=(package/vuzura_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one package/vuzura_*.deb, found ${#debs[@]}"; exit 1; }
deb=${debs[0]}
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
status=0
for f in ./usr/bin/vuzura ./usr/bin/vuzura-cli ./usr/bin/vuzura-devsim \
  ./usr/share/doc/vuzura/VEVuzura.pdf ./usr/share/applications/vuzura.desktop \
  ./usr/share/icons/hicolor/scalable/apps/vuzura.svg ./usr/share/metainfo/org.vevuzura.Vuzura.metainfo.xml; do
  grep -qx -- "$f" <<<"$contents" || { echo "missing in $deb: $f"; status=1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6widgets6 libpugixml qt6-qpa-plugins; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib: $depends"; status=1; }
done
[ "$(dpkg-deb -f "$deb" Package)" = vuzura ] || { echo "wrong package name"; status=1; }
# The icon is an SVG picture and the programs are executables, not stray files.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp"
file -b "$tmp/usr/share/icons/hicolor/scalable/apps/vuzura.svg" | grep -qi svg || { echo "icon is no SVG"; status=1; }
file -b "$tmp/usr/bin/vuzura-cli" | grep -q ELF || { echo "vuzura-cli is no executable"; status=1; }
grep -qx "Exec=vuzura" "$tmp/usr/share/applications/vuzura.desktop" || { echo "desktop entry runs no vuzura"; status=1; }
[ $status -eq 0 ] && echo "$deb: $(wc -l <<<"$contents") entries, Depends: $depends"
exit $status
