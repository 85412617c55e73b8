# shellcheck shell=bash
# Sourced by scripts/windows/test-whole-run.sh, after wine_session_start: the checks of the MSI of
# scripts/build-windows.sh under Wine.
#   package_rows MSI TABLE     the number of rows of a table of the package (0 without the table)
#   package_property MSI NAME  a value of the package's Property table
#   msiexec_timed SECONDS ARGS...   runs msiexec with a log of its own; sets $took_ms
#   install_listings            the installed programs' listings named Tavelin: "KEY VERSION PUBLISHER"
#   expect_installed VERSION FOLDER  the product of VERSION installed, its files those of FOLDER
#   expect_removed WHEN        no file, folder, shortcut or listing of the product left
# shellcheck disable=SC2034,SC2154 # $prefix comes from wine_session_start; the rest is for the script
installed="$prefix/drive_c/Program Files/Tavelin"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
window_shortcut='Tavelin (프린터 FTP 수신처 등록).lnk'
guide_shortcut='Tavelin 사용설명서.lnk'

package_rows() {
    msiinfo tables "$1" | grep -qxF "$2" || { echo 0; return; }
    msiinfo export "$1" "$2" | tail -n +4 | grep -c . || true
}
package_property() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v name="$2" '$1 == name { print $2 }'; }

msiexec_timed() {
    local seconds=$1 started status=0
    shift
    msiexec_runs=$((${msiexec_runs:-0} + 1))
    local log=msiexec-$msiexec_runs.log
    program_output=("$log")
    started=$(date +%s%N)
    wine_run "$seconds" msiexec "$@" /l*v "$log" </dev/null >/dev/null 2>&1 || status=$?
    took_ms=$((($(date +%s%N) - started) / 1000000))
    [ "$status" -eq 0 ] || fail "msiexec $* ended with $status"
}

# From Wine's reg.exe: a key line, then "    NAME    TYPE    VALUE" lines.
install_listings() {
    wine_run 60 reg query "$uninstall_key" /s </dev/null 2>/dev/null | tr -d '\r' | awk -F'    ' '
        /^HKEY/ { key = $0 }
        $2 == "DisplayName" { name[key] = $4 }
        $2 == "DisplayVersion" { version[key] = $4 }
        $2 == "Publisher" { publisher[key] = $4 }
        END { for (k in name) if (name[k] == "Tavelin") print k, version[k], publisher[k] }'
}

# The Start-menu folder of the product: the all-users one on Windows, the installing user's under Wine.
menu_folders() { find "$prefix/drive_c" -path '*/Start Menu/Programs/Tavelin' -type d 2>/dev/null; }
# Whether the shortcut LNK leads to the installed file NAME: Wine writes the path in the ANSI code
# page (where Korean becomes "?") and the file's name in UTF-16.
shortcut_leads_to() {
    grep -qaF 'C:\Program Files\Tavelin\' "$1" &&
        NAME=$2 perl -MEncode -e 'local $/; my $link = <STDIN>;
            exit(index($link, encode("UTF-16LE", decode("UTF-8", $ENV{NAME}))) >= 0 ? 0 : 1)' <"$1"
}

expect_installed() {
    local version=$1 folder=$2 listings menu expected
    listings=$(install_listings)
    [ "$(grep -c . <<<"$listings")" -eq 1 ] ||
        fail "the installed programs hold $(grep -c . <<<"$listings") Tavelin listings: $listings"
    [ "$(cut -d' ' -f2- <<<"$listings")" = "$version Tavelin" ] ||
        fail "the listing gives version and publisher \"$(cut -d' ' -f2- <<<"$listings")\", not \"$version Tavelin\""
    diff -r "$folder" "$installed" >/dev/null ||
        fail "the installed folder is not the zip's: $(diff -rq "$folder" "$installed" | head -5)"
    menu=$(menu_folders)
    [ "$(grep -c . <<<"$menu")" -eq 1 ] || fail "there is not one Start-menu folder Tavelin: $menu"
    expected=$window_shortcut
    [ ! -f "$folder/사용설명서.html" ] || expected=$(printf '%s\n' "$window_shortcut" "$guide_shortcut" | sort)
    [ "$(ls "$menu" | sort)" = "$expected" ] || fail "the Start-menu folder holds $(ls "$menu" | tr '\n' ' ')"
    shortcut_leads_to "$menu/$window_shortcut" tavelin.exe || fail "the shortcut does not lead to tavelin.exe"
    [ ! -f "$menu/$guide_shortcut" ] || shortcut_leads_to "$menu/$guide_shortcut" 사용설명서.html ||
        fail "the guide's shortcut does not lead to 사용설명서.html"
}

expect_removed() {
    [ ! -e "$installed" ] || fail "$1: $(find "$installed" | head -5) left"
    [ -z "$(menu_folders)" ] || fail "$1: the Start-menu folder is left: $(menu_folders)"
    [ -z "$(install_listings)" ] || fail "$1: the install listing is left: $(install_listings)"
}

# A GUID as Windows Installer writes it in registry key names: each of the first three groups reversed,
# then each byte of the last two with its hex digits swapped.
packed_guid() {
    local hex=${1//[\{\}-]/} packed i
    packed=$(rev <<<"${hex:0:8}")$(rev <<<"${hex:8:4}")$(rev <<<"${hex:12:4}")
    for ((i = 16; i < 32; i += 2)); do packed+=${hex:i+1:1}${hex:i:1}; done
    echo "$packed"
}
