#!/usr/bin/env bash
# Builds the web page (scripts/build-web.sh) and tests it in headless
# Chromium against the renderer (tests/web/test_page.py): a copy of the page,
# with the examples and the test's own files beside it, is served on
# 127.0.0.1 for the test, and so is the page built, as serve-web.sh serves it
# by default. The page's calls reach the test board through websockify
# (tests/web/call_gateway.cpp).
# VELLOX_HOST_BUILD names a native build tree whose generators and renderer
# to use (default build-web/host, made here).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
host_build=${VELLOX_HOST_BUILD:-$root/build-web/host}
export VELLOX_HOST_BUILD=$host_build

bash scripts/build-web.sh
# The renderer, and the test board with its gateway for the page's calls.
cmake -S . -B "$host_build" -DVELLOX_BUILD_TESTS=ON >/dev/null
cmake --build "$host_build" -j"${VELLOX_JOBS:-$(nproc)}" --target vellox-render vellox-test-gateway

site=$root/build-web/test-site
files=$root/build-web/test-files
work=$root/build-web/test-work
rm -rf "$site" "$files" "$work"
cp -r build-web/site "$site"
mkdir -p "$files" "$work"
cp -r examples "$files/examples"
served=$files/examples
# A scene far larger than any of the time (the page must stay responsive
# while it draws) and a file larger than the page opens.
for _ in $(seq 600); do cat examples/SHAPES.RIP examples/DRAWING.RIP; done >"$served/HUGE.RIP"
head -c $((17 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$served/TOOLARGE.RIP"
# Names as users give them: no extension, a longer one, characters an
# address reserves, characters of code page 437 and characters it lacks.
cp examples/BUTTONS.RIP "$served/menu"
cp examples/BUTTONS.RIP "$served/BUTTONS.RIPX"
cp examples/SHAPES.RIP "$served/A#B &C%.RIP"
cp examples/SHAPES.RIP "$served/café ╔.RIP"
cp examples/SHAPES.RIP "$served/日本.RIP"
# A page with a field of its own that has the focus, and a scene in a frame.
cat >"$site/embed.html" <<'HTML'
<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>A page with a scene in it</title>
<link rel="icon" href="data:,"></head>
<body><p>A scene: <input id="typed" autofocus></p>
<iframe src="./?bare=1&src=examples/SHAPES.RIP" width="640" height="350" style="border: 0"
        title="Vellox scene"></iframe>
</body></html>
HTML

free_port() {
    /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
wait_for_server() {
    for _ in $(seq 100); do
        if /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$1/')" 2>/dev/null; then
            return
        fi
        sleep 0.1
    done
}
port=$(free_port)
VELLOX_SITE=$site bash scripts/serve-web.sh "$port" "$served" 2>/dev/null &
server=$!
# serve-web.sh as a user starts it: the page built and the examples beside it.
default_port=$(free_port)
bash scripts/serve-web.sh "$default_port" 2>/dev/null &
default_server=$!
trap 'kill "$server" "$default_server" 2>/dev/null || true' EXIT
wait_for_server "$port"
wait_for_server "$default_port"

/usr/bin/python3 -u tests/web/test_page.py "http://127.0.0.1:$port" "$host_build/bin/vellox-render" \
    "$root/examples" "$served" "$work" "http://127.0.0.1:$default_port" "$site" \
    "$host_build/bin/vellox-test-gateway"
