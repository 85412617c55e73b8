#!/usr/bin/env bash
# Builds Qt 6 Core, Gui and Widgets for x86_64-w64-mingw32 from Debian's qt6-base source package,
# the same version as the host's Qt (whose moc, rcc and uic serve the cross build), into
# $1 (the install prefix). Called by scripts/build-windows.sh when its cache has no such Qt.
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../lib.sh"
# shellcheck source=scripts/windows/deb-src.sh
source "$root/scripts/windows/deb-src.sh"
prefix=$1
version=$2
toolchain=$3
jobs=${TAVELIN_JOBS:-$(nproc)}

work=$(mktemp -d "$(dirname "$prefix")/qt-build-XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
ensure_deb_src
started=$SECONDS
run_logged "$work/source.log" "'apt-get source qt6-base=$version'" \
    env -C "$work" apt-get source --only-source "qt6-base=$version"
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
echo "qt-for-mingw: source unpacked in $((SECONDS - started)) s"

# Only what the programs use; the features switched off either need libraries mingw-w64 lacks
# (wintab, zstd, ICU) or are not compiled without direct2d in this Qt version (DirectWrite 3).
mkdir "$work/build"
cd "$work/build"
started=$SECONDS
run_logged "$work/configure.log" "Qt's configure" \
    "$src/configure" -prefix "$prefix" -release -shared -xplatform win32-g++ -qt-host-path /usr \
    -nomake examples -nomake tests -nomake benchmarks -no-opengl -no-dbus -no-icu \
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent \
    -no-feature-xml -no-feature-testlib -no-feature-tabletevent -no-feature-vulkan \
    -no-feature-direct2d -no-feature-directwrite3 -no-feature-androiddeployqt -no-feature-zstd \
    -qt-zlib -qt-pcre -qt-harfbuzz -qt-libpng -no-libjpeg -no-freetype -no-fontconfig \
    -cmake-generator Ninja -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
echo "qt-for-mingw: configured in $((SECONDS - started)) s"
started=$SECONDS
# Qt's own headers draw about a thousand harmless -Wattributes warnings, which would bury a failure's
# cause at the log's end: its first errors are shown instead.
ninja -j "$jobs" >"$work/build.log" 2>&1 || {
    grep -B 5 -A 20 -m 3 'error' "$work/build.log" | tail -n 60 >&2
    fail "building Qt failed"
}
echo "qt-for-mingw: built in $((SECONDS - started)) s ($jobs jobs)"
run_logged "$work/install.log" "installing Qt" ninja install
