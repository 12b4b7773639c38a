#!/usr/bin/env bash
# Installs the packages, then builds and runs every test three ways: a normal
# build (build/), a build with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), and the libFuzzer harnesses built with clang (build-fuzz/),
# each run for a fixed number of inputs seeded with examples/. Fails on the
# first failing test or fuzzer crash.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
fuzz_runs=${VELLOX_FUZZ_RUNS:-20000}

bash scripts/install-deps.sh

section() { printf '\n==== %s ====\n' "$*"; }

section "normal build (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

section "sanitizer build (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLOX_SANITIZE=ON \
    -DVELLOX_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
(cd build-asan &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j"$jobs")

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
for fuzzer in "${fuzzers[@]}"; do
    name=$(basename "$fuzzer")
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus" "build-fuzz/artifacts/$name"
    echo "-- $name"
    ASAN_OPTIONS=detect_leaks=1 "$fuzzer" -runs="$fuzz_runs" -seed=1 -timeout=30 \
        -max_len=16384 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/artifacts/$name/" "$corpus" "$root/examples"
done

section "all tests passed"
