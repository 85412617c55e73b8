# Sourced by the Windows test scripts: a throw-away Wine prefix on a private Xvfb display, inside a
# network namespace that has loopback only, all of it ended and removed on exit.
#   wine_find                 sets $wine and $WINESERVER
#   wine_session_start NAME   sets $work (a scratch folder), $prefix, WINEPREFIX, DISPLAY
#   wine_run SECONDS PROGRAM.exe ARGS...   runs a Windows program, ended at the time-out
#   fail MESSAGE              prints "NAME: MESSAGE" and exits 1
# Call wine_session_enter_netns "$0" "$@" first thing: it re-runs the script in the namespace.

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

fail() {
    echo "$session_name: $*" >&2
    exit 1
}

wine_session_end() {
    local status=$?
    [ -z "${WINESERVER:-}" ] || [ -z "${WINEPREFIX:-}" ] || timeout 20 "$WINESERVER" -k >/dev/null 2>&1 || true
    [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true
    [ -z "${work:-}" ] || rm -rf "$work"
    exit "$status"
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

wine_session_start() {
    session_name=$1
    wine_find
    [ -n "$wine" ] || fail "wine64 is not installed (scripts/install-deps.sh installs it)"
    [ -n "$WINESERVER" ] || fail "no wineserver found"
    command -v Xvfb >/dev/null 2>&1 || fail "Xvfb is not installed (scripts/install-deps.sh installs it)"

    work=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-$session_name-XXXXXX")
    trap wine_session_end EXIT
    trap 'exit 130' INT TERM
    prefix=$work/prefix
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64 WINESERVER

    # A display of our own: Xvfb picks a free number and writes it to the given descriptor.
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x900x24 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    local display=
    for _ in $(seq 100); do
        display=$(head -n 1 "$work/display" 2>/dev/null || true)
        [ -n "$display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start"
        sleep 0.1
    done
    [ -n "$display" ] || fail "Xvfb did not report its display"
    export DISPLAY=:$display

    timeout --kill-after=10 180 "$wine" wineboot --init >"$work/wineboot.log" 2>&1 ||
        { cat "$work/wineboot.log" >&2; fail "setting up the Wine prefix failed or timed out"; }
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

# The Windows form of a Unix path, as Wine's Z: drive shows it.
windows_path() {
    local path
    path=$(realpath "$1")
    echo "Z:${path//\//\\}"
}
