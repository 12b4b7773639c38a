#!/usr/bin/env bash
# Installs the Debian 12 packages Vellox builds and tests with. Safe to run
# again: when every package is present it changes nothing and asks apt
# nothing. Needs root, or sudo for a normal user.
set -euo pipefail

packages=(
    cmake g++ pkg-config
    libsdl2-dev libpng-dev zlib1g-dev libgif-dev libarchive-dev libdeflate-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    hershey-fonts-data console-setup-linux
    clang libclang-rt-14-dev clang-format clang-tidy shellcheck python3 python3-pyflakes nodejs
    xvfb xdotool openbox
    dpkg-dev groff-base shared-mime-info desktop-file-utils bash-completion
    libxml2-utils
    libtelnet-dev libssh-dev inetutils-telnetd openssh-server socat lrzsz websockify
    emscripten chromium chromium-driver python3-selenium
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    echo "install-deps: all packages are installed"
    exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "install-deps: missing ${missing[*]}; run this script as root or install sudo" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
