#!/usr/bin/env bash
# Installs the packages, builds Vellox (Release, in build/) and renders every
# scene in examples/ to a PNG in out/examples/ (and each art piece of
# examples/art/, in art mode, to out/examples/art/), printing the PNG paths.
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
out_dir="$PWD/out/examples"
render="$PWD/build/bin/vellox-render"
# The scenes run in a fresh copy of examples/, so the files they write (icons,
# the clipboard, saved screens) stay out of the source tree, and a nested
# scene is found beside the scene that reads it.
work_dir="$PWD/out/examples-work"
rm -rf "$work_dir"
cp -r examples "$work_dir"
# One run per scene, so each picture shows its scene alone, as the golden
# images do (files of one run share state).
status=0
for scene in "${scenes[@]}"; do
    name="$(basename "$scene")"
    (cd "$work_dir" && "$render" -o "$out_dir/" "$name") || status=1
done
# The art pieces, each in art mode (the boards' .MSG and .BBS files among
# them would be scenes by their extension), beside them in art/.
art=(examples/art/*)
if [[ ${#art[@]} -gt 0 ]]; then
    "$render" --mode art -o "$out_dir/art/" "${art[@]}" || status=1
fi
exit "$status"
