#!/usr/bin/env bash
# How vellox-render's -j scales: COUNT generated ANSI art files rendered with
# -j 1 and with -j N; prints the wall times and the speed-up.
#
#   scripts/bench-jobs.sh [BUILD_DIR] [N] [COUNT]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}
count=${3:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/make-ansi-art" "$work/art" "$count"
wall() {
    rm -rf "$work/out"
    local start=$EPOCHREALTIME
    "$build/bin/vellox-render" -q -j "$1" -o "$work/out" "$work/art" >/dev/null
    local end=$EPOCHREALTIME
    echo $(( ${end/./} - ${start/./} ))
}
one=$(wall 1)
many=$(wall "$jobs")
awk -v a="$one" -v b="$many" -v n="$jobs" -v c="$count" 'BEGIN {
    printf "%d files: -j 1 %.2f s, -j %d %.2f s, speed-up %.2f (%.2f N)\n", c, a / 1e6, n, b / 1e6, a / b, a / b / n
}'
