#!/usr/bin/env bash
# Builds the Debian package into build-package/ (an optimised build installed under /usr,
# with Debian's hardening flags) and checks it; the .deb is left in build-package/.
#   sudo apt install ./build-package/ovax-media-player_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

BUILD=${OVAX_PACKAGE_BUILD:-build-package}

# The flags Debian builds its own packages with, less the debug information: the package
# is stripped anyway, and leaving it out saves a good part of the compile time.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
strip_debug() { local out=() f; for f in $1; do [ "$f" = -g ] || out+=("$f"); done; echo "${out[*]}"; }
# CMake does not read CPPFLAGS; the preprocessor flags (_FORTIFY_SOURCE) go with the others.
export CFLAGS="$(strip_debug "$CPPFLAGS $CFLAGS")"
export CXXFLAGS="$(strip_debug "$CPPFLAGS $CXXFLAGS")"

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DOVAX_TESTS=OFF -DOVAX_BENCH=OFF
fi
. scripts/jobs.sh
cmake --build "$BUILD" -j"$JOBS"
rm -f "$BUILD"/ovax-media-player_*.deb
(cd "$BUILD" && cpack -G DEB)

./scripts/check_package.sh "$BUILD"/ovax-media-player_*.deb
