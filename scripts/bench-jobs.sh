#!/usr/bin/env bash
# How vellox-render's -j scales: COUNT generated ANSI art files rendered with
# -j 1 and with -j N, each ROUNDS times; prints the best wall time of each,
# the speed-up, and the CPU time (user + system) of those runs: what the
# threads add to the work beyond the wall time (locks, the kernel, shared
# caches). On a machine others are using, the best of several rounds is
# the figure that their load disturbs least.
#
#   scripts/bench-jobs.sh [BUILD_DIR] [N] [COUNT] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}
count=${3:-1000}
rounds=${4:-3}
# VELLOX_RENDER names another vellox-render to time (an older build, say).
render=${VELLOX_RENDER:-$build/bin/vellox-render}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/make-ansi-art" "$work/art" "$count"

# "wall user system" in seconds, of the fastest of the rounds (the wall time
# to the microsecond: time's own is in hundredths).
fastest() {
    local best=""
    for _ in $(seq "$rounds"); do
        rm -rf "$work/out"
        local start=$EPOCHREALTIME
        /usr/bin/time -f '%U %S' -o "$work/time" \
            "$render" -q -j "$1" -o "$work/out" "$work/art" >/dev/null
        local end=$EPOCHREALTIME
        local wall
        wall=$(awk -v a="${start/./}" -v b="${end/./}" 'BEGIN {printf "%.6f", (b - a) / 1e6}')
        if [[ -z $best ]] || awk -v a="$wall" -v b="${best%% *}" 'BEGIN {exit !(a < b)}'; then
            best="$wall $(cat "$work/time")"
        fi
    done
    echo "$best"
}
one=$(fastest 1)
many=$(fastest "$jobs")
awk -v a="$one" -v b="$many" -v n="$jobs" -v c="$count" 'BEGIN {
    split(a, x, " "); split(b, y, " ")
    printf "%d files: -j 1 %.3f s, -j %d %.3f s, speed-up %.2f (%.2f N)\n", c, x[1], n, y[1], x[1] / y[1], x[1] / y[1] / n
    printf "CPU: -j 1 %.2f s (%.2f s system), -j %d %.2f s (%.2f s system)\n", x[2] + x[3], x[3], n, y[2] + y[3], y[3]
}'
