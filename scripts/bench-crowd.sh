#!/usr/bin/env bash
# What a file's neighbours cost: COUNT generated ANSI art files rendered in a
# directory of their own, and the same files beside OTHERS other files; the
# renderer runs in the directory, on the names the shell expands (ART*.ANS),
# as a user would. Prints the best wall time of ROUNDS runs of each and the
# ratio (1.0: the neighbours cost nothing).
#
#   scripts/bench-crowd.sh [BUILD_DIR] [COUNT] [OTHERS] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
count=${2:-100}
others=${3:-10000}
rounds=${4:-5}
# VELLOX_RENDER names another vellox-render to time (an older build, say).
render=$(realpath "${VELLOX_RENDER:-$build/bin/vellox-render}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/make-ansi-art" "$work/alone" "$count"
cp -r "$work/alone" "$work/crowd"
(cd "$work/crowd" && seq -f 'OTHER%05g.DAT' "$others" | xargs touch)

# The best wall time of the rounds, in microseconds.
best() {
    local directory=$1 least=0
    for _ in $(seq "$rounds"); do
        rm -rf "$work/out"
        local start=$EPOCHREALTIME
        (cd "$directory" && "$render" -q -j 1 -o "$work/out" ART*.ANS >/dev/null)
        local end=$EPOCHREALTIME
        local took=$((${end/./} - ${start/./}))
        if ((least == 0 || took < least)); then least=$took; fi
    done
    echo "$least"
}
alone=$(best "$work/alone")
crowd=$(best "$work/crowd")
awk -v a="$alone" -v b="$crowd" -v c="$count" -v o="$others" 'BEGIN {
    printf "%d files alone %.3f s, beside %d others %.3f s, ratio %.2f\n", c, a / 1e6, o, b / 1e6, b / a
}'
