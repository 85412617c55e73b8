#!/usr/bin/env bash
# Cross-builds the three programs for 64-bit Windows with mingw-w64 and packs one folder Tavelin/ with
# the programs, the Qt DLLs and plugins they load, the compiler's runtime, Qt's Korean translation and
# the Korean guide (docs/ko/사용설명서.md as 사용설명서.html), which runs on a PC without Qt, twice:
# dist/tavelin-windows-x64.zip and the installer dist/tavelin-windows-x64.msi (scripts/windows/make-msi.sh).
# Qt for Windows is built once from Debian's own qt6-base source and kept, like the target's
# cpp-httplib, in a cache outside the checkout ($TAVELIN_CACHE_DIR, else ~/.cache/tavelin).
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
windows_build=${TAVELIN_WIN_APP_BUILD_DIR:-$root/build-windows}
cache=${TAVELIN_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tavelin}
zip=$root/dist/tavelin-windows-x64.zip
msi=$root/dist/tavelin-windows-x64.msi
guide=$root/docs/ko/사용설명서.md
toolchain=$root/cmake/mingw-w64-x86_64.cmake
target=x86_64-w64-mingw32

"$root/scripts/install-deps.sh"
# shellcheck source=scripts/windows/deb-src.sh
source "$root/scripts/windows/deb-src.sh"
mkdir -p "$cache"
elapsed() { echo "build-windows: $1 in $((SECONDS - $2)) s"; }

# The host's moc, rcc and uic serve the cross build, so the target Qt is the same source version.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt=$cache/qt-$qt_version-$target
if [ ! -f "$qt/.complete" ]; then
    echo "build-windows: building Qt $qt_version for $target into $qt (once; 15-25 min on 2 cores)"
    started=$SECONDS
    rm -rf "$qt"
    mkdir -p "$qt"
    # Qt keeps the toolchain it was configured with; a copy outlives this checkout.
    cp "$toolchain" "$qt/mingw-w64-x86_64.cmake"
    "$root/scripts/windows/qt-for-mingw.sh" "$qt" "$qt_version" "$qt/mingw-w64-x86_64.cmake"
    touch "$qt/.complete"
    elapsed "Qt built" "$started"
fi

# Debian's libcpp-httplib-dev is a header over a Linux library; its source has the header-only
# httplib.h, which is all the simulator needs on Windows (with Winsock).
httplib_version=$(dpkg-query -W -f='${Version}' libcpp-httplib-dev)
httplib=$cache/cpp-httplib-$httplib_version-$target
if [ ! -f "$httplib/.complete" ]; then
    ensure_deb_src
    rm -rf "$httplib"
    mkdir -p "$httplib/include" "$httplib/lib/pkgconfig"
    source_dir=$(mktemp -d "$cache/cpp-httplib-source-XXXXXX")
    trap 'rm -rf "$source_dir"' EXIT
    run_logged "$source_dir/source.log" "'apt-get source cpp-httplib=$httplib_version'" \
        env -C "$source_dir" apt-get source --only-source "cpp-httplib=$httplib_version"
    cp "$source_dir"/cpp-httplib-*/httplib.h "$httplib/include/"
    rm -rf "$source_dir"
    trap - EXIT
    cat >"$httplib/lib/pkgconfig/cpp-httplib.pc" <<PC
prefix=$httplib
includedir=\${prefix}/include

Name: cpp-httplib
Description: A C++ header-only HTTP library, for $target
Version: ${httplib_version%%+*}
Cflags: -I\${includedir}
Libs: -lws2_32
PC
    touch "$httplib/.complete"
fi

started=$SECONDS
run_logged "$windows_build.configure.log" "configuring the Windows build" \
    cmake -S "$root" -B "$windows_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$httplib" -DTAVELIN_BUILD_TESTS=OFF -DTAVELIN_BUILD_BENCH=OFF \
    -DTAVELIN_BUILD_WINE_TEST_PROGRAMS=ON
rm -f "$windows_build.configure.log"
cmake --build "$windows_build" --parallel "${TAVELIN_JOBS:-$(nproc)}"
elapsed "programs built" "$started"

stage=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-zip-XXXXXX")
trap 'rm -rf "$stage"' EXIT
trap 'exit 130' INT TERM
run_logged "$stage/install.log" "installing the Windows folder" \
    cmake --install "$windows_build" --prefix "$stage/Tavelin" --strip
rm "$stage/install.log"
if [ -f "$guide" ]; then
    "$root/scripts/build-guide.sh" "$stage/Tavelin" >/dev/null
else
    echo "build-windows: no guide at ${guide#"$root/"}: the packages are made without one"
fi
mkdir -p "$(dirname "$zip")"
rm -f "$zip" "$msi"
(cd "$stage" && zip -q -r -9 "$zip" Tavelin)
echo "build-windows: $zip ($(du -k "$zip" | cut -f1) KiB; unpacked $(du -sk "$stage/Tavelin" | cut -f1) KiB)"
# The version is CMake's project version, as the programs show it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_build/CMakeCache.txt")
"$root/scripts/windows/make-msi.sh" "$stage/Tavelin" "$version" "$msi"
echo "build-windows: $msi ($(du -k "$msi" | cut -f1) KiB; version $version)"
