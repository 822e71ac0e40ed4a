#!/usr/bin/env bash
# Sets up, builds and runs every test: the whole suite under address and undefined sanitizers, the
# threaded tests under the thread sanitizer, each fuzz target briefly, a release build whose
# benchmarks run briefly (for crashes only, not for figures), then the browser build and its test in
# headless Chromium.
# A first run builds several trees (build/asan, build/tsan, build/fuzz, build/release, the browser's; see
# the README for disk, time and memory); JOBS=N limits the parallel compile jobs and test processes
# (default: the CPU count).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Every include looks down the layer table (src/layers.txt); fails fast, before any build.
python3 scripts/check_layers.py
# Every C++ source follows .clang-format.
scripts/check_format.sh
export SDL_AUDIODRIVER=dummy
# System libraries loaded by the window and sound tests keep a few allocations to process exit.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export JOBS="${JOBS:-$(nproc)}"

# Desktop tests open a real window: without a display they get a virtual X server.
RUN=()
if [ -z "${DISPLAY:-}" ]; then
    RUN=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

scripts/build.sh asan
"${RUN[@]}" ctest --preset asan -j "$JOBS" --progress

# The tests that run threads (the save thread, the main-thread dispatcher, the downloader and its local
# server, the log console) under the thread sanitizer; the preset builds only their three executables.
scripts/build.sh tsan
TSAN_OPTIONS="halt_on_error=1" ctest --preset tsan -j "$JOBS" \
    -R '^(Portfolio|PortfolioSave|PortfolioCrash|Dispatcher|HttpDownloaderTest|HttpDownloaderShutdown|SheetDownload|DebugConsole|SettingsStoreTest)\.'

# Every fuzz target briefly, on its corpus seeded from the shipped files (the long run is in
# docs/reliability.md).
scripts/fuzz.sh 20

scripts/build.sh release
ctest --preset release -j "$JOBS" -L bench --progress

# The browser build (its libraries cached outside the checkout) and the page in headless Chromium; closes
# with "browser: N passed, N failed".
bash scripts/web-test.sh
