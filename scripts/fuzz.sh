#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang, address and undefined sanitizers) and runs each on a
# corpus seeded from the shipped files.
#   scripts/fuzz.sh [SECONDS] [TARGET...]            each target for SECONDS (default 20), in turn (CI)
#   scripts/fuzz.sh --runs N [--jobs J] [TARGET...]  each target for N executions, J at a time (default 4)
# The targets: save sheet settings ui_layout track vehicle notifications (default: all).
# Corpora grow in build/fuzz/corpus/<target>; an input that crashes is kept in build/fuzz/crashes/ and
# fails the run. Prints one line of figures per target.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=20
RUNS=""
JOBS=4
CHOSEN=()
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) RUNS="$2"; shift 2 ;;
        --jobs) JOBS="$2"; shift 2 ;;
        [0-9]*) SECONDS_EACH="$1"; shift ;;
        *) CHOSEN+=("$1"); shift ;;
    esac
done

scripts/build.sh fuzz
OUT=build/fuzz
mkdir -p "$OUT/crashes" "$OUT/logs"

# target: seed files (shell patterns)
declare -A SEEDS=(
    [save]="fuzz/seeds/save/*"
    [sheet]="resources/balance/*.tsv resources/balance/*.csv"
    [settings]="fuzz/seeds/settings/*"
    [ui_layout]="resources/ui/*.json"
    [track]="resources/scene/tracks/*.json"
    [vehicle]="resources/scene/vehicles/*.json"
    [notifications]="fuzz/seeds/notifications/*"
)
# The slowest first, so that the long run's slots stay busy.
TARGETS=(sheet ui_layout notifications settings save track vehicle)
if [ ${#CHOSEN[@]} -gt 0 ]; then
    TARGETS=("${CHOSEN[@]}")
fi

run_one() {
    local target="$1"
    local corpus="$OUT/corpus/$target"
    mkdir -p "$corpus"
    # shellcheck disable=SC2086
    for seed in ${SEEDS[$target]}; do
        [ -f "$seed" ] || continue
        if [ "$target" = sheet ]; then
            # The sheet target's first byte: bit 0 the format (tab, comma), bits 1-2 the table.
            local table=0
            case "$(basename "$seed")" in
                Locations*) table=1 ;;
                Boosters*) table=2 ;;
                Vehicles*) table=3 ;;
            esac
            local format=$((table * 2))
            [[ "$seed" == *.csv ]] && format=$((format + 1))
            [ -e "$corpus/seed-$(basename "$seed")" ] ||
                { printf "\\$(printf '%03o' "$format")"; cat "$seed"; } >"$corpus/seed-$(basename "$seed")"
            # The same sheet comma-separated.
            [ -e "$corpus/seed-csv-$(basename "$seed")" ] ||
                { printf "\\$(printf '%03o' $((format | 1)))"; tr '\t' ',' <"$seed"; } >"$corpus/seed-csv-$(basename "$seed")"
        else
            cp -n "$seed" "$corpus/seed-$(basename "$seed")"
        fi
    done
    local limit=(-max_total_time="$SECONDS_EACH")
    if [ -n "$RUNS" ]; then
        limit=(-runs="$RUNS")
    fi
    local extra=()
    if [ "$target" != sheet ]; then
        extra+=(-dict=fuzz/json.dict)
    fi
    if [ "$target" = ui_layout ]; then
        # The heads-up display's layout is the one larger seed; longer inputs only slow the search.
        extra+=(-max_len=16384)
    fi
    local log="$OUT/logs/$target.log"
    local start
    start="$(date +%s)"
    if ! "$OUT/bin/fuzz_$target" "${limit[@]}" "${extra[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$OUT/crashes/$target-" "$corpus" >"$log" 2>&1; then
        echo "fuzz: $target FAILED, see $log and $OUT/crashes/"
        grep -E "ERROR|SUMMARY|Test unit written" "$log" | head -5
        return 1
    fi
    local runs cov corpus_size
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    cov="$(grep -oE 'cov: [0-9]+' "$log" | tail -1)"
    corpus_size="$(find "$corpus" -type f | wc -l)"
    echo "fuzz: $target ok: $runs executions in $(( $(date +%s) - start )) s, $cov, corpus $corpus_size files"
}

if [ -z "$RUNS" ]; then
    status=0
    for target in "${TARGETS[@]}"; do
        run_one "$target" || status=1
    done
    exit $status
fi

# The long run: J targets at a time, the next one starting as soon as any ends.
status=0
running=0
for target in "${TARGETS[@]}"; do
    if [ "$running" -ge "$JOBS" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
    run_one "$target" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
exit $status
