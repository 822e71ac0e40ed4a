#!/usr/bin/env bash
# The game in a browser: installs what the build needs, builds the libraries once (web/deps.sh, into
# $ZRV_WEB_CACHE), builds the page into build/web/ (page, script, wasm, packed resources) and the node
# build of the headless game into build/web-cmake/bin/, then serves build/web/ and prints the addresses to
# open, on this machine and on a phone on the same network.
#
# Usage: scripts/web.sh [--build-only] [--port N] [--https-port N]
# Environment: ZRV_WEB_CACHE (default ${XDG_CACHE_HOME:-$HOME/.cache}/zorvane-web: the libraries, their
# sources, the test's node modules and the server's certificate), ZRV_WEB_JOBS (compile jobs, default 4).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_ONLY=0
PORT=8080
HTTPS_PORT=8443
while [ $# -gt 0 ]; do
    case "$1" in
        --build-only) BUILD_ONLY=1 ;;
        --port) PORT="$2"; shift ;;
        --https-port) HTTPS_PORT="$2"; shift ;;
        -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "web: unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
    shift
done

export ZRV_WEB_CACHE="${ZRV_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvane-web}"
export ZRV_WEB_JOBS="${ZRV_WEB_JOBS:-4}"
export ZRV_WEB_PREFIX="$ZRV_WEB_CACHE/prefix"
# Debian's emcc runs its JavaScript tools with node and Debian's node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

bash scripts/web-setup.sh
started=$SECONDS
bash web/deps.sh
deps_seconds=$((SECONDS - started))

started=$SECONDS
cmake --preset web >/dev/null
cmake --build --preset web -j "$ZRV_WEB_JOBS"
game_seconds=$((SECONDS - started))

wasm=build/web/zorvane.wasm
raw=$(stat -c %s "$wasm")
gzipped=$(gzip -9 -c "$wasm" | wc -c)
echo "web: built build/web/ (libraries ${deps_seconds} s, game ${game_seconds} s); zorvane.wasm" \
     "$((raw / 1024)) KiB, $((gzipped / 1024)) KiB gzipped; packed resources" \
     "$(( $(stat -c %s build/web/zorvane.data) / 1024 )) KiB"
if [ "$BUILD_ONLY" -eq 1 ]; then
    exit 0
fi
exec python3 web/serve.py --port "$PORT" --https-port "$HTTPS_PORT" --root build/web \
    --certificates "$ZRV_WEB_CACHE/certificates"
