#!/usr/bin/env bash
# Measures the desktop viewer under Xvfb: the time from the program's start
# to its first frame on the window, and the frames presented per second while
# a long scene is drawn. Runs build/bin/vellox-measure (built here if need be)
# several times on an example scene and on a generated long scene, and prints
# each run and the median.
#
#   scripts/measure-desktop.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
runs=${2:-5}

for tool in Xvfb cmake awk; do
    command -v "$tool" >/dev/null || { echo "measure-desktop: $tool is needed" >&2; exit 1; }
done
cmake --build "$build" --target vellox-measure >/dev/null
measure=$(cd "$build/bin" && pwd)/vellox-measure

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the pipe.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" number || { echo "measure-desktop: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number" SDL_VIDEODRIVER=x11

# The long scene: 60,000 filled ellipses in every colour and fill pattern over
# the screen, with a line of text scrolling through the text window after
# every twentieth.
awk 'function b36(v, w,   d, s, i) {
         d = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"; s = ""
         for (i = 0; i < w; i++) { s = substr(d, v % 36 + 1, 1) s; v = int(v / 36) }
         return s
     }
     BEGIN {
         srand(7)
         for (i = 0; i < 60000; i++) {
             x = int(rand() * 640); y = int(rand() * 350)
             printf "!|S%s%s|o%s%s%s%s\r\n", b36(1 + i % 11, 2), b36(i % 16, 2),
                    b36(x, 2), b36(y, 2), b36(20 + i % 60, 2), b36(15 + i % 40, 2)
             if (i % 20 == 19) printf "Line %d of the text that scrolls while the picture is drawn\r\n", i
         }
     }' >"$work/LONG.RIP"
cp "$root/examples/BUTTONS.RIP" "$work/"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

run_scene() {
    local scene=$1 i out
    : >"$work/first" ; : >"$work/fps" ; : >"$work/launch"
    echo "== $scene ($(wc -c <"$work/$scene") bytes), $runs runs"
    for ((i = 1; i <= runs; i++)); do
        out=$(cd "$work" && { "$measure" --launched-at-ns "$(date +%s%N)" "$scene" </dev/null 2>&1 |
            grep -v -e "^Vellox " -e "^Path to RIP" || true; })
        [[ -n "$out" ]] && printf '   %s\n' "${out//$'\n'/$'\n'   }"
        echo "$out" | awk -F: '/^start to first frame/ { print $2 + 0 }' >>"$work/first"
        echo "$out" | awk -F: '/^launch to first frame/ { print $2 + 0 }' >>"$work/launch"
        echo "$out" | awk -F: '/^frames per second/ { print $2 + 0 }' >>"$work/fps"
        echo
    done
    echo "median start to first frame:  $(median <"$work/first") ms"
    echo "median launch to first frame: $(median <"$work/launch") ms"
    if [[ $scene == LONG.RIP ]]; then echo "median frames per second:     $(median <"$work/fps")"; fi
    echo
}

run_scene BUTTONS.RIP
run_scene LONG.RIP
