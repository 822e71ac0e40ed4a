#!/usr/bin/env bash
# Compares a seeded headless autoplay run of the node build with the native release build, and with the
# native build running on musl's trigonometric functions and pow (the browser build's C library) instead
# of glibc's: built from Debian's musl source package into $ZRV_WEB_CACHE and loaded with LD_PRELOAD. The
# native and node reports differ only through those functions when the last comparison is identical.
# Usage: scripts/web-compare.sh [MINUTES] [SEED]   (default 10 1; run scripts/web.sh --build-only and
# scripts/build.sh release first)
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES="${1:-10}"
SEED="${2:-1}"
export ZRV_WEB_CACHE="${ZRV_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvane-web}"
NATIVE=build/release/bin/zorvane
NODE_GAME=build/web-cmake/bin/zorvane-node.js
for f in "$NATIVE" "$NODE_GAME"; do
    if [ ! -f "$f" ]; then
        echo "web compare: $f is missing (scripts/build.sh release, scripts/web.sh --build-only)" >&2
        exit 2
    fi
done

# musl's float and double sine, cosine, tangent, their inverses and the double pow, as the browser build
# links them (glibc's float exp, log and pow are the same code in both libraries).
MUSL="$ZRV_WEB_CACHE/musl-trig"
PRELOAD="$MUSL/musl-trig.so"
if [ ! -f "$PRELOAD" ]; then
    rm -rf "$MUSL"
    mkdir -p "$MUSL/download" "$MUSL/objects"
    (cd "$MUSL/download" && apt-get source --download-only -qq musl >/dev/null)
    dpkg-source --no-check -x "$MUSL"/download/musl_*.dsc "$MUSL/musl" >/dev/null
    (cd "$MUSL/musl" && CC=gcc ./configure --target=x86_64-linux-musl >/dev/null &&
        make obj/include/bits/alltypes.h obj/include/bits/syscall.h >/dev/null)
    cd "$MUSL/musl/src/math"
    for f in sinf cosf sincosf tanf asinf acosf atanf atan2f sin cos sincos tan asin acos atan atan2 pow \
        __sindf __cosdf __tandf __sin __cos __tan __rem_pio2f __rem_pio2 __rem_pio2_large pow_data exp_data \
        __math_invalid __math_oflow __math_uflow __math_xflow __math_divzero; do
        gcc -O2 -fPIC -fno-builtin -ffp-contract=off -nostdinc -I../../arch/x86_64 -I../../arch/generic \
            -I../../obj/src/internal -I../../src/include -I../../src/internal -I../../obj/include \
            -I../../include -c "$f.c" -o "$MUSL/objects/$f.o"
    done
    cd - >/dev/null
    gcc -shared -nostdlib -o "$PRELOAD" "$MUSL"/objects/*.o
fi

OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
run() {
    local name="$1"
    shift
    local data
    data="$(mktemp -d -p "$OUT")"
    "$@" --headless --autoplay basic --minutes "$MINUTES" --seed "$SEED" --data-dir "$data" \
        --report "$OUT/$name.json" --quiet
    grep -v wall_seconds "$OUT/$name.json" >"$OUT/$name.txt"
    echo "web compare: $name: $(grep -m1 wall_seconds "$OUT/$name.json" | tr -d ' ,')"
}
run native "$NATIVE"
run native-musl-trig env LD_PRELOAD="$PRELOAD" "$NATIVE"
run node node --no-experimental-fetch "$NODE_GAME"

status=0
for other in native native-musl-trig; do
    if diff -q "$OUT/$other.txt" "$OUT/node.txt" >/dev/null; then
        echo "web compare: node and $other: identical reports"
    else
        echo "web compare: node and $other: the reports differ in $(diff "$OUT/$other.txt" "$OUT/node.txt" |
            grep -c '^<') lines"
        if [ "$other" = native-musl-trig ]; then
            diff "$OUT/$other.txt" "$OUT/node.txt" | head -20
            status=1
        fi
    fi
done
exit $status
