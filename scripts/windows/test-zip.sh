#!/usr/bin/env bash
# Tests the programs of dist/tavelin-windows-x64.zip under Wine, from the zip's own folder unpacked
# to a temporary place: the window, tavelin-cli's help, the simulator and a run without a browser.
# With TAVELIN_WINDOWS_SHOT=FILE.xwd it also keeps a capture of the screen with the window.
# shellcheck source=scripts/windows/wine-session.sh
source "$(dirname "$0")/wine-session.sh"
zip=$(realpath "${1:-$root/dist/tavelin-windows-x64.zip}")
shot=${TAVELIN_WINDOWS_SHOT:+$(realpath -m "$TAVELIN_WINDOWS_SHOT")}
wine_session_enter_netns "$0" "$@"
wine_session_start windows-zip

unzip -q "$zip" -d "$work/unpacked"
[ "$(ls "$work/unpacked")" = Tavelin ] || fail "the zip does not hold one folder Tavelin/"
folder=$work/unpacked/Tavelin
for program in tavelin.exe tavelin-cli.exe tavelin-console-sim.exe; do
    [ -f "$folder/$program" ] || fail "the zip has no Tavelin/$program"
done
cd "$work"
utf8() { iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1 || fail "$2 is not valid UTF-8"; }

# The window: its title, its first log line on standard output and (on request) a capture.
# (timeout itself in the background, so that a TERM to it ends just this program.)
program_output=(window.out window.err)
timeout --kill-after=10 120 "$wine" "$folder/tavelin.exe" >window.out 2>window.err </dev/null &
window_pid=$!
window_shown() { xwininfo -root -tree 2>/dev/null | grep -F '"Tavelin (다중)"' >/dev/null && [ -s window.out ]; }
wait_for 60 "$window_pid" window_shown || fail "the window \"Tavelin (다중)\" did not open"
first_line=$(head -n 1 window.out | tr -d '\r')
[[ $first_line =~ ^\[[0-9]{2}:[0-9]{2}:[0-9]{2}\]\ IP\ 목록\ 로드:\  ]] ||
    fail "the window's first log line is \"$first_line\", not \"[hh:mm:ss] IP 목록 로드: ...\""
utf8 window.out "the window's standard output"
if [ -n "$shot" ]; then
    sleep 2 # the first paint after mapping
    xwd -root -silent >"$shot"
fi
kill -TERM "$window_pid"
wait "$window_pid" 2>/dev/null || true
echo "windows-zip: the window opened as \"Tavelin (다중)\": $first_line"

# Help with no terminal attached: Korean UTF-8 on standard output within 10 s, no box waiting for a
# click.
program_output=(help.out help.err)
status=0
started=$(date +%s%N)
wine_run 10 "$folder/tavelin-cli.exe" --help >help.out 2>help.err </dev/null || status=$?
took_ms=$((($(date +%s%N) - started) / 1000000))
[ "$status" -eq 0 ] || fail "tavelin-cli.exe --help ended with $status (124: still running after 10 s)"
utf8 help.out "tavelin-cli.exe --help"
grep -q '프린터 주소록' help.out || fail "tavelin-cli.exe --help did not print its Korean description"
echo "windows-zip: tavelin-cli.exe --help exited 0 in $took_ms ms with Korean UTF-8 help"

# The simulator on 127.0.0.1 serves the console's start page.
wine_simulator "$folder/tavelin-console-sim.exe" 0 sim
port=$sim_port
exec 5<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /web/guest/ko/websys/webArch/mainFrame.cgi HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&5
timeout 10 cat <&5 >page.http || true
exec 5<&-
head -n 1 page.http | grep -q '^HTTP/1.[01] 200' || fail "the simulator's start page: $(head -n 1 page.http)"
echo "windows-zip: tavelin-console-sim.exe serves its start page on 127.0.0.1:$port"

# A run with no browser in the prefix ends with the message that says so, exit status 1.
program_output=(run.out run.err)
printf 'name,host,port,user,pw,pw_confirm\r\n스캔-총무팀,192.0.2.10,21,scanner,s3cret,s3cret\r\n' >items.csv
status=0
TAVELIN_ADMIN_PASSWORD='' wine_run 60 "$folder/tavelin-cli.exe" --printer "127.0.0.1:$port" --admin-id admin \
    --items "$(windows_path items.csv)" >run.out 2>run.err </dev/null || status=$?
cat run.out run.err >run.all
utf8 run.all "tavelin-cli.exe's output"
grep -q '이 PC에서 Edge 또는 Chrome을 찾지 못했습니다.' run.all || fail "no browser-not-found message"
[ "$status" -eq 1 ] || fail "tavelin-cli.exe without a browser ended with $status, not 1"
echo "windows-zip: tavelin-cli.exe without a browser: \"이 PC에서 Edge 또는 Chrome을 찾지 못했습니다.\", exit 1"
