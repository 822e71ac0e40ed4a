#!/usr/bin/env bash
# The browser test: builds the page (scripts/web.sh --build-only), serves it on this machine only, and
# drives it in headless Chromium with puppeteer-core (installed from npm into $ZRV_WEB_CACHE/node, not
# into the checkout). Closes with "browser: N passed, N failed" and fails when a check fails.
# Usage: scripts/web-test.sh [--frames]   (--frames: frame times with 22 cars instead of the checks)
set -euo pipefail
cd "$(dirname "$0")/.."

PUPPETEER_VERSION=24.10.2
export ZRV_WEB_CACHE="${ZRV_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvane-web}"

bash scripts/web-setup.sh --test
bash scripts/web.sh --build-only

NODE_DIR="$ZRV_WEB_CACHE/node"
mkdir -p "$NODE_DIR"
if [ "$(node -p "try { require('$NODE_DIR/node_modules/puppeteer-core/package.json').version } catch (e) { '' }")" \
     != "$PUPPETEER_VERSION" ]; then
    echo "browser test: installing puppeteer-core $PUPPETEER_VERSION into $NODE_DIR"
    (cd "$NODE_DIR" && npm install --no-audit --no-fund --no-save --loglevel=error \
        "puppeteer-core@$PUPPETEER_VERSION")
fi
# The test imports puppeteer-core from beside itself.
cp web/test/browser-test.mjs "$NODE_DIR/browser-test.mjs"

LOG="$(mktemp)"
python3 web/serve.py --port 0 --https-port 0 --bind 127.0.0.1 --root build/web --quiet >"$LOG" 2>&1 &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true; rm -f "$LOG"' EXIT
for _ in $(seq 1 50); do
    if grep -q "On this machine" "$LOG"; then
        break
    fi
    sleep 0.1
done
URL="$(sed -n 's/.*On this machine: *\(http[^ ]*\).*/\1/p' "$LOG" | head -1)"
if [ -z "$URL" ]; then
    cat "$LOG" >&2
    echo "browser: 0 passed, 1 failed"
    exit 1
fi
echo "browser test: $URL in $(chromium --version 2>/dev/null || echo chromium)"
ZRV_WEB_URL="$URL" ZRV_WEB_TEST_OUT="$PWD/build/web-test" node "$NODE_DIR/browser-test.mjs" "$@"
