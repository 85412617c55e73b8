#!/usr/bin/env bash
# Installs what is missing, builds, starts the printer-console simulator on 127.0.0.1 and registers
# three example FTP destinations on it with tavelin-cli, then prints the simulator's address book.
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"

"$root/scripts/install-deps.sh"
# Only the two programs it runs: the tests and benchmarks are scripts/test.sh's to build.
"$root/scripts/build.sh" tavelin-cli tavelin-console-sim

work=$(mktemp -d)
sim_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

"$build/tools/console-sim/tavelin-console-sim" --port 0 >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
program_output=("$work/sim.err")
port=$(first_line "$work/sim.out" 5 "$sim_pid") || fail "the simulator did not start"
echo "Printer-console simulator (until this script ends): http://127.0.0.1:$port/web/guest/ko/websys/webArch/mainFrame.cgi"

cat >"$work/items.csv" <<'CSV'
name,host,port,user,pw,pw_confirm
스캔-총무팀,192.0.2.10,21,scanner,s3cret,s3cret
스캔-영업팀,192.0.2.11,2121,scanner,s3cret,s3cret
"Scan, Reception",192.0.2.12,21,anonymous,,
CSV

status=0
TAVELIN_ADMIN_PASSWORD='' "$build/src/cli/tavelin-cli" --printer "127.0.0.1:$port" --admin-id admin \
    --items "$work/items.csv" "$@" || status=$?

echo
echo "Address book on the simulator now:"
"$build/tools/console-sim/tavelin-console-sim" --print-address-book "127.0.0.1:$port"
exit $status
