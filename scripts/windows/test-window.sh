#!/usr/bin/env bash
# The window of dist/tavelin-windows-x64.zip under Wine, with the product's own printer query and run:
# the printer list comes from a stand-in powershell.exe of ours (cross/windows/stand_in_powershell.cpp,
# first on the search path), the run goes through the Chromium bridge to the zip's simulator on
# 127.0.0.1:80, inside a network namespace with loopback only, and the window is driven with real
# input by cross/windows/window_driver.cpp, which also asks Windows whether the window is hung.
#   test-window.sh [ZIP] [CROSS-BUILD-FOLDER] [WINDOWS-BUILD-FOLDER]
# With TAVELIN_WINDOWS_SHOT=FILE.xwd it keeps a capture of the screen with the window after its run.
# shellcheck source=scripts/windows/wine-session.sh
source "$(dirname "$0")/wine-session.sh"
zip=$(realpath "${1:-$root/dist/tavelin-windows-x64.zip}")
cross=$(realpath "${2:-$root/build-win}")
windows_build=$(realpath "${3:-$root/build-windows}")
shot=${TAVELIN_WINDOWS_SHOT:+$(realpath -m "$TAVELIN_WINDOWS_SHOT")}
wine_session_enter_netns "$0" "$@"
wine_session_start windows-window
wine_install_chromium_bridge

unzip -q "$zip" -d "$work/unpacked"
folder=$work/unpacked/Tavelin
cp "$windows_build/cross/windows/window/tavelin-window-without-idle-hook.exe" "$folder/"
mkdir "$work/stand-ins"
cp "$cross/stand_in_powershell.exe" "$work/stand-ins/powershell.exe"
cp "$cross/window_driver.exe" "$work/stand-ins/"
WINEPATH=$(windows_path "$work/stand-ins")
export WINEPATH
cd "$work"
profiles=$(ls -d "$prefix"/drive_c/users/*/AppData/Local | head -n 1)/tavelin
title='Tavelin (다중)'
drive() { wine_run 120 "$work/stand-ins/window_driver.exe" "$@" </dev/null; }
log_lines() { tr -d '\r' <"$1" | sed -E 's/^\[[0-9:]{8}\] //'; }

# Starts PROGRAM (the zip's window unless given) with the stand-in's answers; waits for its first
# log line.
open_window() {
    local answers=$1 program=${2:-tavelin.exe}
    rm -f calls.txt window.out window.err
    program_output=(window.out window.err)
    TAVELIN_POWERSHELL_ANSWERS=$answers TAVELIN_POWERSHELL_CALLS=$(windows_path calls.txt) \
        timeout --kill-after=10 600 "$wine" "$folder/$program" >window.out 2>window.err </dev/null &
    window_pid=$!
    drive wait "$title" 60 || fail "the window did not open"
    wait_for 10 "$window_pid" test -s window.out || fail "the window wrote no log line"
}
close_window() {
    kill -TERM "$window_pid" 2>/dev/null || true
    wait "$window_pid" 2>/dev/null || true
}
admin_password=adm1n-pw

# Client points of the window's 1200x720 layout under Wine (its fonts, Qt's Windows style); a change
# of the layout is a change here.
top_bar_y=22 refresh_x=457 admin_pw_x=766 add_row=(982 56)
name_x=148 first_row_y=108 row_pitch=24
bottom_bar_y=698 headful_x=16 stop_x=1067 run_x=1150
click() { drive click "$title" "$@"; }
click_name() { click "$name_x" $((first_row_y + ($1 - 1) * row_pitch)); }
# Rows for the given names (the window starts with one), the administrator's password, headless.
fill_rows() {
    local row
    for ((row = 2; row <= $#; ++row)); do click "${add_row[@]}"; done
    click "$admin_pw_x" "$top_bar_y"
    drive type "$admin_password"
    for ((row = 1; row <= $#; ++row)); do
        click_name "$row"
        drive type "${!row}"
    done
    click "$headful_x" "$bottom_bar_y"
}
has_line() { log_lines "$1" | grep -xF "$2" >/dev/null; }
# Waits until FILE has a line ending in TEXT (after the line's time stamp).
wait_for_line() {
    wait_for "$3" "" has_line "$1" "$2" || fail "no log line \"$2\" within $3 s"
}
expect_calls() {
    local calls
    calls=$(cat calls.txt 2>/dev/null || true)
    [ "$calls" = "$1" ] || fail "the stand-in powershell.exe was called so: ${calls:-never}"
}

# 1. The printer list: of what the stand-in prints, the addresses are kept, sorted, each once; a failing
# query (exit 1 after an address) gives the fallback; "IP 새로고침" keeps the choice made.
fallback=$(sed -n 's/.*App::fallback_printer_ip = QStringLiteral("\([0-9.]*\)").*/\1/p' "$root/src/app/app.cpp")
[ -n "$fallback" ] || fail "no fallback address found in src/app/app.cpp"
open_window failing
[ "$(log_lines window.out | head -n 1)" = "IP 목록 로드: $fallback" ] ||
    fail "a failing query: the first log line is \"$(head -n 1 window.out)\", not the fallback $fallback"
expect_calls exact
close_window
echo "windows-window: a failing PowerShell query gives the fallback $fallback"

# The zip's simulator on 127.0.0.1:80, the address a printer in the drop-down means.
wine_simulator "$folder/tavelin-console-sim.exe" 80 sim --admin-password "$admin_password" --address-book-delay-ms 8000
open_window ports,moved
wait_for_line window.out "IP 목록 로드: 127.0.0.1, 192.0.2.10, 192.0.2.9" 10
click "$refresh_x" "$top_bar_y"
wait_for_line window.out "IP 목록 로드: 192.0.2.7" 30
expect_calls $'exact\nexact'
echo "windows-window: the drop-down holds 127.0.0.1, 192.0.2.10, 192.0.2.9; \"IP 새로고침\" reloads it (192.0.2.7)"

# 2. A run pressed in the window: three rows, the administrator's password, headless. The address book
# takes 8 s to show each time, and all the while the window must answer Windows: IsHungAppWindow,
# asked every 250 ms, never says hung. A click and typing in a name field during the run are dropped.
names=('Scan-A' '스캔-총무팀' 'Scan C')
fill_rows "${names[@]}"
rm -f watch.stop
drive watch-hung "$title" "$(windows_path watch.stop)" >watch.out &
watcher=$!
started=$SECONDS
click "$run_x" "$bottom_bar_y"
wait_for_line window.out "클릭: 주소록" 60
click_name 1
drive type zz
drive wait 완료 300 || fail "no \"완료\" box after the run"
took=$((SECONDS - started))
touch watch.stop
wait "$watcher" || fail "the hung-window watch failed"
read -r _ polls _ hung < <(tr -d '\r' <watch.out)
[ "$hung" -eq 0 ] || fail "IsHungAppWindow said hung $hung times in $polls polls during the run"
[ "$polls" -ge $((took * 2)) ] || fail "only $polls polls of IsHungAppWindow in $took s"
drive key return gone 완료 10 || fail "the \"완료\" box did not close"
if [ -n "$shot" ]; then
    # Without a window manager nothing repaints where the box was by itself.
    drive repaint "$title"
    sleep 1
    xwd -root -silent >"$shot"
fi

iconv -f UTF-8 -t UTF-8 window.out >/dev/null 2>&1 || fail "the window's standard output is not valid UTF-8"
! grep -qF "$admin_password" window.out window.err || fail "the administrator's password reached the output"
log_lines window.out >run.log
# The printer is still 127.0.0.1, which the reloaded list no longer holds: the choice was kept.
for line in "========== 실행 시작(FTP) ==========" "대상 프린터: 127.0.0.1" "등록 인원: 3명" \
    "✅ 전체 완료 (로그아웃 포함)" "결과: 등록됨 3, 확인 필요 0, 실패 0, 미시도 0"; do
    grep -qxF "$line" run.log || fail "no log line \"$line\""
done
program_output=(book.txt)
wine_run 60 "$folder/tavelin-console-sim.exe" --print-address-book 127.0.0.1:80 </dev/null | tr -d '\r' >book.txt
for name in "${names[@]}"; do
    grep -qF "$name" book.txt || fail "the address book has no \"$name\""
done
program_output=(window.out window.err)
# The field's text, read back through the clipboard.
typed=
for _ in 1 2 3; do
    click_name 1
    sleep 0.3
    drive key ctrl+a key ctrl+c
    sleep 0.3
    typed=$(drive clipboard | tr -d '\r')
    [ "$typed" = "${names[0]}" ] && break
done
[ "$typed" = "${names[0]}" ] || fail "the first name field holds \"$typed\" after the run, not \"${names[0]}\""
expect_no_leftovers "after the window's run"
[ -z "$(ls -A "$profiles" 2>/dev/null)" ] || fail "a profile folder is left"
close_window
echo "windows-window: three rows registered from the window in $took s; \"완료\" box; never hung ($polls polls);" \
    "input during the run dropped; nothing left behind"

# 3. A run stopped with "중지" while row 2 is in progress: row 2 is finished, row 3 not tried, the run
# signs out and says so in a "중지" box.
stop_names=('Stop-1' 'Stop-2' 'Stop-3')
open_window loopback
fill_rows "${stop_names[@]}"
click "$run_x" "$bottom_bar_y"
rows_named() { [ "$(log_lines window.out | grep -cxF '✅ 이름(필수) 입력 OK')" -ge "$1" ]; }
wait_for 60 "$window_pid" rows_named 2 && ! rows_named 3 || fail "row 2 of the run to be stopped never started"
click "$stop_x" "$bottom_bar_y"
drive wait 중지 300 || fail "no \"중지\" box after the stopped run"
log_lines window.out >stopped.log
for line in "중지 요청: 현재 항목을 마친 뒤 로그아웃합니다." "⏹ 중지됨 (로그아웃 포함)" \
    "결과: 등록됨 2, 확인 필요 0, 실패 0, 미시도 1"; do
    grep -qxF "$line" stopped.log || fail "the stopped run wrote no log line \"$line\""
done
wine_run 60 "$folder/tavelin-console-sim.exe" --print-address-book 127.0.0.1:80 </dev/null | tr -d '\r' >book.txt
grep -qF Stop-2 book.txt && ! grep -qF Stop-3 book.txt || fail "after the stop the address book holds: $(cat book.txt)"
drive key return gone 중지 10 || fail "the \"중지\" box did not close"
expect_no_leftovers "after the stopped run"
[ -z "$(ls -A "$profiles" 2>/dev/null)" ] || fail "the stopped run left a profile folder"
close_window
echo "windows-window: \"중지\" during row 2: rows 1-2 registered, row 3 not tried, signed out; nothing left behind"

# 4. The same check can fail: the window without the engine's idle hook, one row, the same 8-s address
# book. IsHungAppWindow must say hung during the run.
open_window loopback tavelin-window-without-idle-hook.exe
fill_rows 'Idle-1'
rm -f watch.stop
drive watch-hung "$title" "$(windows_path watch.stop)" >watch.out &
watcher=$!
click "$run_x" "$bottom_bar_y"
drive wait 완료 300 || fail "no \"완료\" box after the run without the idle hook"
touch watch.stop
wait "$watcher" || fail "the hung-window watch failed"
read -r _ polls _ hung < <(tr -d '\r' <watch.out)
[ "$hung" -gt 0 ] || fail "without the idle hook IsHungAppWindow never said hung ($polls polls): the check cannot fail"
drive key return gone 완료 10 || fail "the \"완료\" box did not close"
expect_no_leftovers "after the run without the idle hook"
close_window
echo "windows-window: without the idle hook the same run is reported hung ($hung of $polls polls)"
