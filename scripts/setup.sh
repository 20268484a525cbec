#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only the missing ones),
# then configures and builds the project in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

# help2man makes the programs' manual pages from their --help at build time.
packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libpugixml-dev
  fonts-wqy-microhei help2man)
if [ "${VUZURA_WITH_TEST_TOOLS:-0}" = 1 ]; then
  # dpkg-dev, file, lintian and man-db: building and checking the Debian package.
  packages+=(clang libclang-rt-14-dev xvfb xauth x11-apps imagemagick g++-mingw-w64-x86-64
    poppler-utils dpkg-dev file lintian man-db)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${VUZURA_CMAKE_ARGS:-}
cmake --build build -j"$(nproc)"
