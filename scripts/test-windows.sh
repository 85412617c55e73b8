#!/usr/bin/env bash
# The Windows tests, under Wine in throw-away prefixes. Called by scripts/test.sh.
#   1. the Windows-only process code (mingw-w64, no Qt) with its tests, against a stand-in browser;
#   2. dist/tavelin-windows-x64.zip built by scripts/build-windows.sh (Qt for Windows is built once
#      into a cache), its programs tested from the zip's own folder;
#   3. whole runs of its tavelin-cli.exe against its simulator, through a bridge to Chromium.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVELIN_WIN_BUILD_DIR:-$root/build-win}

source "$root/scripts/windows/wine-session.sh"
wine_find
wineserver=$WINESERVER
unset WINESERVER
if [ -z "$wine" ]; then
    echo "test-windows: wine64 is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

cmake -S "$root/cross/windows" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" --parallel

prefix=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-wine-XXXXXX")
# What Chromium leaves in its profile on Linux: a dangling link that Wine's Win32 calls cannot see.
fixture=$prefix-unremovable
mkdir "$fixture"
ln -s "$(hostname)-12345" "$fixture/SingletonLock"
echo '{}' >"$fixture/Preferences"
export TAVELIN_WINTEST_UNREMOVABLE_DIR="Z:${fixture//\//\\}"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
[ -z "$wineserver" ] || export WINESERVER=$wineserver
stop_wine() { [ -z "${WINESERVER:-}" ] || "$WINESERVER" -k >/dev/null 2>&1 || true; }
cleanup() {
    stop_wine
    rm -rf "$prefix" "$fixture"
}
trap cleanup EXIT

# The first start in a new prefix sets it up (about 10 s); a hung test ends at the time-out.
# Under a virtual display Wine can open a real console, so the console code page test runs too.
run=(timeout --kill-after=10 300 "$wine" "$build/windows_tests.exe" --gtest_color=no "$@")
status=0
if command -v xvfb-run >/dev/null 2>&1; then
    # Wine's programs complain when the display goes away at the end; that line is noise.
    xvfb-run -a bash -c '"$@"; status=$?; [ -z "${WINESERVER:-}" ] || "$WINESERVER" -k; exit $status' run "${run[@]}" \
        > >(grep -v --line-buffered '^X connection to .* broken') 2>&1 || status=$?
else
    "${run[@]}" || status=$?
fi
if [ "$status" -ne 0 ]; then
    echo "test-windows: the Windows tests failed under Wine (status $status)" >&2
    exit "$status"
fi
cleanup
trap - EXIT

started=$SECONDS
"$root/scripts/build-windows.sh"
echo "test-windows: zip built in $((SECONDS - started)) s"
started=$SECONDS
"$root/scripts/windows/test-zip.sh"
"$root/scripts/windows/test-whole-run.sh"
echo "test-windows: the zip's programs tested under Wine in $((SECONDS - started)) s"
