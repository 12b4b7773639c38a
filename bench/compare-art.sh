#!/usr/bin/env bash
# Art mode side by side with Debian's ansilove (another ANSI-art-to-PNG
# converter, run only as a black box): every file of a folder in a format
# both read (ANSI, BIN, XBin, ADF, IDF, TundraDraw, PCBoard) drawn by both, and per file the share of pixels of the same colour, the two sizes,
# and a picture of where they disagree (red) to read the differences by.
#
#   bench/compare-art.sh [--driver] [--build BUILD_DIR] DIR [OUT_DIR]
#
# Vellox draws the folder with `vellox-render --mode art -o OUT DIR`; with
# --driver it draws each file through bench/art_render.cpp (the art layer
# alone) instead. Both sides take SAUCE's width, iCE flag, letter spacing and
# font (ansilove -S). The pictures stay in OUT_DIR (default: a scratch
# folder, removed). Needs a build with the benchmarks (art-render measures
# the agreement) and `apt-get install ansilove`.
set -euo pipefail
cd "$(dirname "$0")/.."
driver=false
build=build
while [[ $# -gt 0 ]]; do
    case $1 in
        --driver) driver=true; shift ;;
        --build) build=$2; shift 2 ;;
        *) break ;;
    esac
done
[[ $# -ge 1 ]] || { echo "usage: bench/compare-art.sh [--driver] [--build DIR] DIR [OUT_DIR]" >&2; exit 2; }
dir=$1
art_render=$build/bin/art-render
[[ -x $art_render ]] || { echo "compare-art: no $art_render (build the benchmarks)" >&2; exit 1; }
command -v ansilove >/dev/null || { echo "compare-art: ansilove is not installed" >&2; exit 1; }
if [[ $# -ge 2 ]]; then
    out=$2
    mkdir -p "$out"
else
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out/vellox" "$out/ansilove" "$out/difference"

mapfile -t files < <(find "$dir" -maxdepth 1 -type f \
    \( -iname '*.ans' -o -iname '*.asc' -o -iname '*.nfo' -o -iname '*.diz' \
    -o -iname '*.bin' -o -iname '*.xb' -o -iname '*.adf' -o -iname '*.idf' -o -iname '*.tnd' \
    -o -iname '*.pcb' \) | sort)
[[ ${#files[@]} -gt 0 ]] || { echo "compare-art: no art files in $dir" >&2; exit 1; }

if ! $driver; then
    "$build/bin/vellox-render" --mode art -o "$out/vellox" "$dir" >/dev/null
fi
total=0
count=0
printf '%-28s %8s  %-11s %-11s\n' file agree vellox ansilove
for file in "${files[@]}"; do
    name=$(basename "$file")
    stem=${name%.*}
    $driver && "$art_render" "$file" "$out/vellox/$stem.png"
    if ! ansilove -q -S -o "$out/ansilove/$stem.png" "$file" >/dev/null 2>&1; then
        printf '%-28s %8s  (ansilove refuses the file)\n' "$name" "-"
        continue
    fi
    read -r share ours theirs < <("$art_render" --agreement "$out/vellox/$stem.png" \
        "$out/ansilove/$stem.png" "$out/difference/$stem.png")
    printf '%-28s %8.2f%%  %-11s %-11s\n' "$name" "$(awk -v s="$share" 'BEGIN {print s * 100}')" \
        "$ours" "$theirs"
    total=$(awk -v t="$total" -v s="$share" 'BEGIN {print t + s}')
    count=$((count + 1))
done
awk -v t="$total" -v n="$count" 'BEGIN {printf "mean agreement: %.2f%% over %d files\n", t * 100 / n, n}'
