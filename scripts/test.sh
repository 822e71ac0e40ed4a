#!/usr/bin/env bash
# Sets up, builds and runs every test: the whole suite under address and undefined sanitizers,
# then a release build whose benchmarks run briefly (for crashes only, not for figures), then the
# browser build and its test in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Every include looks down the layer table (src/layers.txt); fails fast, before any build.
python3 scripts/check_layers.py
export SDL_AUDIODRIVER=dummy
# System libraries loaded by the window and sound tests keep a few allocations to process exit.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
JOBS="$(nproc)"

# Desktop tests open a real window: without a display they get a virtual X server.
RUN=()
if [ -z "${DISPLAY:-}" ]; then
    RUN=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

scripts/build.sh asan
"${RUN[@]}" ctest --preset asan -j "$JOBS"

scripts/build.sh release
ctest --preset release -j "$JOBS" -L bench

# The browser build (its libraries cached outside the checkout) and the page in headless Chromium; closes
# with "browser: N passed, N failed".
bash scripts/web-test.sh
