#!/usr/bin/env bash
# A fuzzing campaign: builds the libFuzzer harnesses with the sanitizers
# (build-fuzz/), makes the seed corpus, then runs every harness in turn on
# all the workers for a share of MINUTES (default 30) in proportion to its
# weight below. The corpus grows in build-fuzz/corpus/HARNESS and is kept
# for the next campaign; crashes, leaks, timeouts, memory blow-ups and slow
# inputs are kept in build-fuzz/findings/HARNESS/. At the end each
# harness's inputs run and findings are listed, and what the scenes of the
# corpus cost is measured (scripts/fuzz-cost.py).
#   scripts/fuzz.sh [MINUTES]
# VELLOX_FUZZ_WORKERS sets the number of workers (default: every core),
# VELLOX_FUZZ_ONLY a space-separated list of harnesses to run.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30}
workers=${VELLOX_FUZZ_WORKERS:-$(nproc)}
if ! [[ $minutes =~ ^[0-9]+$ && $workers =~ ^[0-9]+$ ]] || ((minutes < 1 || workers < 1)); then
    echo "usage: $0 [MINUTES]   (VELLOX_FUZZ_WORKERS=N for N workers)" >&2
    exit 2
fi

# Harness, weight (its share of the time), longest input. The scene harness
# reaches the most code and gets the most time; saved screens are large.
harnesses=(
    "session 6 16384"
    "icon_file 2 16384"
    "clipboard_file 2 16384"
    "saved_screen 2 131072"
    "field_file 2 8192"
    "draw_calls 2 4096"
    "stroked_font 1 65536"
    "mouse_field_file 1 8192"
    "art_xbin 1 65536"
    "art_adf 1 65536"
    "art_idf 1 65536"
    "art_tundra 1 65536"
    "zmodem_start 1 4096"
    "telnet_coder 1 8192"
    "zmodem_receiver 1 16384"
    "telnet_codec 1 4096"
)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLOX_BUILD_FUZZ=ON -DVELLOX_BUILD_TESTS=OFF -DVELLOX_BUILD_BENCH=OFF \
    -DVELLOX_BUILD_SDL=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
bash scripts/make-fuzz-seeds.sh build-fuzz/seeds build-fuzz/bin/vellox-render \
    build-fuzz/share/vellox

selected=()
total_weight=0
for entry in "${harnesses[@]}"; do
    read -r name weight _ <<<"$entry"
    if [[ -n ${VELLOX_FUZZ_ONLY:-} && " $VELLOX_FUZZ_ONLY " != *" $name "* ]]; then continue; fi
    selected+=("$entry")
    total_weight=$((total_weight + weight))
done
if ((${#selected[@]} == 0)); then
    echo "fuzz: no harness selected" >&2
    exit 2
fi

# One worker: plain libFuzzer runs on the shared corpus (each picks up what
# the others add), started again after each finding until the harness's
# time is up. Each run's log is kept; the inputs are counted from them.
worker() {
    local name=$1 max_len=$2 deadline=$3 index=$4 run=0 left
    while ((left = deadline - SECONDS, left > 0)); do
        run=$((run + 1))
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            "build-fuzz/bin/${name}_fuzz" -max_total_time="$left" -seed=$((index * 1000 + run)) \
            -timeout=30 -rss_limit_mb=2048 -max_len="$max_len" -dict=fuzz/rip.dict \
            -report_slow_units=1 -print_final_stats=1 -reload=10 \
            -artifact_prefix="build-fuzz/findings/$name/" "build-fuzz/corpus/$name" \
            "build-fuzz/seeds/$name" >"build-fuzz/logs/$name-$index-$run.log" 2>&1 || true
    done
}

echo "fuzz: ${#selected[@]} harnesses, $minutes minutes on $workers workers"
rm -rf build-fuzz/logs
mkdir -p build-fuzz/logs
for entry in "${selected[@]}"; do
    read -r name weight max_len <<<"$entry"
    seconds=$((minutes * 60 * weight / total_weight))
    mkdir -p "build-fuzz/corpus/$name" "build-fuzz/findings/$name"
    echo "-- $name: ${seconds}s"
    deadline=$((SECONDS + seconds))
    for ((index = 1; index <= workers; index++)); do
        worker "$name" "$max_len" "$deadline" "$index" &
    done
    wait
done

echo
echo "==== campaign summary ===="
for entry in "${selected[@]}"; do
    read -r name _ _ <<<"$entry"
    runs=$(cat build-fuzz/logs/"$name"-*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
        awk '{ total += $1 } END { print total + 0 }')
    found=$(find "build-fuzz/findings/$name" -type f | wc -l)
    printf '%-18s %12s inputs  %4d in corpus  %3d findings\n' "$name" "${runs:-0}" \
        "$(find "build-fuzz/corpus/$name" -type f | wc -l)" "$found"
    find "build-fuzz/findings/$name" -type f -printf '    %p\n'
done

# What each scene of the corpus costs a build without sanitizers.
echo
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target vellox-render >/dev/null
python3 scripts/fuzz-cost.py build/bin/vellox-render build-fuzz/corpus/session \
    build-fuzz/findings/session build-fuzz/seeds/session-cost
