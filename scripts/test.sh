#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVELIN_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
# Test harnesses give each scenario a private TMPDIR with a long path: the whole runs' fault cases
# once more under one of 60 characters.
long_tmp_base=$(mktemp -d /tmp/tavelin-long-tmpdir-XXXXXX)
trap 'rm -rf "$long_tmp_base"' EXIT
long_tmp=$long_tmp_base/$(printf '%*s' $((59 - ${#long_tmp_base})) '' | tr ' ' d)
mkdir -p "$long_tmp"
TMPDIR=$long_tmp QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} ctest --test-dir "$build" --output-on-failure \
    --parallel "$(nproc)" --timeout 600 -L e2e -R 'Variation|Fail|Wrong|Unreachable|Problems'
rm -rf "$long_tmp_base"
trap - EXIT
"$root/scripts/test-tsan.sh"
"$root/scripts/test-windows.sh"
