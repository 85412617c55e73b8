#!/usr/bin/env bash
# The Windows tests, under Wine in throw-away prefixes. Called by scripts/test.sh.
#   0. the step runner's own clean-up (no Wine needed);
#   1. the Windows-only process code (mingw-w64, no Qt) with its tests, against a stand-in browser;
#   2. dist/tavelin-windows-x64.zip and .msi built by scripts/build-windows.sh (Qt for Windows is built
#      once into a cache), the zip's programs tested from the zip's own folder;
#   3. the MSI installed, whole runs of its installed tavelin-cli.exe against its simulator, through a
#      bridge to Chromium (a kill, a run, Ctrl+C in its terminal, two printers), its removal and an
#      upgrade from a lower version;
#   4. the window's printer list from a stand-in PowerShell, and runs pressed in the window.
# Each Wine step runs in a session of its own and has all its processes ended before the next
# starts, whether it passed, failed or timed out (scripts/windows/wine-session.sh).
# shellcheck source=scripts/windows/wine-session.sh
source "$(dirname "$0")/windows/wine-session.sh"
cross_build=${TAVELIN_WIN_BUILD_DIR:-$root/build-win}
windows=$root/scripts/windows
wine_require
trap wine_end_step EXIT
trap 'wine_interrupt 2' INT
trap 'wine_interrupt 15' TERM

"$windows/test-steps.sh"

cmake -S "$root/cross/windows" -B "$cross_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$cross_build" --parallel
# The first start in a new prefix sets it up (about 10 s); a hung test ends at the time-out.
wine_step windows-process-code 420 "$windows/test-process-code.sh" "$cross_build" "$@"

started=$SECONDS
"$root/scripts/build-windows.sh"
echo "test-windows: zip and MSI built in $((SECONDS - started)) s"
started=$SECONDS
wine_step windows-zip 420 "$windows/test-zip.sh"
wine_step windows-run 900 "$windows/test-whole-run.sh" "$root/dist/tavelin-windows-x64.zip" \
    "$root/dist/tavelin-windows-x64.msi" "$cross_build"
wine_step windows-window 900 "$windows/test-window.sh" "$root/dist/tavelin-windows-x64.zip" "$cross_build" \
    "${TAVELIN_WIN_APP_BUILD_DIR:-$root/build-windows}"
echo "test-windows: the zip's and the MSI's programs tested under Wine in $((SECONDS - started)) s"
