# shellcheck shell=bash
# Sourced after scripts/lib.sh: ensure_deb_src adds Debian's source packages to apt where no deb-src
# line exists.
ensure_deb_src() {
    local sources=/etc/apt/sources.list.d/debian.sources
    if grep -qs '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
        grep -qsi '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources; then
        return 0
    fi
    if [ -f "$sources" ]; then
        # The same URIs, Suites and Components as each binary stanza, as a second stanza.
        { echo; awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[ \t]*deb[ \t]*(\n|$)/ { sub(/Types:[ \t]*deb/, "Types: deb-src"); print }' \
            "$sources"; } | as_root tee -a "$sources" >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list | as_root tee -a /etc/apt/sources.list >/dev/null
    else
        echo "deb-src: no Debian apt source found to add source packages to" >&2
        return 1
    fi
    as_root apt-get update >/dev/null
}
