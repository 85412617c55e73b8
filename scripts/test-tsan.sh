#!/usr/bin/env bash
# Builds the engine's tests with ThreadSanitizer into build-tsan/ and runs them: the reader threads,
# the queue and the shutdown under real browsers (the browser itself is not instrumented), and
# tavelin-cli's printers at once (--jobs): whole runs on two threads, and the shared output.
# Called by scripts/test.sh; about 4 minutes on 2 cores when cold, most of it the build.
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
tsan_build=${TAVELIN_TSAN_BUILD_DIR:-$root/build-tsan}

cmake -S "$root" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELIN_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$tsan_build" --parallel --target tavelin_cdp_unit_tests tavelin_cdp_browser_tests tavelin_cdp_launch_helper \
    tavelin_cli_tests tavelin_fleet_threads_tests

# Kernels with more address-space randomisation than this compiler's TSan expects refuse to map
# its shadow memory; without randomisation it always runs.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "${no_aslr[@]}" ctest --test-dir "$tsan_build" -E '_NOT_BUILT$' --output-on-failure \
    --parallel "$(nproc)" --timeout 600
