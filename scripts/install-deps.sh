#!/usr/bin/env bash
# Installs what building, running and testing Tavelin needs on Debian 12, when it is missing.
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"

packages=(
    cmake ninja-build g++ pkg-config clang-format shellcheck git
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
    libgtest-dev libgmock-dev libcpp-httplib-dev
    chromium fonts-noto-cjk fonts-noto-color-emoji
    xvfb xauth openbox procps
    g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 dpkg-dev zip unzip wine wine64 wine64-tools libwine-dev fonts-wine
    wixl msitools cmark-gfm
    iproute2 util-linux x11-apps x11-utils
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root apt-get update
# Through env: sudo would drop the variable.
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
