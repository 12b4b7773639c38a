#!/usr/bin/env bash
# Start-up cost: CPU time (user + system) of vellox-render writing the picture
# of an empty scene, against blank-png (bench/blank_png.cpp), which only
# writes the same blank picture with the same PNG library. The two run
# alternately in rounds; prints each one's CPU time a run and the ratio.
#
#   scripts/bench-startup.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-10}
render=${VELLOX_RENDER:-$build/bin/vellox-render}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/EMPTY.RIP"
runs=50

# CPU seconds of $runs runs of the command.
cpu_of() {
    /usr/bin/time -f '%U %S' -o "$work/time" bash -c \
        "for i in \$(seq $runs); do $* >/dev/null 2>&1; done"
    awk '{print $1 + $2}' "$work/time"
}
ours=0
theirs=0
shell=0
for _ in $(seq "$rounds"); do
    ours=$(awk -v a="$ours" -v b="$(cpu_of "$render" -o "$work/ours.png" "$work/EMPTY.RIP")" 'BEGIN {print a + b}')
    theirs=$(awk -v a="$theirs" -v b="$(cpu_of "$build/bin/blank-png" "$work/theirs.png")" 'BEGIN {print a + b}')
    shell=$(awk -v a="$shell" -v b="$(cpu_of true)" 'BEGIN {print a + b}')
done
total=$((rounds * runs))
# The loop's own cost (running `true`) is taken off both.
awk -v o="$ours" -v t="$theirs" -v s="$shell" -v n="$total" 'BEGIN {
    ours = (o - s) / n * 1000; theirs = (t - s) / n * 1000
    printf "vellox-render, empty scene: %.2f ms CPU a run\n", ours
    printf "blank-png:                  %.2f ms CPU a run\n", theirs
    printf "ratio:                      %.2f\n", ours / theirs
}'
echo "PNG bytes: $(wc -c <"$work/ours.png") (vellox-render), $(wc -c <"$work/theirs.png") (blank-png)"
