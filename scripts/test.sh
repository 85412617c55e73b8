#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: what CI runs. Smaller tiers:
#   scripts/test.sh --unit      build, then the tests that need no browser (ctest -L unit)
#   scripts/test.sh --quick     build and every ctest test (unit, browser, e2e, slow)
#   scripts/test.sh --native    that, then the engine's tests under ThreadSanitizer
#   scripts/test.sh --windows   the Windows steps only (scripts/test-windows.sh)
# At its end it prints the phases it ran with their measured times.
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"

tier=${1:-all}
case "$tier" in
all | --unit | --quick | --native | --windows) ;;
*)
    echo "usage: scripts/test.sh [--unit | --quick | --native | --windows]" >&2
    exit 2
    ;;
esac

phases=()
phase_started=$SECONDS
# Runs one phase and notes its time: phase NAME COMMAND...
phase() {
    local name=$1 started=$SECONDS
    shift
    "$@"
    phases+=("$(printf '  %-34s %d min %02d s' "$name" $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)))")
}
print_phases() {
    [ ${#phases[@]} -gt 0 ] || return 0
    echo "test.sh: the phases it ran, with their times:"
    printf '%s\n' "${phases[@]}"
    printf '  %-34s %d min %02d s\n' "in all" $(((SECONDS - phase_started) / 60)) $(((SECONDS - phase_started) % 60))
}

# An interruption says so and ends what the tests started (a test program hit by the same Ctrl+C
# ends its own processes and removes its folders), rather than leaving it to run on or fail.
interrupted() {
    trap - INT TERM EXIT
    echo "test.sh: interrupted; ending the tests' processes" >&2
    end_descendants
    [ -z "${long_tmp_base:-}" ] || rm -rf "$long_tmp_base"
    exit $((128 + $1))
}
trap 'interrupted 2' INT
trap 'interrupted 15' TERM
trap 'rm -rf "${long_tmp_base:-}"; print_phases' EXIT

# ctest over the build folder with the window's tests offscreen: run_ctest [CTEST ARGS...]
run_ctest() {
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} ctest --test-dir "$build" --output-on-failure \
        --parallel "$(nproc)" --timeout 600 "$@"
}

# Test harnesses give each scenario a private TMPDIR with a long path: the whole runs' fault cases
# once more under one of 60 characters.
long_tmpdir_rerun() {
    long_tmp_base=$(mktemp -d /tmp/tavelin-long-tmpdir-XXXXXX)
    local long_tmp
    long_tmp=$long_tmp_base/$(printf '%*s' $((59 - ${#long_tmp_base})) '' | tr ' ' d)
    mkdir -p "$long_tmp"
    TMPDIR=$long_tmp run_ctest -L e2e -R 'Variation|Fail|Wrong|Unreachable|Problems'
    rm -rf "$long_tmp_base"
    long_tmp_base=
}

phase "install-deps" "$root/scripts/install-deps.sh"
if [ "$tier" = --windows ]; then
    phase "Windows steps (test-windows.sh)" "$root/scripts/test-windows.sh"
    exit 0
fi
phase "style (check-style.sh)" "$root/scripts/check-style.sh"
phase "build (scripts/build.sh)" "$root/scripts/build.sh"
if [ "$tier" = --unit ]; then
    phase "ctest -L unit" run_ctest -L unit
    exit 0
fi
phase "ctest" run_ctest
phase "whole-run faults, 60-char TMPDIR" long_tmpdir_rerun
[ "$tier" != --quick ] || exit 0
phase "ThreadSanitizer (test-tsan.sh)" "$root/scripts/test-tsan.sh"
[ "$tier" != --native ] || exit 0
phase "Windows steps (test-windows.sh)" "$root/scripts/test-windows.sh"
