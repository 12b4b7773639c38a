#!/usr/bin/env bash
# Installs the packages, then builds and runs every test three ways: a normal
# build with warnings as errors (build/), a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), and the libFuzzer harnesses built
# with clang (build-fuzz/), each run for a fixed number of inputs from the
# generated seeds (scripts/make-fuzz-seeds.sh). After the normal build, the
# source checks (formatting, clang-tidy and the script checks), and its
# Debian package is built, installed and tried out (scripts/test-package.sh);
# at the end the web page, built for WebAssembly and driven in headless
# Chromium (build-web/). Fails on the first failing test, finding or fuzzer
# crash.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${VELLOX_JOBS:-$(nproc)}
fuzz_runs=${VELLOX_FUZZ_RUNS:-20000}

bash scripts/install-deps.sh

section() { printf '\n==== %s ====\n' "$*"; }

section "normal build (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELLOX_WERROR=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs") | tee build/ctest.log

section "source checks (clang-format, clang-tidy, shellcheck)"
bash scripts/check-source.sh build

section "Debian package (build/)"
bash scripts/test-package.sh build

section "sanitizer build (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLOX_SANITIZE=ON \
    -DVELLOX_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
(cd build-asan &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j"$jobs") | tee build-asan/ctest.log

section "fuzzers (build-fuzz/, $fuzz_runs runs each)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLOX_BUILD_FUZZ=ON -DVELLOX_BUILD_TESTS=OFF -DVELLOX_BUILD_BENCH=OFF \
    -DVELLOX_BUILD_SDL=OFF
cmake --build build-fuzz -j"$jobs"
shopt -s nullglob
fuzzers=(build-fuzz/bin/*_fuzz)
if [[ ${#fuzzers[@]} -eq 0 ]]; then
    echo "run-tests: no fuzzers were built" >&2
    exit 1
fi
bash scripts/make-fuzz-seeds.sh build-fuzz/seeds build-fuzz/bin/vellox-render \
    build-fuzz/share/vellox
# The fuzzers run side by side, one per core; each is single-threaded. Each
# starts from its generated seeds (the examples among the scene seeds) and
# an empty corpus, so a run is repeatable. (scripts/fuzz.sh runs long
# campaigns.)
run_fuzzer() {
    local fuzzer=$1 name max_len=1024
    name=$(basename "$fuzzer")
    # Font files are larger than scenes: cut to 1 KiB, none would parse.
    if [[ $name == stroked_font_fuzz ]]; then max_len=16384; fi
    rm -rf "build-fuzz/ci-corpus/$name"
    # A harness without seeds of its own starts from nothing.
    mkdir -p "build-fuzz/ci-corpus/$name" "build-fuzz/artifacts/$name" \
        "build-fuzz/seeds/${name%_fuzz}"
    ASAN_OPTIONS=detect_leaks=1 "$fuzzer" -runs="$fuzz_runs" -seed=1 -timeout=60 \
        -max_len="$max_len" -dict=fuzz/rip.dict -print_final_stats=1 \
        -artifact_prefix="build-fuzz/artifacts/$name/" "build-fuzz/ci-corpus/$name" \
        "build-fuzz/seeds/${name%_fuzz}" >"build-fuzz/$name.log" 2>&1
}
pids=()
names=()
for fuzzer in "${fuzzers[@]}"; do
    while (($(jobs -rp | wc -l) >= jobs)); do sleep 1; done
    run_fuzzer "$fuzzer" &
    pids+=($!)
    names+=("$(basename "$fuzzer")")
done
failed=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "-- ${names[$i]}: $(grep -E '^Done [0-9]+ runs' "build-fuzz/${names[$i]}.log" || echo "done")"
    else
        echo "-- ${names[$i]}: FAILED (build-fuzz/${names[$i]}.log, build-fuzz/artifacts/${names[$i]}/)"
        tail -n 60 "build-fuzz/${names[$i]}.log"
        failed=1
    fi
done
if ((failed)); then
    echo "run-tests: a fuzzer found a fault" >&2
    exit 1
fi

section "web page (build-web/)"
# The page's generators and the renderer it is compared with come from the
# normal build.
VELLOX_HOST_BUILD="$root/build" bash scripts/test-web.sh
bash scripts/check-source.sh --web build-web/cmake

# ctest's summary: "100% tests passed, 0 tests failed out of N".
count() { grep -E 'tests passed, [0-9]+ tests failed out of' "$1" | tail -n 1 |
    sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2 \1/'; }
read -r total_normal failed_normal < <(count build/ctest.log)
read -r total_asan failed_asan < <(count build-asan/ctest.log)
section "all tests passed"
echo "tests: $((total_normal + total_asan - failed_normal - failed_asan)) passed, $((failed_normal + failed_asan)) failed"
