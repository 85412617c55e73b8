#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang, ASan and UBSan into build-fuzz/ (or $TAVELIN_FUZZ_DIR)
# and runs each for SECONDS (60 unless given), one after the other; stops at the first finding.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]     harnesses: csv-items pasted-rows lpstat printer-address
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
fuzz_build=${TAVELIN_FUZZ_DIR:-$root/build-fuzz}
seconds=${1:-60}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(csv-items pasted-rows lpstat printer-address)

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (apt-get install clang)" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVELIN_FUZZ=ON -DTAVELIN_BUILD_TESTS=OFF -DTAVELIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$fuzz_build" --parallel "${TAVELIN_JOBS:-$(nproc)}" --target "${harnesses[@]/#/tavelin-fuzz-}"

seed() { mkdir -p "$1"; printf '%b' "$2" >"$1/seed"; }
seed "$fuzz_build/corpus/csv-items" 'name,host,port,user,pw,pw_confirm\r\n"a, ""b""",192.0.2.1,21,u,p,p\r\n,,,,,\n'
seed "$fuzz_build/corpus/pasted-rows" '\x00a\t192.0.2.1\t21\ru\t"p\tw"\r\nb\n'
seed "$fuzz_build/corpus/lpstat" 'device for a: socket://192.0.2.5:9100\ndevice for b: ipp://u@192.0.2.6/ipp\n'
seed "$fuzz_build/corpus/printer-address" '[::ffff:127.0.0.1]:8080'

for harness in "${harnesses[@]}"; do
    echo "fuzz: $harness for $seconds s"
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 run_logged "$fuzz_build/$harness.log" \
        "$harness" "$fuzz_build/fuzz/tavelin-fuzz-$harness" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 "$fuzz_build/corpus/$harness"
    grep -E "^stat::number_of_executed_units|^Done" "$fuzz_build/$harness.log" | tr '\n' ' '
    echo
done
