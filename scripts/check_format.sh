#!/usr/bin/env bash
# Fails when a C++ source of the repository deviates from .clang-format; names the files.
# Usage: scripts/check_format.sh [--fix]   (--fix rewrites them in place)
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! out=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
    echo "$out" | grep -oE '^[^:]+\.(cpp|h)' | sort -u | sed 's/^/check_format: not formatted: /'
    echo "check_format: run scripts/check_format.sh --fix"
    exit 1
fi
echo "check_format: ${#files[@]} files formatted"
