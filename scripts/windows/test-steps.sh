#!/usr/bin/env bash
# Tests the Windows step runner of wine-session.sh without Wine: a step's planted leftovers are ended
# and the step returns, with its output read through a pipe, within 10 s; a failed or timed-out step
# keeps its work folder and names it; Wine's known harmless lines are dropped from the output and
# nothing else; the wineserver's folder of the step's prefix goes with the step.
# shellcheck source=scripts/windows/wine-session.sh
source "$(dirname "$0")/wine-session.sh"
WINESERVER=
script_name=windows-steps
tests=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-steps-XXXXXX")
cleanup() {
    local pid
    for pid in $(cat "$tests"/*.pid 2>/dev/null); do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$tests"
}
trap cleanup EXIT

# Each case: name, time-out, expected status, the step's commands. $P is the file the planted process
# writes its process id to; $TAVELIN_WINE_WORK/prefix is the step's prefix.
cases=(
    # A leftover in a session of its own, parent gone, holding the step's output: a success.
    'holds-output|60|0|setsid sleep 120 & echo $! >"$P"; echo step done'
    # A leftover with the step's prefix in its environment and nothing else: a failure.
    'holds-prefix|60|3|mkdir "$TAVELIN_WINE_WORK/prefix"; WINEPREFIX=$TAVELIN_WINE_WORK/prefix setsid sleep 120 >/dev/null 2>&1 </dev/null & echo $! >"$P"; exit 3'
    # A step past its time-out whose child holds the output.
    'times-out|2|124|sleep 120 & echo $! >"$P"; echo waiting; wait'
)
for case_line in "${cases[@]}"; do
    IFS='|' read -r name seconds expected commands <<<"$case_line"
    export P=$tests/$name.pid
    started=$SECONDS
    status=0
    (wine_step "$name" "$seconds" bash -c "$commands") 2>&1 | timeout 60 cat >"$tests/$name.out" || status=$?
    took=$((SECONDS - started - (expected == 124 ? seconds : 0)))
    pid=$(cat "$P" 2>/dev/null || true)
    [ -n "$pid" ] || fail "$name: the step planted no process"
    [ -z "$(echo "$pid" | living_processes)" ] || fail "$name: the planted process $pid is still running"
    [ "$took" -le 10 ] || fail "$name: the step took $took s to return"
    [ "$status" -eq "$expected" ] || { cat "$tests/$name.out" >&2; fail "$name: status $status, not $expected"; }
    kept=$(sed -n 's/.*its work folder is kept: \([^ ]*\) .*/\1/p' "$tests/$name.out")
    if [ "$expected" -eq 0 ]; then
        [ -z "$kept" ] || fail "$name: a passing step kept its work folder"
        grep -qx 'step done' "$tests/$name.out" || fail "$name: the step's output did not come through"
    else
        [ -n "$kept" ] && [ -d "$kept" ] || { cat "$tests/$name.out" >&2; fail "$name: no kept work folder named"; }
        rm -rf "$kept"
    fi
done
[ "$(grep -c 'its last 40 lines' "$tests/times-out.out")" -eq 1 ] || fail "times-out: its output was not shown"

# Wine's start-up and display lines (some with a Windows program's CR) go; errors and look-alikes stay.
noise=(
    'wine: configuration in L"/tmp/tavelin-x/prefix" has been updated.'
    'wine: failed to open L"C:\\windows\\syswow64\\rundll32.exe": c0000135'$'\r'
    'X connection to :3 broken (explicit kill or server shutdown).'
    'XIO:  fatal IO error 11 (Resource temporarily unavailable) on X server ":3"'
    '      after 190 requests (182 known processed) with 0 events remaining.'$'\r'
)
kept=(
    'wine: failed to open L"C:\\windows\\system32\\tavelin.exe": c0000135'
    'wine: configuration in L"/tmp/x" has been updated. Then it failed.'
    '0024:err:module:import_dll Library Qt6Core.dll not found'
    'test output'
)
(wine_step noise 60 printf '%s\n' "${noise[@]}" "${kept[@]}") 2>&1 | timeout 60 cat >"$tests/noise.out"
[ "$(cat "$tests/noise.out")" = "$(printf '%s\n' "${kept[@]}")" ] ||
    { cat -A "$tests/noise.out" >&2; fail "noise: the filter did not drop exactly Wine's known lines"; }

# A prefix's wineserver folder under TMPDIR (named in the prefix, server-DEVICE-INODE inside) is removed
# with the step; another prefix's is not.
mkdir "$tests/tmp"
(
    export TMPDIR=$tests/tmp
    wine_step server-folder 60 bash -c 'prefix=$TAVELIN_WINE_WORK/prefix
        mkdir "$prefix"
        printf wine-Ab12Cd >"$prefix/wineserver"
        mkdir -p "$TMPDIR/wine-Ab12Cd/server-$(stat -c %D "$prefix")-$(printf %x "$(stat -c %i "$prefix")")"
        mkdir -p "$TMPDIR/wine-Ef34Gh/server-fe00-1"' >/dev/null
)
[ ! -e "$tests/tmp/wine-Ab12Cd" ] || fail "server-folder: the step's wineserver folder is left"
[ -d "$tests/tmp/wine-Ef34Gh/server-fe00-1" ] || fail "server-folder: another prefix's wineserver folder was removed"
echo "windows-steps: planted leftovers ended, steps returned within 10 s, failed steps kept their folders;" \
    "Wine's known lines dropped, nothing else; the step's wineserver folder removed"
