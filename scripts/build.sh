#!/usr/bin/env bash
# Configures and builds into build/ (or $TAVELIN_BUILD_DIR): every target, or the ones named
# (scripts/build.sh tavelin-cli tavelin-console-sim).
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} >/dev/null
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build "$build" --parallel "${targets[@]}"
