#!/usr/bin/env bash
# Builds the web page (scripts/build-web.sh) and tests it in headless
# Chromium against the renderer (tests/web/test_page.py): a copy of the page
# with the examples beside it is served on 127.0.0.1 for the test.
# VELLOX_HOST_BUILD names a native build tree whose generators and renderer
# to use (default build-web/host, made here).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
host_build=${VELLOX_HOST_BUILD:-$root/build-web/host}
export VELLOX_HOST_BUILD=$host_build

bash scripts/build-web.sh
cmake --build "$host_build" -j"${VELLOX_JOBS:-$(nproc)}" --target vellox-render

site=$root/build-web/test-site
work=$root/build-web/test-work
rm -rf "$site" "$work"
cp -r build-web/site "$site"
cp -r examples "$site/examples"
mkdir -p "$work"
# A scene far larger than any of the time (the page must stay responsive
# while it draws) and a file larger than the page opens.
for _ in $(seq 600); do cat examples/SHAPES.RIP examples/DRAWING.RIP; done >"$site/examples/HUGE.RIP"
cat >"$site/embed.html" <<'HTML'
<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>A page with a scene in it</title>
<link rel="icon" href="data:,"></head>
<body><p>A scene:</p>
<iframe src="./?bare=1&src=examples/SHAPES.RIP" width="640" height="350" style="border: 0"
        title="Vellox scene"></iframe>
</body></html>
HTML
head -c $((17 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$site/examples/TOOLARGE.RIP"

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
bash scripts/serve-web.sh "$port" "$site" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    if /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null; then
        break
    fi
    sleep 0.1
done

/usr/bin/python3 tests/web/test_page.py "http://127.0.0.1:$port" "$host_build/bin/vellox-render" \
    "$root/examples" "$work"
