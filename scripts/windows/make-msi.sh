#!/usr/bin/env bash
# Packs a finished Windows folder (the zip's Tavelin/) into a per-machine Windows Installer package
# with Debian's wixl: every file of the folder under %ProgramFiles%\Tavelin, a Start-menu folder
# "Tavelin" with the window (and the guide, when the folder has one), a listing in the installed
# programs with the version and the publisher, and a major upgrade of any earlier version. No
# registry value, service or start-up hook of its own: uninstalling removes all it installed.
#   make-msi.sh FOLDER VERSION OUTPUT.msi
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../lib.sh"
[ $# -eq 3 ] || fail "usage: make-msi.sh FOLDER VERSION OUTPUT.msi"
folder=$(realpath "$1")
version=$2
output=$(realpath -m "$3")
[ -f "$folder/tavelin.exe" ] || fail "$folder has no tavelin.exe"
[[ $version =~ ^[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,5}$ ]] ||
    fail "\"$version\" is not a package version (major.minor.build)"
for tool in wixl msibuild msiinfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

# Never to change: Windows Installer recognises every version of the product by it.
upgrade_code=3C5E2A71-94B6-4F0D-8E27-6B1D40C9A5F3
window_shortcut='Tavelin (프린터 FTP 수신처 등록)'
guide=사용설명서.html
guide_shortcut='Tavelin 사용설명서'
downgrade_message='이 PC에는 더 새 버전의 Tavelin이 이미 설치되어 있습니다.'

work=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-msi-XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# wixl writes every text outside ASCII empty (or crashes on it): such texts go in as ASCII stand-ins and
# are set after it, by SQL, once the database has the Korean code page.
later_values=()
later() { # TABLE COLUMN KEY-COLUMN KEY TEXT (without a quote)
    [[ $5 != *"'"* ]] || fail "a text with a quote cannot be set in the package: $5"
    later_values+=("$@")
}

xml_text() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g' <<<"$1"; }
# Identifiers of the package's tables: ASCII, from the path, unique by a hash of it.
identifier() { # PREFIX PATH
    local hash readable
    hash=$(printf '%s' "$2" | md5sum | cut -c1-8)
    readable=$(printf '%s' "$2" | LC_ALL=C tr -c 'A-Za-z0-9_.' '_' | cut -c1-50)
    echo "$1_${readable}_$hash"
}
ascii() { LC_ALL=C grep -qx '[ -~]*' <<<"$1"; }
# A shortcut in the Start-menu folder to the file FILE-ID, not advertised (it starts the file itself).
shortcut() { # ID FILE-ID NAME
    echo "<Shortcut Id=\"$1\" Directory=\"MenuFolder\" Name=\"$1\" Advertise=\"no\" Target=\"[#$2]\"/>"
    later Shortcut Name Shortcut "$1" "$3"
}

components=()
# Writes the <Directory> content for the folder's subfolder RELATIVE ("" for the folder itself).
emit_folder() {
    local relative=$1 path found name id file_id file_name
    path=$folder${relative:+/$relative}
    while IFS= read -r -d '' found; do
        name=${found##*/}
        id=$(identifier c "${relative:+$relative/}$name")
        file_id=$(identifier f "${relative:+$relative/}$name")
        file_name=$name
        if ! ascii "$name"; then
            file_name=$file_id
            later File FileName File "$file_id" "$name"
        fi
        components+=("$id")
        echo "<Component Id=\"$id\" Guid=\"*\" Win64=\"yes\">"
        echo "<File Id=\"$file_id\" Name=\"$(xml_text "$file_name")\" KeyPath=\"yes\"" \
            "Source=\"$(xml_text "${found#"$folder/"}")\">"
        if [ -z "$relative" ] && [ "$name" = tavelin.exe ]; then
            shortcut window_shortcut "$file_id" "$window_shortcut"
        elif [ -z "$relative" ] && [ "$name" = "$guide" ]; then
            shortcut guide_shortcut "$file_id" "$guide_shortcut"
        fi
        echo "</File></Component>"
    done < <(find "$path" -mindepth 1 -maxdepth 1 -type f -print0 | sort -z)
    while IFS= read -r -d '' found; do
        name=${found##*/}
        ascii "$name" || fail "the folder $name has a name outside ASCII, which the package cannot hold"
        echo "<Directory Id=\"$(identifier d "${relative:+$relative/}$name")\" Name=\"$(xml_text "$name")\">"
        emit_folder "${relative:+$relative/}$name"
        echo "</Directory>"
    done < <(find "$path" -mindepth 1 -maxdepth 1 -type d -print0 | sort -z)
    if find "$path" -mindepth 1 -maxdepth 1 ! -type f ! -type d | grep -q .; then
        fail "$path holds something that is neither a file nor a folder"
    fi
}

emit_folder "" >"$work/files.xml"
later LaunchCondition Description Condition 'NOT WIX_DOWNGRADE_DETECTED' "$downgrade_message"

cat >"$work/tavelin.wxs" <<WXS
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
<Product Id="*" Name="Tavelin" Language="1042" Version="$version" Manufacturer="Tavelin" UpgradeCode="$upgrade_code">
<Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
         Description="Tavelin $version" Comments="Tavelin $version for 64-bit Windows" Manufacturer="Tavelin"/>
<MajorUpgrade DowngradeErrorMessage="downgrade_message"/>
<Media Id="1" Cabinet="tavelin.cab" EmbedCab="yes"/>
<Property Id="ARPNOMODIFY" Value="1"/>
<Directory Id="TARGETDIR" Name="SourceDir">
<Directory Id="ProgramFiles64Folder">
<Directory Id="INSTALLDIR" Name="Tavelin">
$(cat "$work/files.xml")
</Directory>
</Directory>
<Directory Id="ProgramMenuFolder">
<Directory Id="MenuFolder" Name="Tavelin">
<Component Id="menu_folder" Guid="6A0F3D18-2C4B-4E7A-9B51-D83E07F2C6A4" Win64="yes">
<RemoveFolder Id="remove_menu_folder" On="uninstall"/>
</Component>
</Directory>
</Directory>
</Directory>
<Feature Id="Tavelin" Level="1">
$(printf '<ComponentRef Id="%s"/>\n' "${components[@]}" menu_folder)
</Feature>
</Product>
</Wix>
WXS

package=$work/tavelin.msi
# wixl finds sources relative to its working folder only.
run_logged "$work/wixl.log" "wixl" env -C "$folder" wixl --arch x64 -o "$package" "$work/tavelin.wxs"
printf '\r\n\r\n949\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
run_logged "$work/codepage.log" "setting the package's code page" msibuild "$package" -i "$work/_ForceCodepage.idt"
# wixl's major upgrade leaves out the same version: a rebuild of it would stand beside the one
# installed instead of replacing it. Attributes is a key column, so the table is imported anew.
msiinfo export "$package" Upgrade >"$work/Upgrade.idt"
# 513: migrate features (1) and the maximum inclusive (512).
sed -i -E 's/^([^\t]*\t\t[^\t]+\t[^\t]*\t)1(\t[^\t]*\tWIX_UPGRADE_DETECTED\r)$/\1513\2/' "$work/Upgrade.idt"
grep -qP "\t513\t\tWIX_UPGRADE_DETECTED\r$" "$work/Upgrade.idt" || fail "wixl wrote an upgrade table of another form"
run_logged "$work/upgrade.log" "setting the package's upgrade" msibuild "$package" -i "$work/Upgrade.idt"
for ((i = 0; i < ${#later_values[@]}; i += 5)); do
    set -- "${later_values[@]:i:5}"
    run_logged "$work/update.log" "setting $1.$2 in the package" \
        msibuild "$package" -q "UPDATE \`$1\` SET \`$2\` = '$5' WHERE \`$3\` = '$4'"
    # An UPDATE that matches no row succeeds too: the row is read back.
    msiinfo export "$package" "$1" | grep -F -- "$4" | grep -qF -- "$5" || fail "the package's $1 table lacks \"$5\""
done
mkdir -p "$(dirname "$output")"
mv "$package" "$output"
