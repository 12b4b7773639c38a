#!/usr/bin/env bash
# The choice of source versions in scripts/debian-source.sh, against a fake
# archive: the versions it lists and the ones it answers are set per case, and
# every download tried is written down. (The real archive cannot be made to
# fail on purpose; scripts/build-web.sh fetches from it.)
#
#   debian_source_test.sh SOURCE_DIR
set -uo pipefail
# shellcheck source=scripts/debian-source.sh
source "$1/scripts/debian-source.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

listed=""     # what `apt-cache showsrc` lists, one version a line
fetchable=""  # the versions the archive answers, blank-separated

debian_source_listed_versions() { printf '%s' "$listed"; }
debian_source_download() {
    echo "$2" >>"$scratch/tried"
    [[ " $fetchable " == *" $2 "* ]] || return 100
    mkdir "$1-${2%%-*}"
    echo "$2" >"$1-${2%%-*}/version"
}

check() {
    local what=$1 expected=$2 actual=$3
    if [[ $expected == "$actual" ]]; then
        echo "ok   $what"
    else
        echo "FAIL $what: expected [$expected], got [$actual]"
        failures=$((failures + 1))
    fi
}

# name | installed | listed (comma-separated) | fetchable | used (or FAIL) | tried
cases=(
    "the installed version when the archive has it|1.6.39-2+deb12u4|1.6.39-2+deb12u4,1.6.39-2+deb12u6|1.6.39-2+deb12u4|1.6.39-2+deb12u4|1.6.39-2+deb12u4"
    "installed gone, newest 404: the next newest|1.6.39-2+deb12u4|1.6.39-2+deb12u5,1.6.39-2+deb12u6,1.6.39-2|1.6.39-2+deb12u5 1.6.39-2|1.6.39-2+deb12u5|1.6.39-2+deb12u4 1.6.39-2+deb12u6 1.6.39-2+deb12u5"
    "Debian's ordering: epochs and tildes, a version listed twice tried once|1:1.2.13.dfsg-1|1:1.2.13.dfsg-1~bpo1,1:1.2.12-1,1:1.2.13.dfsg-1~bpo1,2:0.9-1|1:1.2.12-1|1:1.2.12-1|1:1.2.13.dfsg-1 2:0.9-1 1:1.2.13.dfsg-1~bpo1 1:1.2.12-1"
    "nothing installed: the listed versions only||1.14-1,1.15-2|1.14-1|1.14-1|1.15-2 1.14-1"
    "no version fetches: fails having tried each|1.14-1|1.15-2||FAIL|1.14-1 1.15-2"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r name installed list fetchable used tried <<<"$entry"
    listed=$(tr ',' '\n' <<<"$list")
    rm -rf "$scratch/tried" "$scratch/src"
    mkdir -p "$scratch/src"
    if actual=$(fetch_debian_source libfoo "$installed" "$scratch/src" 2>"$scratch/errors"); then
        check "$name: the version used" "$used" "$actual"
        check "$name: the unpacked source is that version" "$used" \
            "$(cat "$scratch"/src/libfoo-*/version 2>/dev/null)"
        check "$name: nothing else is left" "1" "$(find "$scratch/src" -mindepth 1 | grep -c -v /version)"
    else
        check "$name: fails" "$used" "FAIL"
        check "$name: says what was tried" "1" "$(grep -c "tried: $tried" "$scratch/errors")"
    fi
    check "$name: the versions tried, in order" "$tried" \
        "$(tr '\n' ' ' <"$scratch/tried" 2>/dev/null | sed 's/ $//')"
done

echo "debian-source test: $failures failed"
((failures == 0))
