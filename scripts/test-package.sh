#!/usr/bin/env bash
# The installation, tried as a user gets it: builds the Debian package from a
# configured build directory (default build/), checks that `cmake --install`
# into a prefix places the same files, then installs the package with
# `dpkg -i` (as root, when no vellox package is installed already; otherwise,
# or when dpkg refuses, it unpacks the package into a scratch prefix) and
# shows that the installed programs find their data home: vellox-render draws
# the examples as the build tree does, fonts included, and vellox-thumbnailer
# makes a thumbnail. Whatever it installed it removes again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
build=$(cd "$build" && pwd)

say() { printf 'test-package: %s\n' "$*"; }
fail() {
    printf 'test-package: FAILED: %s\n' "$*" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/vellox-package.XXXXXX")
installed_by_dpkg=false
cleanup() {
    if $installed_by_dpkg; then
        dpkg --purge vellox >/dev/null || echo "test-package: could not remove the package" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cmake --build "$build" --target package -j"${VELLOX_JOBS:-$(nproc)}" >"$work/package.log" 2>&1 ||
    { tail -n 40 "$work/package.log"; fail "the package did not build"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$(find "$build" -maxdepth 1 -name "vellox_${version}_*.deb" | head -n 1)
[[ -f $deb ]] || fail "no vellox_${version}_*.deb in $build"
say "$(basename "$deb"): $(stat -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
depends=$(dpkg-deb -f "$deb" Depends)
say "Depends: $depends"
for library in libc6 libstdc++6 libpng16-16 libssh-4 libtelnet2; do
    [[ $depends == *"$library"* ]] || fail "the package does not depend on $library"
done
if [[ -x $build/bin/vellox ]]; then
    [[ $depends == *libsdl2* ]] || fail "the package does not depend on SDL2"
fi
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in libarchive13 lrzsz; do
    [[ $recommends == *"$package"* ]] || fail "the package does not recommend $package"
done

# The files of the package and of `cmake --install` under another prefix.
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $NF }' | sed 's|^\./usr/||' | sort >"$work/deb.list"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort) >"$work/prefix.list"
diff -u "$work/deb.list" "$work/prefix.list" || fail "cmake --install places other files than the package"
for file in bin/vellox-render bin/vellox-thumbnailer share/vellox/fonts/TRIP.CHR \
    share/man/man1/vellox-render.1.gz share/man/man1/vellox-thumbnailer.1.gz \
    share/mime/packages/vellox.xml share/thumbnailers/vellox.thumbnailer \
    share/bash-completion/completions/vellox-render; do
    grep -qx "$file" "$work/deb.list" || fail "the package lacks $file"
done
if [[ -x $build/bin/vellox ]]; then
    for file in bin/vellox share/man/man1/vellox.1.gz share/applications/vellox.desktop \
        share/icons/hicolor/scalable/apps/vellox.svg; do
        grep -qx "$file" "$work/deb.list" || fail "the package lacks $file"
    done
fi

# The licences: Debian's machine-readable copyright file, with a paragraph
# for the fonts made from each Debian package, and the text of every licence
# a Files paragraph names (its own or a License paragraph of that name).
grep -qx share/doc/vellox/copyright "$work/deb.list" || fail "the package lacks its copyright file"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/vellox/copyright >"$work/copyright"
head -n 1 "$work/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
for source in hershey-fonts-data console-setup-linux; do
    grep -q "$source" "$work/copyright" || fail "the copyright file does not name $source"
done
missing=$(awk -v RS= -F '\n' '
    $1 ~ /^Files:/ {
        for (i = 2; i <= NF; ++i) if ($i ~ /^License:/) {
            names = substr($i, 10)
            gsub(/ (and|or) /, " ", names)
            if (i < NF && $(i + 1) ~ /^ /) continue
            n = split(names, list, " ")
            for (j = 1; j <= n; ++j) used[list[j]] = 1
        }
    }
    $1 ~ /^License:/ && NF > 1 { given[substr($1, 10)] = 1 }
    END { for (name in used) if (!(name in given)) print name }' "$work/copyright")
[[ -z $missing ]] || fail "the copyright file lacks the text of: $missing"
say "the copyright file names our code's and each font's licence"

already=$(dpkg-query -W -f='${Status}' vellox 2>/dev/null || true)
prefix=
if [[ $(id -u) -eq 0 && $already != *"ok installed"* ]]; then
    if dpkg -i "$deb" >"$work/dpkg.log" 2>&1; then
        installed_by_dpkg=true
        prefix=/usr
        say "installed with dpkg -i"
    else
        cat "$work/dpkg.log" >&2
        dpkg --purge vellox >/dev/null 2>&1 || true
        say "dpkg -i refused the package; unpacking it instead"
    fi
fi
if [[ -z $prefix ]]; then
    dpkg-deb -x "$deb" "$work/unpacked"
    prefix=$work/unpacked/usr
    say "unpacked into $prefix"
fi

# The examples, drawn by the installed vellox-render in a scratch copy (some
# scenes write files), must come out as the build tree's renderer draws them.
mkdir -p "$work/examples"
cp -r "$root/examples/." "$work/examples/"
cd "$work/examples"
scenes=(TEXT.RIP DRAWING.RIP COLORS.ANS)
"$build/bin/vellox-render" -o "$work/built" "${scenes[@]}" >/dev/null 2>&1 ||
    fail "the build tree's vellox-render failed"
"$prefix/bin/vellox-render" -o "$work/installed" "${scenes[@]}" >/dev/null 2>"$work/render.err" ||
    { cat "$work/render.err" >&2; fail "the installed vellox-render failed"; }
for scene in "${scenes[@]}"; do
    png=${scene%.*}.png
    cmp -s "$work/built/$png" "$work/installed/$png" ||
        fail "the installed vellox-render draws $scene differently"
done
# The same program without its data home draws the stroked fonts differently:
# so the installed one did find the fonts of <prefix>/share/vellox.
mkdir -p "$work/bare/bin"
cp "$prefix/bin/vellox-render" "$work/bare/bin/"
"$work/bare/bin/vellox-render" -o "$work/bare/TEXT.png" TEXT.RIP >/dev/null 2>&1 || true
if cmp -s "$work/bare/TEXT.png" "$work/installed/TEXT.png"; then
    fail "TEXT.RIP looks the same without the data home: the fonts were not used"
fi
say "the installed vellox-render draws ${scenes[*]} as the build does, with the data home's fonts"

"$prefix/bin/vellox-thumbnailer" -s 256 TEXT.RIP "$work/thumb.png" </dev/null ||
    fail "the installed vellox-thumbnailer failed"
"$build/bin/vellox-thumbnailer" -s 256 TEXT.RIP "$work/thumb-built.png" </dev/null
cmp -s "$work/thumb.png" "$work/thumb-built.png" ||
    fail "the installed thumbnailer's picture differs from the build's"
# The PNG header: width and height, big-endian, at bytes 16 to 23.
size=$(od -An -tu1 -j16 -N8 "$work/thumb.png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
[[ $size == 256x192 ]] || fail "the thumbnail is $size, not 256x192"
say "the installed vellox-thumbnailer made a ${size} thumbnail"

if $installed_by_dpkg; then
    [[ $(command -v vellox-render) == /usr/bin/vellox-render ]] || fail "vellox-render is not on PATH"
    if command -v man >/dev/null; then
        [[ $(man -w vellox-thumbnailer) == /usr/share/man/man1/vellox-thumbnailer.1.gz ]] ||
            fail "man does not find vellox-thumbnailer(1)"
    fi
    # shared-mime-info's trigger has taken the file types into the database.
    if [[ -f /usr/share/mime/types ]]; then
        grep -qx application/x-ripscrip /usr/share/mime/types ||
            fail "the MIME database does not know application/x-ripscrip"
    fi
    say "man page, MIME database and PATH see the installed package"
fi
say "passed"
