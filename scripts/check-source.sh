#!/usr/bin/env bash
# The habits of the code base as checks: every C++ file formatted by
# .clang-format, clang-tidy's checks (bugprone, performance, function size)
# without a finding, shellcheck clean scripts, pyflakes clean Python and page
# scripts that parse. Takes the build directory whose
# compile_commands.json clang-tidy reads (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=$(nproc)
failed=0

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
