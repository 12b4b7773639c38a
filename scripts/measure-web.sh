#!/usr/bin/env bash
# Measures what Asyncify costs the web page: the size of the program and the
# time to interpret and draw a long scene under node, handing control back
# every 10 ms, without Asyncify, with it as the page is built (the graphics
# library left out), and with it over the whole program. Needs the
# WebAssembly build of scripts/build-web.sh (build-web/cmake/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VELLOX_WEB_BUILD:-build-web/cmake}
if [[ ! -f $build/CMakeCache.txt ]]; then
    echo "measure-web: run scripts/build-web.sh first" >&2
    exit 1
fi
if [[ -z "${NODE_PATH:-}" && -d /usr/share/nodejs/acorn ]]; then
    export NODE_PATH=/usr/share/nodejs
fi
variants=(plain asyncify asyncify-everything)
targets=()
for variant in "${variants[@]}"; do targets+=("vellox-web-measure-$variant"); done
cmake --build "$build" -j"${VELLOX_JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null
# The embedded examples and fonts are the same in each; the code is what
# differs. The variants take turns, so a busy machine slows each alike.
rounds=${VELLOX_MEASURE_ROUNDS:-3}
for variant in "${variants[@]}"; do
    program=$build/bin/vellox-web-measure-$variant
    printf '%-20s %8d bytes wasm, %7d gzipped\n' "$variant" "$(stat -c %s "$program.wasm")" \
        "$(gzip -9c "$program.wasm" | wc -c)"
done
for round in $(seq "$rounds"); do
    for variant in "${variants[@]}"; do
        program=$build/bin/vellox-web-measure-$variant
        # emscripten's loader of this version reads its files with node's own
        # file functions only when node's fetch is off.
        printf 'round %d %-20s ' "$round" "$variant"
        node --no-experimental-fetch "$program.js" 2>/dev/null || node "$program.js"
    done
done
