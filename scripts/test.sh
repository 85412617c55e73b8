#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: what CI runs. Smaller tiers:
#   scripts/test.sh --quick     build and ctest only
#   scripts/test.sh --native    that, then the engine's tests under ThreadSanitizer
#   scripts/test.sh --windows   the Windows steps only (scripts/test-windows.sh)
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"

tier=${1:-all}
case "$tier" in
all | --quick | --native | --windows) ;;
*)
    echo "usage: scripts/test.sh [--quick | --native | --windows]" >&2
    exit 2
    ;;
esac

# Measured on 2 cores; cold is a first run (empty build folders, no Qt for Windows in the cache).
# Cold: a whole run pinned to 2 of the 15 cores while the other 13 ran at load average 30-75 (so a
# quiet machine is faster) took 68.8 min: build 15, ctest 8.3, the 60-char TMPDIR rerun 1,
# ThreadSanitizer 8, Windows 36 (Qt for Windows ~24, the tests under Wine ~4.5). The test programs'
# cheaper build since then cuts the build's CPU time by 28 % and the ThreadSanitizer build's by 14 %
# (clean folders, the same 2 cores), which gives the build and ThreadSanitizer figures below.
echo "test.sh: the phases that follow, with their time on 2 cores (cold / warm):"
if [ "$tier" != --windows ]; then
    echo "  build (scripts/build.sh)          ~11 min / seconds"
    echo "  ctest                             ~8.5 min / ~8.5 min"
    echo "  whole-run faults, 60-char TMPDIR  ~1 min / ~1 min"
fi
if [ "$tier" = all ] || [ "$tier" = --native ]; then
    echo "  ThreadSanitizer (test-tsan.sh)    ~7 min / ~1 min; cold is mostly its own build"
fi
if [ "$tier" = all ] || [ "$tier" = --windows ]; then
    echo "  Windows steps (test-windows.sh)   ~36 min / ~7 min; cold, its Windows product step"
    echo "                                    (zip and MSI of build-windows.sh) first builds Qt for"
    echo "                                    Windows: ~24 min, once, into ~/.cache/tavelin"
fi
[ "$tier" != all ] || echo "  in all                            ~64 min / ~17.5 min"

"$root/scripts/install-deps.sh"
if [ "$tier" = --windows ]; then
    exec "$root/scripts/test-windows.sh"
fi
"$root/scripts/build.sh"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
# Test harnesses give each scenario a private TMPDIR with a long path: the whole runs' fault cases
# once more under one of 60 characters.
long_tmp_base=$(mktemp -d /tmp/tavelin-long-tmpdir-XXXXXX)
trap 'rm -rf "$long_tmp_base"' EXIT
long_tmp=$long_tmp_base/$(printf '%*s' $((59 - ${#long_tmp_base})) '' | tr ' ' d)
mkdir -p "$long_tmp"
TMPDIR=$long_tmp QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} ctest --test-dir "$build" --output-on-failure \
    --parallel "$(nproc)" --timeout 600 -L e2e -R 'Variation|Fail|Wrong|Unreachable|Problems'
rm -rf "$long_tmp_base"
trap - EXIT
[ "$tier" != --quick ] || exit 0
"$root/scripts/test-tsan.sh"
[ "$tier" != --native ] || exit 0
"$root/scripts/test-windows.sh"
