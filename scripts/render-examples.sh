#!/usr/bin/env bash
# Installs the packages, builds Vellox (Release, in build/) and renders every
# scene in examples/ to a PNG in out/examples/, printing the PNG paths.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target vellox-render

shopt -s nullglob nocaseglob
scenes=(examples/*.rip examples/*.ans)
shopt -u nocaseglob
if [[ ${#scenes[@]} -eq 0 ]]; then
    echo "render-examples: no scenes in examples/" >&2
    exit 1
fi
mkdir -p out/examples
# One run per scene, so each picture shows its scene alone, as the golden
# images do (files of one run share state).
status=0
for scene in "${scenes[@]}"; do
    build/bin/vellox-render -o out/examples/ "$scene" || status=1
done
exit "$status"
