#!/usr/bin/env bash
# The MSI of scripts/build-windows.sh installed under Wine, and whole runs of the tavelin-cli.exe it
# installed against the simulator it installed, on 127.0.0.1. Wine has no Windows browser:
# cross/windows/chromium_bridge.c, built with winegcc and placed at the Chrome path, takes the engine's
# two pipe handles and hands the pipe to Debian's Chromium. Everything runs in a network namespace
# with loopback only.
#   0. msiexec /i into this fresh prefix: the zip's files, the Start-menu shortcuts, one install listing
#      with CMake's project version; the installed tavelin-cli.exe's --version and --help;
#   1. a run whose tavelin-cli.exe is killed mid-run: no browser process left;
#   2. two items, headless: the address book, the log lines, no process or profile folder left
#      (the killed run's included: the run's start sweeps it);
#   3. Ctrl+C in tavelin-cli.exe's terminal mid-run: the run stops, signs out, exit status 130;
#   4. two printers at once (--jobs 2), each its own simulator and bridged Chromium;
#   5. msiexec /x leaves nothing; upgrades: from a lower version one listing is left, the lower version
#      over it is refused, a rebuild of the same version takes its place; removed again, the registry
#      holds nothing of the product.
#   test-whole-run.sh [ZIP] [MSI] [CROSS-BUILD-FOLDER]
# shellcheck source=scripts/windows/wine-session.sh
source "$(dirname "$0")/wine-session.sh"
zip=$(realpath "${1:-$root/dist/tavelin-windows-x64.zip}")
msi=$(realpath "${2:-$root/dist/tavelin-windows-x64.msi}")
cross=$(realpath "${3:-$root/build-win}")
wine_session_enter_netns "$0" "$@"
wine_session_start windows-run
# shellcheck source=scripts/windows/installer-checks.sh
source "$root/scripts/windows/installer-checks.sh"

wine_install_chromium_bridge

unzip -q "$zip" -d "$work/unpacked"
cd "$work"

# 0. The package as IT pushes it, silently. What it must never hold: registry values or start-up
# hooks of its own, a service, a program run while installing, a change of the PATH.
package_started=$(date +%s%N)
version=$(sed -nE 's/^project\(Tavelin VERSION ([0-9]+\.[0-9]+\.[0-9]+) .*/\1/p' "$root/CMakeLists.txt")
[ "$(package_property "$msi" ProductVersion)" = "$version" ] ||
    fail "the package's version is \"$(package_property "$msi" ProductVersion)\", not the project's $version"
[ "$(package_property "$msi" ALLUSERS)" = 1 ] || fail "the package does not install per machine"
# The packages of section 5, made meanwhile: Wine's server ends when no program has run for a few
# seconds, and the next program then waits about 10 s for it to start anew.
lower=0.0.1
[ "$(printf '%s\n' "$lower" "$version" | sort -V | head -n 1)" = "$lower" ] && [ "$lower" != "$version" ] ||
    fail "the project's version $version is not above the test's lower version $lower"
{
    "$root/scripts/windows/make-msi.sh" "$work/unpacked/Tavelin" "$lower" lower.msi &&
        "$root/scripts/windows/make-msi.sh" "$work/unpacked/Tavelin" "$version" rebuild.msi
} >packages.log 2>&1 </dev/null &
packages_made=$!
for table in Registry ServiceInstall ServiceControl CustomAction Environment; do
    [ "$(package_rows "$msi" "$table")" -eq 0 ] || fail "the package has rows in its $table table"
done
! msiinfo export "$msi" Shortcut | tail -n +4 | cut -f2 | grep -qvx MenuFolder ||
    fail "the package has a shortcut outside its Start-menu folder"
msiexec_timed 120 /i "$(windows_path "$msi")" /qn
install_ms=$took_ms
expect_installed "$version" "$work/unpacked/Tavelin"
folder=$installed
program_output=(version.out version.err)
wine_run 20 "$folder/tavelin-cli.exe" --version </dev/null >version.out 2>version.err || fail "--version ended with $?"
[ "$(tr -d '\r' <version.out)" = "tavelin-cli $version" ] ||
    fail "the installed tavelin-cli.exe --version printed \"$(cat version.out)\""
program_output=(help.out help.err)
wine_run 20 "$folder/tavelin-cli.exe" --help </dev/null >help.out 2>help.err || fail "--help ended with $?"
grep -q '프린터 주소록' help.out || fail "the installed tavelin-cli.exe --help did not print its Korean description"
package_ms=$((($(date +%s%N) - package_started) / 1000000))
echo "windows-run: the MSI ($(du -k "$msi" | cut -f1) KiB) installed in $install_ms ms:" \
    "$(install_listings | cut -d' ' -f2-), the zip's files, the Start-menu shortcuts; tavelin-cli $version"
profiles=$(ls -d "$prefix"/drive_c/users/*/AppData/Local | head -n 1)/tavelin

wine_simulator "$folder/tavelin-console-sim.exe" 0 sim
port=$sim_port
simulators=("$sim_pid")

cli() {
    TAVELIN_ADMIN_PASSWORD=$admin_password wine_run 300 "$folder/tavelin-cli.exe" --printer "127.0.0.1:$port" \
        --admin-id admin --items "$(windows_path "$1")" </dev/null
}
admin_password=

# 1. tavelin-cli.exe killed mid-run, signed in: the job object ends the bridge, the bridge's
# watchdog ends Chromium's process group. The profile folder stays for the next run's sweep.
printf '%s\r\n' 'name,host,port,user,pw,pw_confirm' 'A,192.0.2.20,21,u,,' 'B,192.0.2.21,21,u,,' 'C,192.0.2.22,21,u,,' \
    >three.csv
program_output=(killed.out killed.err)
cli three.csv >killed.out 2>killed.err &
runner=$!
wait_for 120 "$runner" grep -qsF '로그인 제출' killed.out || fail "the run to be killed did not sign in"
[ -n "$(browser_leftovers)" ] || fail "no browser process to see ended"
# The program may end between the look-up and the kill: the outcome then decides.
killed=
for program in $(wine_processes tavelin-cli.exe | cut -d' ' -f1); do
    kill -KILL "$program" 2>/dev/null && killed=1
done
status=0
wait "$runner" 2>/dev/null || status=$?
if [ -n "$killed" ]; then
    expect_no_leftovers "after tavelin-cli.exe was killed"
    [ -n "$(ls -A "$profiles" 2>/dev/null)" ] || fail "the killed run left no profile folder for the sweep to find"
    echo "windows-run: tavelin-cli.exe killed mid-run: no browser process left"
else
    [ "$status" -eq 0 ] || fail "the run to be killed ended by itself with status $status"
    expect_no_leftovers "after the run to be killed"
    echo "windows-run: tavelin-cli.exe ended its run before the kill; nothing left behind"
fi

# 2. Two items, headless; its start sweeps the killed run's profile folder.
printf '%s\r\n' 'name,host,port,user,pw,pw_confirm' '스캔-총무팀,192.0.2.10,21,scanner,s3cret!,s3cret!' \
    '"Scan, Reception",192.0.2.11,2121,anonymous,,' >two.csv
program_output=(two.out two.err)
started=$SECONDS
status=0
cli two.csv >two.out 2>two.err || status=$?
took=$((SECONDS - started))
tr -d '\r' <two.out >two.log
[ "$status" -eq 0 ] || fail "the two-item run ended with $status"
grep -qE '^\[[0-9:]{8}\] ========== 실행 시작\(FTP\) ==========$' <(head -n 1 two.log) || fail "first line: $(head -n 1 two.log)"
grep -qE '^\[[0-9:]{8}\] ✅ 전체 완료 \(로그아웃 포함\)$' <(tail -n 2 two.log | head -n 1) ||
    fail "second last line: $(tail -n 2 two.log | head -n 1)"
grep -qE '^\[[0-9:]{8}\] 결과: 등록됨 2, 확인 필요 0, 실패 0, 미시도 0$' <(tail -n 1 two.log) || fail "last line: $(tail -n 1 two.log)"
grep -qF '시스템 브라우저 사용: chrome (C:\Program Files\Google\Chrome\Application\chrome.exe)' two.log ||
    fail "the run did not name the browser at the Chrome path"
! grep -qF 's3cret!' two.log two.err || fail "a password reached the output"
program_output=(book.txt)
wine_run 60 "$folder/tavelin-console-sim.exe" --print-address-book "127.0.0.1:$port" </dev/null | tr -d '\r' >book.txt
for name in '스캔-총무팀' 'Scan, Reception'; do
    grep -qF "$name" book.txt || fail "the address book has no \"$name\""
done
expect_no_leftovers "after the two-item run"
[ -z "$(ls -A "$profiles" 2>/dev/null)" ] || { ls -la "$profiles" >&2; fail "a profile folder is left"; }
echo "windows-run: two items registered by tavelin-cli.exe under Wine in $took s; nothing left behind"

# 3. Ctrl+C pressed in tavelin-cli.exe's terminal once it has signed in: terminal_interrupt.exe starts it
# on a terminal of its own and, when asked, raises CTRL_C_EVENT there (GenerateConsoleCtrlEvent). The
# run stops before its next item, signs out and ends with 130.
program_output=(stopped.out stopped.err interrupt.err)
rm -f interrupt.now
TAVELIN_ADMIN_PASSWORD=$admin_password wine_run 300 "$cross/terminal_interrupt.exe" "$(windows_path .)\interrupt.now" \
    "$(windows_path .)\stopped.out" "$(windows_path .)\stopped.err" "$(windows_path "$folder/tavelin-cli.exe")" \
    --printer "127.0.0.1:$port" --admin-id admin --items "$(windows_path three.csv)" </dev/null >/dev/null 2>interrupt.err &
runner=$!
wait_for 120 "$runner" grep -qsF '로그인 제출' stopped.out || fail "the run to be stopped did not sign in"
touch interrupt.now
status=0
wait "$runner" || status=$?
grep -qx 'ctrl+c sent' <(tr -d '\r' <interrupt.err) || fail "Ctrl+C was not raised in tavelin-cli.exe's terminal"
tr -d '\r' <stopped.out | sed -E 's/^\[[0-9:]{8}\] //' >stopped.log
[ "$status" -eq 130 ] || fail "after Ctrl+C tavelin-cli.exe ended with $status, not 130"
for line in '중지 요청: 현재 항목을 마친 뒤 로그아웃합니다.' '⏹ 중지됨 (로그아웃 포함)'; do
    grep -qxF "$line" stopped.log || fail "after Ctrl+C no log line \"$line\""
done
grep -qE '^결과: 등록됨 [0-2], 확인 필요 0, 실패 0, 미시도 [1-3]$' stopped.log ||
    fail "after Ctrl+C the result line is \"$(grep '^결과' stopped.log)\""
expect_no_leftovers "after the stopped run"
[ -z "$(ls -A "$profiles" 2>/dev/null)" ] || fail "the stopped run left a profile folder"
echo "windows-run: Ctrl+C in tavelin-cli.exe's terminal stopped the run: $(grep '^결과' stopped.log), exit 130"

# 4. Two printers at once (--jobs 2): two simulators, two bridged Chromiums side by side, every line
# named after its printer, the summary per printer.
wine_simulator "$folder/tavelin-console-sim.exe" 0 sim2
port2=$sim_port
simulators+=("$sim_pid")
program_output=(jobs.out jobs.err)
status=0
TAVELIN_ADMIN_PASSWORD=$admin_password wine_run 300 "$folder/tavelin-cli.exe" --printer "127.0.0.1:$port" \
    --printer "127.0.0.1:$port2" --jobs 2 --admin-id admin --items "$(windows_path two.csv)" </dev/null \
    >jobs.out 2>jobs.err || status=$?
tr -d '\r' <jobs.out | sed -E 's/^\[[0-9:]{8}\] //' >jobs.log
[ "$status" -eq 0 ] || fail "the run over two printers with --jobs 2 ended with $status"
for printer in "127.0.0.1:$port" "127.0.0.1:$port2"; do
    grep -qxF "$printer: 완료 — 등록됨 2, 확인 필요 0, 실패 0, 미시도 0" jobs.log ||
        fail "--jobs 2: no summary line for $printer"
    grep -qxF "$printer: 클릭: 사용자 추가" jobs.log || fail "--jobs 2: no line named after $printer"
done
wine_run 60 "$folder/tavelin-console-sim.exe" --print-address-book "127.0.0.1:$port2" </dev/null | tr -d '\r' >book2.txt
grep -qF 'Scan, Reception' book2.txt || fail "--jobs 2: the second printer's address book lacks the items"
expect_no_leftovers "after the run with --jobs 2"
[ -z "$(ls -A "$profiles" 2>/dev/null)" ] || fail "the run with --jobs 2 left a profile folder"
echo "windows-run: tavelin-cli.exe --jobs 2 registered on two printers at once; nothing left behind"

# 5. Removal and upgrades. The simulators run from the installed folder: they end first, as a
# program in use would keep Windows from removing its file. Then packages from the same files
# (make-msi.sh): one of a lower version, this one over it (a major upgrade in place, one listing left),
# the lower one again (refused), and a rebuild of this version, which has a product code of its own
# (it replaces this one rather than standing beside it).
no_simulator_left() { [ -z "$(wine_processes tavelin-console-sim.exe)" ]; }
package_started=$(date +%s%N)
# shellcheck disable=SC2046 # the process ids
kill -TERM $(wine_processes tavelin-console-sim.exe | cut -d' ' -f1) 2>/dev/null || true
wait_for 20 "" no_simulator_left || fail "the simulators did not end"
wait "${simulators[@]}" 2>/dev/null || true
msiexec_timed 120 /x "$(windows_path "$msi")" /qn
remove_ms=$took_ms
expect_removed "after msiexec /x"
echo "windows-run: msiexec /x removed the product in $remove_ms ms: no file, folder, shortcut or listing left"
program_output=(packages.log)
wait "$packages_made" || fail "the test's packages were not made"
msiexec_timed 120 /i "$(windows_path lower.msi)" /qn
expect_installed "$lower" "$work/unpacked/Tavelin"
msiexec_timed 120 /i "$(windows_path "$msi")" /qn
upgrade_ms=$took_ms
expect_installed "$version" "$work/unpacked/Tavelin"
status=0
wine_run 120 msiexec /i "$(windows_path lower.msi)" /qn </dev/null >/dev/null 2>&1 || status=$?
# 1603, the installation failed; a Unix exit status keeps its low 8 bits.
[ "$status" -eq $((1603 % 256)) ] || fail "installing $lower over $version ended with $status, not 1603 % 256 (refused)"
expect_installed "$version" "$work/unpacked/Tavelin"
msiexec_timed 120 /i "$(windows_path rebuild.msi)" /qn
expect_installed "$version" "$work/unpacked/Tavelin"
msiexec_timed 120 /x "$(windows_path rebuild.msi)" /qn
expect_removed "after the upgrades and msiexec /x"
# Wine writes its registry to the prefix's files when its server ends.
timeout --kill-after=5 20 "$WINESERVER" -k || true
codes=("$(packed_guid "$(package_property "$msi" UpgradeCode)")")
for package in "$msi" lower.msi rebuild.msi; do
    codes+=("$(packed_guid "$(package_property "$package" ProductCode)")")
done
left=$(grep -ioaF -e Tavelin "${codes[@]/#/-e}" "$prefix"/*.reg | sort -u || true)
[ -z "$left" ] || fail "the registry still holds $left"
package_ms=$((package_ms + ($(date +%s%N) - package_started) / 1000000))
echo "windows-run: upgraded from $lower to $version in $upgrade_ms ms (one listing), $lower refused over it, a" \
    "rebuild of $version in its place; after msiexec /x the registry holds nothing of the three"
echo "windows-run: the package's checks took $package_ms ms in all"
