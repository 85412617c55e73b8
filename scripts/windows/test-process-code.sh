#!/usr/bin/env bash
# The Windows-only process code's tests (cross/windows, built by scripts/test-windows.sh) under Wine,
# against the stand-in browser. On a virtual display Wine can open a real terminal, so the terminal
# code page test runs too.
#   test-process-code.sh BUILD-FOLDER [GTEST ARGS...]
# shellcheck source=scripts/windows/wine-session.sh
source "$(dirname "$0")/wine-session.sh"
cross=$(realpath "$1")
shift
wine_session_enter_netns "$0" "$cross" "$@"
wine_session_start windows-process-code

# What Chromium leaves in its profile on Linux: a dangling link that Wine's Win32 calls cannot see.
fixture=$work/unremovable
mkdir "$fixture"
ln -s "$(hostname)-12345" "$fixture/SingletonLock"
echo '{}' >"$fixture/Preferences"
export TAVELIN_WINTEST_UNREMOVABLE_DIR="Z:${fixture//\//\\}"

# The output streams through to the caller, and a copy is kept for the failure report.
program_output=("$work/windows_tests.out")
status=0
wine_run 300 "$cross/windows_tests.exe" --gtest_color=no "$@" </dev/null 2>&1 | tee "$work/windows_tests.out" ||
    status=$?
[ "$status" -eq 0 ] || fail "the Windows tests failed under Wine (status $status; 124: timed out)"
