#!/bin/bash
# Builds Qt for Windows (MinGW-w64, 64-bit) and pugixml from Debian's own
# source packages into a cache folder outside the checkout, once per version.
#
#   scripts/windows/build_qt.sh            build what is missing, print the prefix
#   VUZURA_WIN_CACHE=DIR                    cache folder (default ~/.cache/vuzura)
#   VUZURA_WIN_JOBS=N                       parallel compiles (default 2)
#
# apt fetches the sources and checks their signatures and sums; nothing comes
# from anywhere else. The Qt build takes about 42 CPU-minutes; a second run
# finds the finished prefix and returns at once.
set -euo pipefail

QT_VERSION=6.4.2
CACHE=${VUZURA_WIN_CACHE:-$HOME/.cache/vuzura}
JOBS=${VUZURA_WIN_JOBS:-2}
QT_PREFIX=$CACHE/qt-$QT_VERSION-mingw64
PUGI_PREFIX=$CACHE/pugixml-mingw64
SRC=$CACHE/src
HERE=$(cd "$(dirname "$0")" && pwd)

log() { echo "build_qt: $*" >&2; }

need_packages() {
    local missing=()
    for p in "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        log "installing ${missing[*]}"
        local sudo=
        [ "$(id -u)" -eq 0 ] || sudo=sudo
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
    fi
}

need_packages g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 cmake ninja-build \
    qt6-base-dev qt6-base-dev-tools dpkg-dev wine64 nsis xvfb xauth

# The Debian source packages, through a private apt folder: a deb-src entry
# for the mirror this machine already uses, signatures checked by apt.
fetch_sources() {
    local apt=$SRC/apt
    mkdir -p "$apt/lists/partial" "$apt/sources"
    local uri suites keyring
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    [ -n "$uri" ] || uri=$(awk '/^deb .*debian/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
    [ -n "$uri" ] || uri=http://deb.debian.org/debian
    suites=$(. /etc/os-release && echo "$VERSION_CODENAME")
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    cat >"$apt/sources/debian-src.sources" <<SRCS
Types: deb-src
URIs: $uri
Suites: $suites
Components: main
Signed-By: $keyring
SRCS
    local opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/sources"
        -o "Dir::State::Lists=$apt/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
    log "apt update (deb-src, private folder)"
    apt-get "${opts[@]}" update -qq >&2
    (cd "$SRC" && apt-get "${opts[@]}" source --download-only qt6-base pugixml >&2)
}

unpack() { # package dir-glob
    local d
    d=$(ls -d "$SRC"/$2 2>/dev/null | head -1 || true)
    if [ -z "$d" ]; then
        local dsc
        dsc=$(ls "$SRC"/$1_*.dsc | head -1)
        (cd "$SRC" && dpkg-source --no-check -x "$(basename "$dsc")" >&2)
        d=$(ls -d "$SRC"/$2 | head -1)
    fi
    echo "$d"
}

mkdir -p "$SRC"
if [ ! -f "$QT_PREFIX/.complete" ] || [ ! -f "$PUGI_PREFIX/.complete" ]; then
    if ! ls "$SRC"/qt6-base_"$QT_VERSION"*.dsc >/dev/null 2>&1 || ! ls "$SRC"/pugixml_*.dsc >/dev/null 2>&1; then
        fetch_sources
    fi
fi

TOOLCHAIN=$HERE/../../cmake/mingw-w64.cmake

if [ ! -f "$PUGI_PREFIX/.complete" ]; then
    d=$(unpack pugixml 'pugixml-[0-9]*')
    log "building pugixml from $d"
    rm -rf "$SRC/build-pugixml"
    cmake -S "$d" -B "$SRC/build-pugixml" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PUGI_PREFIX" \
        -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF >&2
    cmake --build "$SRC/build-pugixml" -j"$JOBS" >&2
    cmake --install "$SRC/build-pugixml" >&2
    touch "$PUGI_PREFIX/.complete"
fi

if [ ! -f "$QT_PREFIX/.complete" ]; then
    d=$(unpack qt6-base "qt6-base-$QT_VERSION*")
    log "building Qt $QT_VERSION for Windows from $d (about 42 CPU-minutes)"
    build=$SRC/build-qtbase
    mkdir -p "$build"
    # A failed or interrupted run resumes: configure only when never done, or done with other
    # options than these (the stamp holds the options the build folder was configured with).
    options_stamp=$(sed -n '/^    if \[ ! -f "\$build\/build.ninja" \]/,/^    fi$/p' "$0" | sha256sum | cut -c1-16)
    if [ ! -f "$build/build.ninja" ] || [ "$(cat "$build/.vuzura-options" 2>/dev/null)" != "$options_stamp" ]; then
        (cd "$build" && "$d/configure" -prefix "$QT_PREFIX" -release -shared \
            -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- \
            -qt-host-path /usr -nomake examples -nomake tests \
            -no-opengl -no-dbus -no-icu -qt-zlib -qt-pcre -qt-libpng \
            -qt-harfbuzz -qt-freetype -- \
            -DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc-posix \
            -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix \
            -DCMAKE_RC_COMPILER=x86_64-w64-mingw32-windres \
            -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=AMD64 \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DCMAKE_FIND_ROOT_PATH=/usr/x86_64-w64-mingw32 \
            -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
            -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
            -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
            -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY \
            -DFEATURE_tabletevent=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
            -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF \
            -DFEATURE_system_zlib=OFF \
            -DFEATURE_testlib=ON -DFEATURE_printsupport=ON -DFEATURE_widgets=ON \
            -DFEATURE_gui=ON -DFEATURE_direct2d=OFF -DFEATURE_directwrite=OFF -DFEATURE_directwrite3=OFF \
            -DFEATURE_jpeg=OFF -DFEATURE_xml=OFF >&2)
        echo "$options_stamp" >"$build/.vuzura-options"
    fi
    # Fonts come from GDI: Qt 6.4.2 links its DirectWrite font engine only together with Direct2D,
    # which the program does not use, while PrintSupport and the platform plugin still call the
    # engine when DirectWrite is on.
    # Everything the configuration above leaves on is what the program loads
    # (Core, Gui, Widgets, PrintSupport, Test, the qwindows platform plugin,
    # the vista style) and a few small helpers they link.
    cmake --build "$build" --parallel "$JOBS" >&2
    cmake --install "$build" >&2
    touch "$QT_PREFIX/.complete"
fi

echo "$QT_PREFIX"
