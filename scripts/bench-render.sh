#!/usr/bin/env bash
# Side-by-side timing of one process per file: vellox-render in art mode
# against Debian's ansilove (another ANSI-art-to-PNG converter, run only as a
# black box) on generated ANSI art, the two run alternately on each file.
# Prints the median and the summed wall time of each, their CPU time (user
# and system, summed), the ratios, and the total PNG bytes of each.
#
#   scripts/bench-render.sh [BUILD_DIR] [COUNT]
#
# Needs a build with the benchmarks (make-ansi-art) and `ansilove`
# (apt-get install ansilove; not needed for anything else).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
count=${2:-200}
# VELLOX_RENDER names another vellox-render to time (an older build, say).
render=${VELLOX_RENDER:-$build/bin/vellox-render}
[[ -x $render ]] || { echo "bench-render: no $render" >&2; exit 1; }
command -v ansilove >/dev/null || { echo "bench-render: ansilove is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/make-ansi-art" "$work/art" "$count"
mkdir -p "$work/ours" "$work/theirs"

# Each run's user and system seconds (to the millisecond, from bash's own
# time); the wall time to the microsecond from EPOCHREALTIME.
TIMEFORMAT='%3U %3S'
ours=()
theirs=()
cpu_ours=0
cpu_theirs=0
micros() { awk -v s="$1" 'BEGIN {printf "%d", s * 1000000}'; }
# Runs the command, adding its wall microseconds to the array named first
# and its CPU microseconds to the total named second; nothing but the
# command itself runs between the two clock readings.
timed() {
    local -n walls=$1 total=$2
    shift 2
    local start end user sys
    start=$EPOCHREALTIME
    { time "$@" >/dev/null 2>&1; } 2>"$work/cpu"
    end=$EPOCHREALTIME
    read -r user sys <"$work/cpu"
    walls+=("$(( ${end/./} - ${start/./} ))")
    total=$((total + $(micros "$user") + $(micros "$sys")))
}
for file in "$work"/art/*.ANS; do
    name=$(basename "$file" .ANS)
    timed ours cpu_ours "$render" --mode art -o "$work/ours/$name.png" "$file"
    timed theirs cpu_theirs ansilove -q -o "$work/theirs/$name.png" "$file"
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m_ours=$(median "${ours[@]}")
m_theirs=$(median "${theirs[@]}")
bytes_ours=$(cat "$work"/ours/*.png | wc -c)
bytes_theirs=$(cat "$work"/theirs/*.png | wc -c)
sum() { printf '%s\n' "$@" | awk '{t += $1} END {print t}'; }
wall_ours=$(sum "${ours[@]}")
wall_theirs=$(sum "${theirs[@]}")
echo "files:            $count generated ANSI art files, $(cat "$work"/art/*.ANS | wc -c) bytes"
echo "vellox-render:    median $m_ours us a file, wall $wall_ours us, CPU $cpu_ours us in all, $bytes_ours PNG bytes"
echo "ansilove:         median $m_theirs us a file, wall $wall_theirs us, CPU $cpu_theirs us in all, $bytes_theirs PNG bytes"
awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN {printf "time ratio:       %.3f (medians)\n", a / b}'
awk -v a="$wall_ours" -v b="$wall_theirs" 'BEGIN {printf "wall ratio:       %.3f (sums)\n", a / b}'
awk -v a="$cpu_ours" -v b="$cpu_theirs" 'BEGIN {printf "CPU ratio:        %.3f (sums)\n", a / b}'
awk -v a="$bytes_ours" -v b="$bytes_theirs" 'BEGIN {printf "size ratio:       %.3f\n", a / b}'
