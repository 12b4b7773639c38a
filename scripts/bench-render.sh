#!/usr/bin/env bash
# Side-by-side timing of one process per file: vellox-render against
# Debian's ansilove (another ANSI-art-to-PNG converter, run only as a black
# box) on generated ANSI art, the two run alternately on each file. Prints
# the median wall time of each, their ratio, and the total PNG bytes of each.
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

ours=()
theirs=()
for file in "$work"/art/*.ANS; do
    name=$(basename "$file" .ANS)
    start=$EPOCHREALTIME
    "$render" -o "$work/ours/$name.png" "$file" >/dev/null
    end=$EPOCHREALTIME
    ours+=("$(( ${end/./} - ${start/./} ))")
    start=$EPOCHREALTIME
    ansilove -q -o "$work/theirs/$name.png" "$file" >/dev/null
    end=$EPOCHREALTIME
    theirs+=("$(( ${end/./} - ${start/./} ))")
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m_ours=$(median "${ours[@]}")
m_theirs=$(median "${theirs[@]}")
bytes_ours=$(cat "$work"/ours/*.png | wc -c)
bytes_theirs=$(cat "$work"/theirs/*.png | wc -c)
echo "files:            $count generated ANSI art files, $(cat "$work"/art/*.ANS | wc -c) bytes"
echo "vellox-render:    median $m_ours us a file, $bytes_ours PNG bytes"
echo "ansilove:         median $m_theirs us a file, $bytes_theirs PNG bytes"
awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN {printf "time ratio:       %.3f\n", a / b}'
awk -v a="$bytes_ours" -v b="$bytes_theirs" 'BEGIN {printf "size ratio:       %.3f\n", a / b}'
