#!/usr/bin/env bash
# A long headless autoplay run with the game's resident set size sampled as it goes, to show that memory
# stays flat. Usage: scripts/soak.sh [GAME_MINUTES] [OUT_DIR]   (defaults: 1440, build/soak)
# Writes OUT_DIR/rss.csv (wall seconds, game minutes, RSS in KiB), OUT_DIR/log.txt (the game's log),
# OUT_DIR/report.json, and prints the RSS growth after the first game hour and the error lines.
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES="${1:-1440}"
OUT="${2:-build/soak}"
BIN="${ZRV_BIN:-build/release/bin/zorvane}"
INTERVAL="${SOAK_INTERVAL:-2}"
mkdir -p "$OUT"
DATA="$(mktemp -d)"
trap 'rm -rf "$DATA"' EXIT

"$BIN" --headless --autoplay basic --minutes "$MINUTES" --ads complete --seed 1 --data-dir "$DATA" \
    --report "$OUT/report.json" 2>"$OUT/log.txt" &
PID=$!
START="$(date +%s.%N)"
FIRST=""
echo "wall_seconds,game_minutes,rss_kib" >"$OUT/rss.csv"
# Game time comes from the virtual device clock, which stamps every analytics event.
while kill -0 "$PID" 2>/dev/null; do
    RSS="$(awk '/^VmRSS:/ {print $2}' "/proc/$PID/status" 2>/dev/null || true)"
    STAMP="$(tail -n 1 "$DATA/analytics.jsonl" 2>/dev/null | sed -n 's/.*"time":"\([^"]*\)".*/\1/p' || true)"
    if [ -n "$RSS" ] && [ -n "$STAMP" ]; then
        NOW="$(date -d "$STAMP" +%s.%N)"
        FIRST="${FIRST:-$NOW}"
        awk -v now="$NOW" -v first="$FIRST" -v wall="$(date +%s.%N)" -v start="$START" -v rss="$RSS" \
            'BEGIN { printf "%.1f,%.1f,%s\n", wall - start, (now - first) / 60, rss }' >>"$OUT/rss.csv"
    fi
    sleep "$INTERVAL"
done
set +e
wait "$PID"
CODE=$?
set -e

awk -F, 'NR > 1 && $2 >= 60 && !base { base = $3 } NR > 1 { if ($3 > peak) peak = $3; last = $3; game = $2 }
    END {
        if (!base) { print "soak: the run ended before game hour 1"; exit }
        printf "soak: RSS at game hour 1 %d KiB, peak after it %d KiB, at %.0f game minutes %d KiB: growth %.2f %%\n",
               base, peak, game, last, (peak - base) * 100 / base
    }' "$OUT/rss.csv"
ERRORS="$(grep -c '^\[error\]' "$OUT/log.txt" || true)"
echo "soak: exit code $CODE, $ERRORS error lines (see $OUT/log.txt)"
grep '^\[error\]' "$OUT/log.txt" | sort | uniq -c | sort -rn | head -20 || true
