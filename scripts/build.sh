#!/usr/bin/env bash
# Configures and builds one preset (default: release). Usage: scripts/build.sh [preset]
# JOBS=N limits the parallel compile jobs (each takes up to about 1 GB of memory in the sanitized build;
# ninja's default is the CPU count plus two).
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET="${1:-release}"
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET" ${JOBS:+-j "$JOBS"}
