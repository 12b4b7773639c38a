#!/usr/bin/env bash
# Serves the web page on 127.0.0.1 for local use, with a folder of scenes
# beside it: scripts/serve-web.sh [PORT [FOLDER]].
#
# The page (build-web/site/, made by scripts/build-web.sh; VELLOX_SITE names
# another) is at http://127.0.0.1:PORT/ (PORT defaults to 8080), and FOLDER
# (the repository's examples/ by default) at /NAME/, NAME being the folder's
# own name: `serve-web.sh 8080 ~/bbs/art` opens ~/bbs/art/MENU.RIP as
# http://127.0.0.1:8080/?src=art/MENU.RIP.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
folder=$(realpath "${2:-examples}")
site=${VELLOX_SITE:-build-web/site}
if [[ ! -f $site/index.html ]]; then
    echo "serve-web: $site/index.html is missing; run scripts/build-web.sh first" >&2
    exit 1
fi
if [[ ! -d $folder ]]; then
    echo "serve-web: $folder is not a folder" >&2
    exit 1
fi
name=$(basename "$folder")
echo "serve-web: http://127.0.0.1:$port/ serves $site, and $folder as /$name/" \
    "(open http://127.0.0.1:$port/?src=$name/FILE; Ctrl+C ends)" >&2
exec python3 - "$port" "$site" "$folder" <<'PY'
import functools, http.server, os, sys, urllib.parse

port, site, folder = int(sys.argv[1]), sys.argv[2], sys.argv[3]
name = os.path.basename(folder)

class Handler(http.server.SimpleHTTPRequestHandler):
    # WebAssembly compiles while it loads only when served with its own type.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    # /NAME/... is looked up in the folder, everything else in the site; the
    # lookup itself (escapes, "..", the query) is the standard handler's.
    def translate_path(self, path):
        parts = path.split("?", 1)[0].split("#", 1)[0].split("/")
        if len(parts) > 1 and urllib.parse.unquote(parts[1]) == name:
            site_directory, self.directory = self.directory, folder
            try:
                return super().translate_path("/" + "/".join(parts[2:]))
            finally:
                self.directory = site_directory
        return super().translate_path(path)

    def log_message(self, format, *args):
        pass

handler = functools.partial(Handler, directory=site)
with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
    server.serve_forever()
PY
