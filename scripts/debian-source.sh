# shellcheck shell=bash
# Fetches Debian source packages for scripts/build-web.sh: sourced, not run.
#
# The archive keeps a package's sources only for the versions its suites list
# now, and a version the security suite lists may still answer 404 for a while
# after it was published. So a source is tried in the version installed here
# first (the one the native programs link), then in every version
# `apt-cache showsrc` lists, newest first, until one downloads and verifies.
#
#   fetch_debian_source SOURCE INSTALLED_VERSION DIRECTORY
#
# leaves the unpacked source in DIRECTORY/SOURCE-*/ and prints the version
# used. The commands it runs are the functions below, so a test can put a
# fake archive in their place (tests/scripts/debian_source_test.sh).

# Every version of SOURCE that the package lists name, one a line, as
# `apt-cache showsrc` prints them (in no particular order).
debian_source_listed_versions() {
    apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: *//p'
}

# Downloads SOURCE at VERSION into the current directory and unpacks it;
# apt-get checks the files against the archive's signed lists.
debian_source_download() {
    apt-get source -q "$1=$2" </dev/null >/dev/null 2>&1
}

# The versions read on standard input, newest first, each once, in Debian's
# ordering of versions.
debian_versions_newest_first() {
    local sorted=() version i
    while IFS= read -r version || [[ -n $version ]]; do
        [[ -n $version ]] || continue
        for ((i = 0; i < ${#sorted[@]}; ++i)); do
            if [[ ${sorted[i]} == "$version" ]]; then continue 2; fi
            if dpkg --compare-versions "$version" gt "${sorted[i]}"; then break; fi
        done
        sorted=("${sorted[@]:0:i}" "$version" "${sorted[@]:i}")
    done
    if ((${#sorted[@]} > 0)); then printf '%s\n' "${sorted[@]}"; fi
}

# The versions to try, in order: the installed one, then the listed ones
# newest first.
debian_source_candidates() {
    local source=$1 installed=$2
    if [[ -n $installed ]]; then echo "$installed"; fi
    debian_source_listed_versions "$source" | debian_versions_newest_first |
        grep -vxF -e "$installed" || true
}

fetch_debian_source() {
    local source=$1 installed=$2 directory=$3 version tried=()
    while IFS= read -r version; do
        tried+=("$version")
        rm -rf "$directory/$source"-* "$directory/try"
        mkdir -p "$directory/try"
        if (cd "$directory/try" && debian_source_download "$source" "$version"); then
            find "$directory/try" -mindepth 1 -maxdepth 1 -type d -name "$source-*" \
                -exec mv -t "$directory" {} +
            rm -rf "$directory/try"
            echo "$version"
            return 0
        fi
        echo "debian-source: $source $version could not be fetched" >&2
    done < <(debian_source_candidates "$source" "$installed")
    rm -rf "$directory/try"
    echo "debian-source: no version of $source could be fetched (tried: ${tried[*]:-none})" >&2
    return 1
}
