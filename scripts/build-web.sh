#!/usr/bin/env bash
# Builds the web page of the viewer into build-web/site/: index.html and the
# files it loads, ready for any static web server (scripts/serve-web.sh serves
# it locally).
#
# Steps, all inside build-web/:
#   host/   the build-time generators (fonts) built natively; VELLOX_HOST_BUILD
#           names an existing native build tree to take them from instead
#   deps/   libdeflate built for WebAssembly from Debian's own source package,
#           the version the native renderer links when the archive still has
#           it (else the newest it answers), so a PNG saved on the page is byte
#           for byte the renderer's
#   cmake/  the WebAssembly build of the core, the web host and the page
#   site/   the page
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${VELLOX_JOBS:-$(nproc)}
out=$root/build-web
host_build=${VELLOX_HOST_BUILD:-$out/host}
deps=$out/deps

bash scripts/install-deps.sh

# Debian runs emscripten's JavaScript tools with the system node, which looks
# for Debian's node modules (acorn) only when told where they are.
if [[ -z "${NODE_PATH:-}" && -d /usr/share/nodejs/acorn ]]; then
    export NODE_PATH=/usr/share/nodejs
fi
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        "$@"
    else
        sudo "$@"
    fi
}

step() { printf '\n== build-web: %s ==\n' "$*"; }

step "build-time generators ($host_build)"
if [[ ! -f $host_build/CMakeCache.txt ]]; then
    cmake -S . -B "$host_build" -DCMAKE_BUILD_TYPE=Release -DVELLOX_BUILD_SDL=OFF \
        -DVELLOX_BUILD_TESTS=OFF -DVELLOX_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$host_build" -j"$jobs" --target make_font8x8 make_art_fonts hershey_to_chr vellox_fonts

# ---- libdeflate for WebAssembly -------------------------------------------------

# apt-get source needs a deb-src entry for the suite the machine runs.
ensure_deb_src() {
    if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return
    fi
    local suite
    # shellcheck source=/dev/null
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    echo "build-web: adding a deb-src entry for $suite"
    as_root tee /etc/apt/sources.list.d/vellox-deb-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
}

# shellcheck source=scripts/debian-source.sh
source scripts/debian-source.sh

# The source of the package that the native binary package `binary` came
# from, in the installed version when the archive still has it (see
# scripts/debian-source.sh); says which version was used.
fetch_source() {
    local source=$1 binary=$2 installed used
    installed=$(dpkg-query -W -f='${source:Version}' "$binary")
    used=$(fetch_debian_source "$source" "$installed" "$deps/src")
    if [[ $used == "$installed" ]]; then
        echo "build-web: $source $used (the version installed)"
    else
        echo "build-web: $source $used (the installed $installed is not in the archive)"
    fi
}

build_static() {
    local name=$1 source_dir=$2
    shift 2
    local objects=() file
    mkdir -p "$deps/obj/$name"
    for file in "$@"; do
        emcc -O2 -c "$source_dir/$file" -I"$source_dir" -I"$deps/include" \
            -o "$deps/obj/$name/${file%.c}.o" &
        objects+=("$deps/obj/$name/${file%.c}.o")
        while (($(jobs -rp | wc -l) >= jobs)); do sleep 0.05; done
    done
    wait
    rm -f "$deps/lib/lib$name.a"
    emar rcs "$deps/lib/lib$name.a" "${objects[@]}"
}

# The page writes its pictures with our chunk writer over libdeflate, the
# native renderer's default, so the same libdeflate gives the same bytes; it
# needs neither libpng nor zlib. libdeflate's portable code is all it takes
# (the processor-specific parts compile to nothing here).
if [[ ! -f $deps/lib/libdeflate.a ]]; then
    step "libdeflate from Debian's source ($deps)"
    started=$(date +%s)
    rm -rf "$deps"
    mkdir -p "$deps/src" "$deps/include" "$deps/lib"
    ensure_deb_src
    fetch_source libdeflate libdeflate-dev
    deflate_dir=$(find "$deps/src" -maxdepth 1 -type d -name 'libdeflate-*' | head -n 1)
    cp "$deflate_dir/libdeflate.h" "$deps/include/"
    build_static deflate "$deflate_dir/lib" adler32.c crc32.c deflate_compress.c \
        deflate_decompress.c utils.c zlib_compress.c zlib_decompress.c
    echo "build-web: libdeflate built in $(($(date +%s) - started)) s"
fi

# ---- the page ------------------------------------------------------------------

step "WebAssembly build ($out/cmake)"
# VELLOX_WEB_CMAKE_ARGS holds further cmake arguments, split at blanks.
# shellcheck disable=SC2086
cmake -S . -B "$out/cmake" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DVELLOX_WERROR=ON -DVELLOX_HOST_TOOLS_DIR="$host_build/bin" \
    -DLIBDEFLATE_LIBRARY="$deps/lib/libdeflate.a" -DLIBDEFLATE_INCLUDE_DIR="$deps/include" \
    ${VELLOX_WEB_CMAKE_ARGS:-} >/dev/null
cmake --build "$out/cmake" -j"$jobs" --target vellox-web

step "site ($out/site)"
rm -rf "$out/site"
mkdir -p "$out/site"
cp apps/vellox-web/site/* "$out/site/"
cp "$out/cmake/bin/vellox-web.js" "$out/cmake/bin/vellox-web.wasm" \
    "$out/cmake/bin/vellox-web.data" "$out/site/"
for file in "$out"/site/*; do
    printf '  %-28s %8d bytes, %8d gzipped\n' "$(basename "$file")" "$(stat -c %s "$file")" \
        "$(gzip -9c "$file" | wc -c)"
done
