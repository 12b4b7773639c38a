#!/usr/bin/env bash
# Serves the web page (build-web/site/, made by scripts/build-web.sh) on
# 127.0.0.1 for local use: scripts/serve-web.sh [PORT [DIRECTORY]].
# Open http://127.0.0.1:PORT/ (PORT defaults to 8080).
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
site=${2:-build-web/site}
if [[ ! -f $site/index.html ]]; then
    echo "serve-web: $site/index.html is missing; run scripts/build-web.sh first" >&2
    exit 1
fi
echo "serve-web: http://127.0.0.1:$port/ serves $site (Ctrl+C ends)" >&2
exec python3 - "$port" "$site" <<'PY'
import functools, http.server, sys

class Handler(http.server.SimpleHTTPRequestHandler):
    # WebAssembly compiles while it loads only when served with its own type.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    def log_message(self, format, *args):
        pass

handler = functools.partial(Handler, directory=sys.argv[2])
with http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), handler) as server:
    server.serve_forever()
PY
