#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks that it holds the programs, the manual
# where Help finds it, the desktop entry, the icon, the AppStream metadata, the copyright file,
# the changelog and a manual page per program, that its dependencies came from dpkg-shlibdeps,
# and that lintian finds neither an error nor a warning in it.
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
  ./usr/share/icons/hicolor/scalable/apps/vuzura.svg ./usr/share/metainfo/org.vevuzura.Vuzura.metainfo.xml \
  ./usr/share/doc/vuzura/copyright ./usr/share/doc/vuzura/changelog.Debian.gz \
  ./usr/share/man/man1/vuzura.1.gz ./usr/share/man/man1/vuzura-cli.1.gz ./usr/share/man/man1/vuzura-devsim.1.gz; do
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
# The programs come without their debugging symbols.
for p in vuzura vuzura-cli vuzura-devsim; do
  file -b "$tmp/usr/bin/$p" | grep -q ', stripped' || { echo "$p is not stripped"; status=1; }
done
# The manual pages read as man shows them, each under its program's name.
for p in vuzura vuzura-cli vuzura-devsim; do
  page=$(LC_ALL=C MANWIDTH=80 man -l "$tmp/usr/share/man/man1/$p.1.gz" 2>&1) || { echo "man -l $p.1.gz failed: $page"; status=1; }
  grep -q "^NAME" <<<"$page" && grep -q -- "$p - " <<<"$page" || { echo "the manual page of $p has no NAME line"; status=1; }
done
# The extended description: no line of 80 columns or more, no list separator of the build system.
description=$(dpkg-deb -f "$deb" Description)
if awk 'length >= 80 { bad = 1 } END { exit !bad }' <<<"$description"; then
  echo "description lines of 80 columns or more:"; echo "$description"; status=1
fi
if grep -q '^ *;' <<<"$description"; then
  echo "description lines starting with a semicolon:"; echo "$description"; status=1
fi
# Debian's own check of the package: any error or warning fails. An override goes into the
# package (packaging/lintian-overrides) only with its reason in a comment.
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (scripts/setup.sh installs it with the test tools)"; status=1
elif ! lintian --fail-on error,warning "$deb"; then
  echo "lintian found errors or warnings in $deb"; status=1
fi
[ $status -eq 0 ] && echo "$deb: $(wc -l <<<"$contents") entries, Depends: $depends"
exit $status
