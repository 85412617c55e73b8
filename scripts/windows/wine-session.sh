# shellcheck shell=bash
# Sourced by the Windows test scripts (it sources scripts/lib.sh): a throw-away Wine prefix on a
# private Xvfb display, inside a network namespace that has loopback only, all of it ended on exit;
# the work folder is removed after a success and kept (and named) after a failure.
#   wine_find                 sets $wine and $WINESERVER; wine_require fails without them
#   wine_session_start NAME   sets $work (a scratch folder; $TAVELIN_WINE_WORK when the caller made
#                             one), $prefix, WINEPREFIX, DISPLAY; NAME prefixes fail's messages
#   wine_run SECONDS PROGRAM.exe ARGS...   runs a Windows program, ended at the time-out
#   program_output=(FILES)    the output of the program under test, shown by fail (scripts/lib.sh)
#   wine_install_chromium_bridge           the Winelib bridge to Chromium at the Chrome path
#   wine_simulator PROGRAM.exe PORT NAME ARGS...   a printer-console simulator on 127.0.0.1 (see there)
#   wine_processes TEXT, browser_leftovers, expect_no_leftovers WHEN   the prefix's processes
#   wine_step NAME SECONDS COMMAND...      runs one Windows test step (see there)
# Call wine_session_enter_netns "$0" "$@" first thing: it re-runs the script in the namespace.
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

wine_session_enter_netns() {
    if [ -n "${TAVELIN_IN_NETNS:-}" ]; then
        ip link set lo up
        return 0
    fi
    local script=$1
    shift
    local userns=()
    [ "$(id -u)" -eq 0 ] || userns=(-r)
    exec unshare "${userns[@]}" -n env TAVELIN_IN_NETNS=1 bash "$script" "$@"
}

wine_session_end() {
    local status=$?
    [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true
    [ -z "${prefix:-}" ] || wine_end_processes "$prefix"
    if [ -n "${work:-}" ]; then
        if [ -n "${wine_interrupted:-}" ]; then
            [ -n "${TAVELIN_WINE_WORK:-}" ] || rm -rf "$work"
        elif [ "$status" -ne 0 ]; then
            echo "$script_name: the work folder is kept: $work" >&2
        elif [ -z "${TAVELIN_WINE_WORK:-}" ]; then
            rm -rf "$work"
        fi
    fi
    exit "$status"
}

# An interruption (Ctrl+C, SIGTERM) is no failure: the EXIT trap ends what runs and removes the work
# folders, which a failure keeps.
#   wine_interrupt SIGNAL_NUMBER
wine_interrupt() {
    trap - INT TERM
    wine_interrupted=1
    echo "$script_name: interrupted; ending the Wine processes and removing the work folders" >&2
    exit $((128 + $1))
}

# Sets $wine and $WINESERVER (empty when not found). Without Debian's "wine" package there is no
# wineserver on the PATH; wine64 brings its own.
wine_find() {
    wine=
    for candidate in wine64 /usr/lib/wine/wine64 wine; do
        if command -v "$candidate" >/dev/null 2>&1; then wine=$(command -v "$candidate"); break; fi
    done
    WINESERVER=
    for candidate in wineserver /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver; do
        if command -v "$candidate" >/dev/null 2>&1; then WINESERVER=$(command -v "$candidate"); break; fi
    done
}
wine_require() {
    wine_find
    [ -n "$wine" ] || fail "wine64 is not installed (scripts/install-deps.sh installs it)"
    [ -n "$WINESERVER" ] || fail "no wineserver found"
}

wine_session_start() {
    script_name=$1
    wine_require
    command -v Xvfb >/dev/null 2>&1 || fail "Xvfb is not installed (scripts/install-deps.sh installs it)"

    if [ -n "${TAVELIN_WINE_WORK:-}" ]; then
        work=$TAVELIN_WINE_WORK
    else
        work=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-$script_name-XXXXXX")
    fi
    trap wine_session_end EXIT
    trap 'wine_interrupt 2' INT
    trap 'wine_interrupt 15' TERM
    prefix=$work/prefix
    # No Gecko or Mono installer prompts; and no menu shortcuts or file associations in the user's Linux
    # desktop for what a test installs (Wine's menu builder writes them under $HOME).
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEARCH=win64
    export WINESERVER

    # A display of our own: Xvfb picks a free number and writes it to the given descriptor.
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x900x24 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    local display
    display=$(first_line "$work/display" 10 "$xvfb_pid") || fail "Xvfb did not start or report its display"
    export DISPLAY=:$display

    run_logged "$work/wineboot.log" "setting up the Wine prefix (180 s at most)" \
        timeout --kill-after=10 180 "$wine" wineboot --init
    # Wine's own Tahoma for Latin text, as on Windows (otherwise a serif face stands in).
    if [ -d /usr/share/wine/fonts ]; then
        cp /usr/share/wine/fonts/tahoma*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
    fi
}

wine_run() {
    local seconds=$1
    shift
    timeout --kill-after=10 "$seconds" "$wine" "$@"
}

# Builds cross/windows/chromium_bridge.c with winegcc and puts it at the Chrome path of the prefix,
# where the engine finds it: it hands the engine's debugging pipe to Debian's Chromium.
wine_install_chromium_bridge() {
    command -v winegcc >/dev/null 2>&1 || fail "winegcc is not installed (wine64-tools, libwine-dev)"
    local chromium=${TAVELIN_BRIDGE_CHROMIUM:-/usr/bin/chromium}
    [ -x "$chromium" ] || fail "no Chromium at $chromium"
    export TAVELIN_BRIDGE_CHROMIUM=$chromium
    mkdir "$work/bridge"
    run_logged "$work/bridge/build.log" "building the Chromium bridge" \
        winegcc -O1 -Wall -Wextra -Werror -o "$work/bridge/chrome.exe" "$root/cross/windows/chromium_bridge.c" -lshell32
    # Wine loads the ELF file itself from the .exe path (the shell wrapper there fails with error 193).
    local chrome_dir="$prefix/drive_c/Program Files/Google/Chrome/Application"
    mkdir -p "$chrome_dir"
    cp "$work/bridge/chrome.exe.so" "$chrome_dir/chrome.exe"
}

# Starts the simulator PROGRAM.exe on 127.0.0.1:PORT (0: a free one) in the background, with its output
# in NAME.out and NAME.err and a life as long as a step's; sets $sim_pid and $sim_port once it listens.
#   wine_simulator PROGRAM.exe PORT NAME [SIMULATOR ARGS...]
wine_simulator() {
    local program=$1 port=$2 name=$3
    shift 3
    program_output=("$name.out" "$name.err")
    wine_run 900 "$program" --port "$port" "$@" >"$name.out" 2>"$name.err" </dev/null &
    sim_pid=$!
    sim_port=$(first_line "$name.out" 30 "$sim_pid") && [[ $sim_port =~ ^[0-9]+$ ]] ||
        fail "${program##*/} printed no port"
    ss -ltnH "sport = :$sim_port" | grep -F "127.0.0.1:$sim_port" >/dev/null ||
        fail "${program##*/} does not listen on 127.0.0.1:$sim_port"
}

# The given text as a basic regular expression matching just that text.
literal_pattern() { printf '%s' "$1" | sed 's/[][\.*^$]/\\&/g'; }

# Wine processes of this prefix whose command line has the given text, as "PID COMMAND-LINE". One
# pgrep picks the candidates: a look at every process in turn takes seconds on a busy machine, long
# enough for the program looked for to end meanwhile.
wine_processes() {
    local pid exe
    for pid in $(pgrep -f -- "$(literal_pattern "$1")" || true); do
        exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
        [[ ${exe##*/} == wine* ]] || continue # not the time-out wrapper
        grep -qsxzF "WINEPREFIX=$prefix" "/proc/$pid/environ" || continue
        echo "$pid $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | cut -c1-160)"
    done
}
# Processes of this run's browser: Chromium (its profile lies in the prefix's users folder; programs
# installed in the prefix, a simulator among them, do not count) and the bridge.
browser_leftovers() {
    pgrep -af -- "$(literal_pattern "$prefix/drive_c/users/")" | grep -v "^$$ " | cut -c1-170 || true
    wine_processes chrome.exe
}
no_browser_left() { [ -z "$(browser_leftovers)" ]; }
expect_no_leftovers() {
    wait_for 10 "" no_browser_left && return 0
    browser_leftovers >&2
    fail "$1: browser processes are left"
}
# The Windows form of a Unix path, as Wine's Z: drive shows it.
windows_path() {
    local path
    path=$(realpath "$1")
    echo "Z:${path//\//\\}"
}

# This shell and its ancestors: never ended by the clean-up below, which this shell may be part of.
own_process_chain() {
    local pid=$BASHPID stat fields
    echo "$$"
    while [ -n "$pid" ] && [ "$pid" -gt 1 ]; do
        echo "$pid"
        { stat=$(<"/proc/$pid/stat"); } 2>/dev/null || break
        read -ra fields <<<"${stat##*) }" # after the command name, which may hold blanks
        pid=${fields[1]}
    done
}

# The processes a Wine step owns: those of its session, those with its prefix in their environment,
# as their working directory or in an open file, and those holding its output pipe. Matching on the
# prefix's path is proof of ownership: it is a fresh mktemp folder. The processes of SPARED (the
# output filter's session) and this shell's own are left out.
#   step_processes PREFIX [SESSION] [PIPE] [SPARED]
step_processes() {
    local prefix=$1 session=${2:-} pipe=${3:-} spared=${4:-}
    local patterns=(-lname "$prefix" -o -lname "$prefix/*" -o -lname "$prefix (deleted)")
    [ -z "$pipe" ] || patterns+=(-o -lname "$pipe" -o -lname "$pipe (deleted)")
    {
        [ -z "$session" ] || ps -s "$session" -o pid= 2>/dev/null || true
        grep -lsxzF "WINEPREFIX=$prefix" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
        find /proc/[0-9]*/cwd /proc/[0-9]*/fd -maxdepth 1 \( "${patterns[@]}" \) 2>/dev/null | cut -d/ -f3 || true
    } | tr -d ' ' | grep -E '^[0-9]+$' | sort -un | grep -vxF -f <(
        own_process_chain
        [ -z "$spared" ] || ps -s "$spared" -o pid= | tr -d ' '
    ) | living_processes || true
}

# The process ids read from standard input whose process is still running (not a zombie: an
# orphan's exit status may never be collected where nothing reaps orphans).
living_processes() {
    local pid stat
    while read -r pid; do
        { stat=$(<"/proc/$pid/stat"); } 2>/dev/null || continue
        stat=${stat##*) }
        [ "${stat%% *}" = Z ] || echo "$pid"
    done
}

# Ends everything of a Wine step: the prefix's wineserver with all its clients first, then whatever
# else still belongs to the step (an orphaned conhost.exe holding the step's output, say).
#   wine_end_processes PREFIX [SESSION] [PIPE] [SPARED]
wine_end_processes() {
    local prefix=$1 session=${2:-} pipe=${3:-} spared=${4:-} left
    if [ -d "$prefix" ] && [ -n "${WINESERVER:-}" ]; then
        WINEPREFIX=$prefix timeout --kill-after=5 20 "$WINESERVER" -k >/dev/null 2>&1 || true
    fi
    for _ in 1 2 3 4 5; do
        left=$(step_processes "$prefix" "$session" "$pipe" "$spared")
        if [ -z "$left" ]; then
            wine_remove_server_dir "$prefix"
            return 0
        fi
        # shellcheck disable=SC2086
        kill -KILL $left 2>/dev/null || true
        sleep 0.2
    done
    echo "wine: processes of $prefix are still running: $(echo $left)" >&2
}

# The wineserver keeps its socket in a folder under TMPDIR, named in the prefix's file "wineserver", and
# leaves it there when it ends. This prefix's part of it (server-DEVICE-INODE of the prefix folder) is
# removed, and the folder itself when that leaves it empty.
wine_remove_server_dir() {
    local prefix=$1 name dir
    name=$(cat "$prefix/wineserver" 2>/dev/null) || return 0
    [[ $name =~ ^wine-[A-Za-z0-9]{6}$ ]] || return 0
    dir=${TMPDIR:-/tmp}/$name
    rm -rf "$dir/server-$(stat -c %D "$prefix")-$(printf %x "$(stat -c %i "$prefix")")"
    rmdir "$dir" 2>/dev/null || true
}

# What Wine prints on a green run that says nothing about the test: a new prefix set up (on a 64-bit
# only install without the 32-bit rundll32.exe), and Xlib's farewell when a program's display goes away.
# Whole lines, with or without the carriage return of a Windows program's output.
wine_noise='^(wine: configuration in L?"[^"]*" has been updated\.'
wine_noise+='|wine: failed to open L?"C:\\\\windows\\\\syswow64\\\\rundll32\.exe": c0000135'
wine_noise+='|X connection to :[0-9]+ broken \(explicit kill or server shutdown\)\.'
wine_noise+='|XIO: +fatal IO error [0-9]+ \([^)]*\) on X server ":[0-9]+"'
wine_noise+='| +after [0-9]+ requests \([0-9]+ known processed\) with [0-9]+ events remaining\.)'$'\r''?$'

# Runs one Windows test step: COMMAND in a session of its own with a work folder of its own
# ($TAVELIN_WINE_WORK, whose prefix/ is the step's Wine prefix), ended at the time-out, its output
# through a filter that drops Wine's known harmless lines ($wine_noise).
# Whatever the outcome, every process of the step is ended before this returns, so nothing keeps the
# caller's output open. After a failure the work folder is kept and named, with the step's whole
# output in it.
#   wine_step NAME SECONDS COMMAND...
wine_step() {
    local name=$1 seconds=$2
    shift 2
    step_work=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-$name-XXXXXX")
    local pipe=$step_work/output log=$step_work/output.log status=0
    mkfifo "$pipe"
    setsid bash -c 'tee "$1" <"$2" | grep -vE --line-buffered "$3"' filter "$log" "$pipe" "$wine_noise" &
    step_filter=$!
    # Without address-space randomisation: a Wine process now and then fails to start when its
    # loader's fixed ranges collide with a randomised mapping ("Internal error" from CreateProcess, or
    # a program that ends at once without a word).
    TAVELIN_WINE_WORK=$step_work setsid "${no_aslr[@]}" timeout --kill-after=10 "$seconds" "$@" >"$pipe" 2>&1 </dev/null &
    step_session=$!
    wait "$step_session" || status=$?
    wine_end_step
    if [ "$status" -eq 0 ]; then
        rm -rf "$step_work"
    else
        [ "$status" -ne 124 ] && [ "$status" -ne 137 ] ||
            { echo "----- $name timed out after $seconds s; its last 40 lines -----"; tail -n 40 "$log"; } >&2
        echo "$name failed (status $status); its work folder is kept: $step_work (output in output.log)" >&2
    fi
    step_work=
    return "$status"
}

# The end of the running step (also on the caller's exit): its processes, then its output filter,
# which ends by itself once no process holds the pipe.
wine_end_step() {
    [ -n "${step_work:-}" ] || return 0
    wine_end_processes "$step_work/prefix" "$step_session" "$step_work/output" "$step_filter"
    wait_for 5 "" process_ended "$step_filter" || true
    kill -KILL -- "-$step_filter" 2>/dev/null || true
    wait "$step_filter" 2>/dev/null || true
    [ -z "${wine_interrupted:-}" ] || rm -rf "$step_work"
}
