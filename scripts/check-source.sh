#!/usr/bin/env bash
# The habits of the code base as checks: every C++ file formatted by
# .clang-format, clang-tidy's checks (bugprone, performance, function size)
# without a finding, shellcheck clean scripts, pyflakes clean Python and page
# scripts that parse. Takes the build directory whose
# compile_commands.json clang-tidy reads (default build/).
#
#   scripts/check-source.sh [BUILD]       every check, clang-tidy over BUILD
#   scripts/check-source.sh --web BUILD   clang-tidy over the web host and the
#                                         page's program, as the WebAssembly
#                                         build BUILD compiles them
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
failed=0

# The WebAssembly build compiles with em++, which finds emscripten's headers
# by itself; clang-tidy is told where they are and which target they are for.
web_tidy() {
    local build=$1 sysroot=/usr/share/emscripten/cache/sysroot
    mapfile -t web_files < <(git ls-files 'src/platform/web/*.cpp' 'apps/vellox-web/*.cpp')
    echo "check-source: clang-tidy on ${#web_files[@]} files of the web build"
    printf '%s\0' "${web_files[@]}" |
        xargs -0 -P"$jobs" -n1 clang-tidy -p "$build" --quiet \
            --extra-arg=--target=wasm32-unknown-emscripten --extra-arg=--sysroot="$sysroot" \
            --extra-arg=-iwithsysroot/include/compat --extra-arg=-DEMSCRIPTEN \
            --extra-arg=-D_LIBCPP_ABI_VERSION=2 --extra-arg=-Wno-unknown-warning-option 2>/dev/null
}
if [[ ${1:-} == --web ]]; then
    build=${2:?check-source: --web needs the web build directory}
    if [[ ! -f "$build/compile_commands.json" ]]; then
        echo "check-source: $build/compile_commands.json is missing; run scripts/build-web.sh" >&2
        exit 1
    fi
    if ! web_tidy "$build"; then
        echo "check-source: clang-tidy found the problems above" >&2
        exit 1
    fi
    echo "check-source: clean"
    exit 0
fi
build=${1:-build}

mapfile -t cxx_files < <(git ls-files '*.cpp' '*.h')
mapfile -t shell_files < <(git ls-files '*.sh' '.ci/run')
mapfile -t python_files < <(git ls-files '*.py')
mapfile -t script_files < <(git ls-files '*.js')

echo "check-source: clang-format on ${#cxx_files[@]} files"
if ! clang-format --dry-run -Werror "${cxx_files[@]}"; then
    echo "check-source: files above are not formatted; run clang-format -i on them" >&2
    failed=1
fi

echo "check-source: shellcheck on ${#shell_files[@]} scripts"
if ! shellcheck "${shell_files[@]}"; then
    failed=1
fi

echo "check-source: pyflakes on ${#python_files[@]} Python scripts"
# Debian's pyflakes sits with Debian's Python, whatever python3 is first on PATH.
if ! /usr/bin/python3 -m pyflakes "${python_files[@]}"; then
    failed=1
fi

echo "check-source: node --check on ${#script_files[@]} page scripts"
for script in "${script_files[@]}"; do
    node --check "$script" || failed=1
done

# clang-tidy reads each translation unit as the build compiles it, so only
# the sources this build compiled are checked (the SDL host and the fuzzers
# only when their builds are on).
if [[ ! -f "$build/compile_commands.json" ]]; then
    echo "check-source: $build/compile_commands.json is missing; configure $build first" >&2
    exit 1
fi
mapfile -t tidy_files < <(python3 - "$build/compile_commands.json" <<'PY'
import json, os, sys
root = os.getcwd() + os.sep
for entry in json.load(open(sys.argv[1])):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root) and "/generated/" not in path:
        print(os.path.relpath(path, root))
PY
)
echo "check-source: clang-tidy on ${#tidy_files[@]} files"
if ! printf '%s\0' "${tidy_files[@]}" | sort -zu |
    xargs -0 -P"$jobs" -n4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option 2>/dev/null; then
    echo "check-source: clang-tidy found the problems above" >&2
    failed=1
fi

if ((failed)); then
    exit 1
fi
echo "check-source: clean"
