# shellcheck shell=bash
# Sourced by the scripts: strict mode, the checkout's folders and the helpers they share.
#   root, build              the checkout and its build folder (build/ or $TAVELIN_BUILD_DIR)
#   script_name              the messages' prefix: the script's name without .sh
#   as_root COMMAND...       runs COMMAND as root: itself when this is root, else through sudo
#   wait_for SECONDS PID COMMAND...  waits until COMMAND succeeds, while process PID runs (see there)
#   first_line FILE SECONDS [PID]   prints FILE's first whole line once it has one
#   program_output=(FILES)   the output that fail shows
#   fail MESSAGE             prints the last 40 lines of each of $program_output, "NAME: MESSAGE", exits 1
#   run_logged LOG WHAT COMMAND...  runs COMMAND with its output in LOG; fails with its tail
#   end_descendants          sends SIGTERM to every process this script started, theirs included
#   no_aslr                  the words that run a command without address-space randomisation where the
#                            kernel allows it (none elsewhere): "${no_aslr[@]}" COMMAND...
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck disable=SC2034 # for the scripts that source this
build=${TAVELIN_BUILD_DIR:-$root/build}
script_name=$(basename "$0" .sh)
program_output=()

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Runs COMMAND every 0.1 s until it succeeds; returns 1 after SECONDS, or once process PID (unless
# empty) has ended without COMMAND succeeding after it.
#   wait_for SECONDS PID COMMAND...
wait_for() {
    local seconds=$1 pid=$2
    shift 2
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
            "$@"
            return
        fi
        sleep 0.1
    done
    return 1
}
process_ended() { ! kill -0 "$1" 2>/dev/null; }

# Prints FILE's first line without a carriage return once the whole line is there (a number still
# being written is not read half); fails before.
whole_first_line() {
    local line
    IFS= read -r line 2>/dev/null <"$1" && [ -n "${line%$'\r'}" ] && echo "${line%$'\r'}"
}
first_line() { wait_for "$2" "${3:-}" whole_first_line "$1"; }

fail() {
    local file
    for file in "${program_output[@]}"; do
        [ -s "$file" ] || continue
        echo "----- the last 40 lines of $(realpath "$file") -----" >&2
        tail -n 40 "$file" >&2
    done
    echo "$script_name: $*" >&2
    exit 1
}

# Runs COMMAND (no input) with its standard output and error in LOG, so that a success prints
# nothing; a failure shows LOG's last 40 lines and ends the script with "NAME: WHAT failed".
#   run_logged LOG WHAT COMMAND...
run_logged() {
    local log=$1 what=$2
    shift 2
    local program_output=("$log")
    "$@" >"$log" 2>&1 </dev/null || fail "$what failed"
}

# shellcheck disable=SC2034 # for the scripts that source this
no_aslr=()
if command -v setarch >/dev/null 2>&1 && setarch "$(uname -m)" -R true 2>/dev/null; then
    # shellcheck disable=SC2034
    no_aslr=(setarch "$(uname -m)" -R)
fi

# SIGTERM to every descendant of this shell, the deepest first, so that a test program hears of the
# interruption itself and ends what it started (a Ctrl+C reaches only the terminal's process group).
descendants_of() {
    local child
    for child in $(pgrep -P "$1" 2>/dev/null); do
        descendants_of "$child"
        echo "$child"
    done
}
end_descendants() {
    local pids
    pids=$(descendants_of $$)
    [ -z "$pids" ] || kill -TERM $pids 2>/dev/null || true
    for _ in $(seq 100); do
        [ -n "$(pgrep -P $$ 2>/dev/null)" ] || return 0
        sleep 0.1
    done
}
